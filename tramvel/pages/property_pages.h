#pragma once
/// Which property pages each control offers, and the page classes this library provides.

#include <span>
#include <string_view>

#include "tramvel/host/property_page.h"

namespace tramvel {

/// The property pages of a control class in the designer's order: "ppWizardControl" or
/// "ppWizardPane" first, then the host's "StandardColor", "StandardFont" and "StandardPicture".
/// Empty for a class that offers none.
std::span<const std::string_view> propertyPagesOf(std::string_view controlClass) noexcept;

/// The library's page class of that name ("ppWizardControl", "ppWizardPane"), or null; the
/// host's standard pages are not the library's.
const host::PageClass* findPageClass(std::string_view pageName) noexcept;

/// The page class of a control class's first page, its "General" page; null for none.
const host::PageClass* generalPageOf(std::string_view controlClass) noexcept;

}  // namespace tramvel
