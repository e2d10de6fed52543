// The sample wizard on the headless host, without Qt: read from its form file, then walked to
// Finish by clicks on Next, as a test or a scripted flow walks it.
//
//   tramvel_headless_example [FORM]      (FORM: examples/setup.form.json)

#include <cstdio>

#include "tramvel/formfile/form_file.h"
#include "tramvel/formfile/loader.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/host/error.h"
#include "tramvel/standard/form_classes.h"

int main(int argc, char** argv) try {
  const char* file = argc > 1 ? argv[1] : "examples/setup.form.json";
  auto form = tramvel::headless::Host::create()->createForm("frmSetup", /*userMode=*/true);
  auto doc = tramvel::formfile::readForm(file, tramvel::formClasses());
  for (const auto& skipped : tramvel::formfile::loadForm(doc, *form))
    std::fprintf(stderr, "%s: skipped %s.%s\n", file, skipped.control.c_str(),
                 skipped.entry.c_str());
  auto* wizard = dynamic_cast<tramvel::WizardControl*>(form->control("WizardControl1").get());
  if (!wizard) {
    std::fprintf(stderr, "%s: no WizardControl1\n", file);
    return 1;
  }
  bool finished = false;
  wizard->OnAfterPaneChange([](int32_t pane) { std::printf("step %d\n", pane); });
  wizard->OnFinishClick([&] { finished = true; });
  form->Open();  // the first resize and showing: step 1
  for (int click = 0; click < 16 && !finished; ++click) tramvel::headless::click(wizard->cmdNext());
  std::puts(finished ? "Finished" : "Finish was never reached");
  return finished ? 0 : 1;
} catch (const tramvel::formfile::FormError& e) {  // not a form: path:line:column
  std::fprintf(stderr, "%s\n", e.what());
  return 1;
} catch (const tramvel::host::Error& e) {
  std::fprintf(stderr, "%s\n", e.description().c_str());
  return 1;
}
