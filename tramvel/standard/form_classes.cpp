/*
 * Joins the wizard's two classes and the standard controls into one list, built on the first call
 * and kept for the program's life, so the returned span stays valid.
 */
#include "tramvel/standard/form_classes.h"

#include <vector>

#include "tramvel/frame/wizard_control.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/standard/standard.h"

namespace tramvel {

std::span<const host::ControlClass> formClasses() {
  static const std::vector<host::ControlClass> classes = [] {
    std::vector<host::ControlClass> all{WizardControl::controlClass(), WizardPane::controlClass()};
    auto more = standard::classes();
    all.insert(all.end(), more.begin(), more.end());
    return all;
  }();
  return classes;
}

}  // namespace tramvel
