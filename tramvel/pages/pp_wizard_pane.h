#pragma once
/// ppWizardPane: the "General" property page of a WizardPane.

#include <memory>
#include <span>

#include "tramvel/host/property_page.h"
#include "tramvel/pages/general_page.h"

namespace tramvel {

class ppWizardPane final : public GeneralPage {
 public:
  static std::shared_ptr<host::PropertyPage> create(std::shared_ptr<host::PageSite> site);
  static const host::ClassInfo& classInfo();
  static const host::PageClass& pageClass();
  /// The page's widgets in tab order, lines last.
  static std::span<const PageField> fields();
  const host::ClassInfo& Class() const override { return classInfo(); }

  explicit ppWizardPane(std::shared_ptr<host::PageSite> site);
};

}  // namespace tramvel
