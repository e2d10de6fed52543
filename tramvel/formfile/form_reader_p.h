#pragma once
/// Not part of the library's API: the two readers of a form file. The direct reader builds the
/// document straight from the text and takes only files that are well formed and that it reads
/// as written; for anything else the tree reader, which knows each fault's place, decides.

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "tramvel/formfile/form_file.h"

namespace tramvel::formfile {

/// The document, or nothing for a file that the tree reader must read (a fault anywhere, or a
/// shape the direct reader leaves to it: unknown keys, escaped names, keys out of their order).
std::optional<FormDocument> readFormDirect(std::string_view text, const std::filesystem::path& path,
                                           std::span<const host::ControlClass> classes,
                                           FileLayer& files);
/// The tree reader: reads the whole text as JSON first, then checks it. Throws FormError.
FormDocument readFormTree(std::string_view text, const std::filesystem::path& path,
                          std::span<const host::ControlClass> classes, FileLayer& files);

}  // namespace tramvel::formfile
