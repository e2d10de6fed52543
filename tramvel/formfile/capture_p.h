//
//  W A R N I N G
//  -------------
//
// This file is not part of the Tramvel API. It is an implementation detail of its folder and
// may change from version to version without notice, or even be removed.
//
// We mean it.
//

#pragma once
/// What a save adds to or drops from what a control wrote, shared by a save through a document
/// and one written straight from the form.

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tramvel/formfile/loader.h"

namespace tramvel::formfile {

/// The picture references a save writes back as they were read, by control name.
using KeptSettings = std::unordered_multimap<std::string_view, const host::KeptSetting*>;
KeptSettings keptSettings(const host::FormHost& form, const CaptureOptions& options);

/// Writes back a control's kept references among the entries it wrote, while it still holds
/// what it held after its load.
void putKeptSettings(host::UserControl& control, std::string_view name, const KeptSettings& kept,
                     std::vector<PropertyBag::Entry>& entries);

/// Whether a TabIndex entry holds the number n that a load gives the control anyway: such an
/// entry is left out, so that a re-save writes what was loaded whatever order the controls
/// came to stand in.
bool isLoadTabIndex(const host::Variant& value, size_t n);
void dropLoadTabIndex(std::vector<PropertyBag::Entry>& entries, size_t n);

}  // namespace tramvel::formfile
