#include "play/headless_form.h"

#include <vector>

#include "tramvel/frame/wizard_control.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/standard/form_classes.h"

namespace tramvel::play {

std::span<const host::ControlClass> libraryClasses() { return tramvel::formClasses(); }

LoadedForm loadHeadless(const std::filesystem::path& path, bool userMode,
                        const std::function<void(headless::Form&)>& beforeLoad) {
  formfile::FormDocument doc = formfile::readForm(path, libraryClasses());
  LoadedForm out;
  out.host = headless::Host::create();
  out.form = out.host->createForm(doc.name, userMode);
  if (beforeLoad) beforeLoad(*out.form);
  out.skipped = formfile::loadForm(doc, *out.form);
  return out;
}

}  // namespace tramvel::play
