#pragma once
/// Not part of the library's API: what a form file's reader checks, shared by the reader that
/// builds the form straight from the text and the one that reads it as a tree first.

#include <optional>
#include <span>
#include <string_view>

#include "tramvel/formfile/json_reader.h"
#include "tramvel/host/automation.h"
#include "tramvel/host/control.h"

namespace tramvel::formfile {

inline constexpr std::string_view kFormFormat = "tramvel-form";
inline constexpr int64_t kFormVersion = 1;

/// Whether a plain JSON value (or a tagged one) can stand for a setting of that type.
bool fitsType(const Json& v, host::TypeId t);
/// The declared type of the property that an entry of that name holds, if the class has one.
std::optional<host::TypeId> propertyType(const host::ClassInfo& cls, std::string_view entry);
const host::ControlClass* findClass(std::span<const host::ControlClass> classes,
                                    std::string_view progId);

}  // namespace tramvel::formfile
