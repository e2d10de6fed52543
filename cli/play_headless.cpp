/*
 * Loads a form file onto a new headless host, accepting the library's two control classes.
 */
#include "tramvel/cli/play_headless.h"

#include "tramvel/frame/wizard_control.h"
#include "tramvel/pane/wizard_pane.h"

namespace tramvel::play {

std::span<const host::ControlClass> libraryClasses() {
  // Static, because the returned span only points at the array.
  static const host::ControlClass classes[] = {WizardControl::controlClass(),
                                               WizardPane::controlClass()};
  return classes;
}

LoadedForm loadHeadless(const std::filesystem::path& path, bool userMode,
                        const std::function<void(headless::Form&)>& beforeLoad) {
  formfile::FormDocument doc = formfile::readForm(path, libraryClasses());
  LoadedForm out;
  out.host = headless::Host::create();
  out.form = out.host->createForm(doc.name, userMode);
  // Runs while the form is still empty, so that observers see the controls being loaded.
  if (beforeLoad) beforeLoad(*out.form);
  out.skipped = formfile::loadForm(doc, *out.form);
  return out;
}

}  // namespace tramvel::play
