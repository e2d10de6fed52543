/*
 * Maps a control class to the names of its property pages, and a page name to the library's page
 * class. generalPageOf joins the two lookups: it takes the first name in the control's list and
 * finds its class, so the library's own page must stay first in both lists.
 */
#include "tramvel/pages/property_pages.h"

#include <iterator>

#include "tramvel/pages/pp_wizard_control.h"
#include "tramvel/pages/pp_wizard_pane.h"

namespace tramvel {

namespace {
constexpr std::string_view kFramePages[] = {"ppWizardControl", "StandardColor", "StandardFont",
                                            "StandardPicture"};
constexpr std::string_view kPanePages[] = {"ppWizardPane", "StandardColor", "StandardFont",
                                           "StandardPicture"};
static_assert(std::size(kFramePages) == 4 && std::size(kPanePages) == 4);
}  // namespace

std::span<const std::string_view> propertyPagesOf(std::string_view controlClass) noexcept {
  if (host::sameName(controlClass, "WizardControl")) return kFramePages;
  if (host::sameName(controlClass, "WizardPane")) return kPanePages;
  return {};
}

const host::PageClass* findPageClass(std::string_view pageName) noexcept {
  // A host page name such as "StandardFont" matches neither class and ends in null.
  for (const host::PageClass* cls : {&ppWizardControl::pageClass(), &ppWizardPane::pageClass()})
    if (host::sameName(cls->info->name, pageName)) return cls;
  return nullptr;
}

const host::PageClass* generalPageOf(std::string_view controlClass) noexcept {
  auto pages = propertyPagesOf(controlClass);
  // The empty test has to come first, since front() on an empty span is undefined.
  return pages.empty() ? nullptr : findPageClass(pages.front());
}

}  // namespace tramvel
