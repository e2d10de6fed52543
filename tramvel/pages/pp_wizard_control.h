#pragma once
/// ppWizardControl: the "General" property page of a WizardControl.

#include <memory>
#include <span>

#include "tramvel/host/property_page.h"
#include "tramvel/pages/general_page.h"

namespace tramvel {

class ppWizardControl final : public GeneralPage {
 public:
  static std::shared_ptr<host::PropertyPage> create(std::shared_ptr<host::PageSite> site);
  static const host::ClassInfo& classInfo();
  static const host::PageClass& pageClass();
  /// The page's widgets in tab order, lines last.
  static std::span<const PageField> fields();
  const host::ClassInfo& Class() const override { return classInfo(); }

  explicit ppWizardControl(std::shared_ptr<host::PageSite> site);
};

}  // namespace tramvel
