#pragma once
/// The library's own classes as a designer draws them: every class a form may hold, with what
/// a change of each may reach and what a pasted pane numbers for itself. The edit model knows
/// no class by name; this is where the library's controls tell it. Header only, so that the
/// edit model's library does not link the controls: whoever includes it links both.

#include <vector>

#include "tramvel/edit/form_editor.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/standard/form_classes.h"
#include "tramvel/standard/standard.h"

namespace tramvel::edit {

/// The design classes of formClasses(), in its order.
inline std::vector<DesignClass> libraryClasses() {
  std::vector<DesignClass> out;
  for (const host::ControlClass& c : formClasses()) {
    DesignClass d{c};
    if (c.info == &WizardPane::classInfo()) d.ownEntries = WizardPane::kIdentityEntries;
    // A frame and its panes find each other across the form; option buttons turn each other off.
    if (c.info == &WizardPane::classInfo() || c.info == &WizardControl::classInfo())
      d.reach = DesignClass::Reach::Form;
    if (c.info == standard::OptionButton::controlClass().info)
      d.reach = DesignClass::Reach::Siblings;
    out.push_back(d);
  }
  return out;
}

}  // namespace tramvel::edit
