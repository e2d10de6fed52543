// A wizard in a Qt application: open the form, handle Finish and Cancel, run it.
//
//   tramvel_embed_example [FORM] [--click-through]
//
// FORM defaults to the sample, examples/setup.form.json, from the repository's top folder.
// --click-through plays a user who clicks Next on every step (for a run without a display).

#include <QApplication>
#include <cstdio>
#include <string>
#include <string_view>

#include "tramvel/host/error.h"
#include "tramvel/qtapp/embed.h"

int main(int argc, char** argv) try {
  QApplication app(argc, argv);
  std::string file = "examples/setup.form.json";
  bool clickThrough = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--click-through") {
      clickThrough = true;
    } else if (a.starts_with("-") || i != 1) {
      std::fputs("usage: tramvel_embed_example [FORM] [--click-through]\n", stderr);
      return 2;
    } else {
      file = a;
    }
  }

  auto form = tramvel::qt::WizardForm::open(file);
  tramvel::WizardControl* wizard = form.wizard();
  if (!wizard) {
    std::fprintf(stderr, "%s: the form has no WizardControl\n", file.c_str());
    return 1;
  }
  wizard->OnFinishClick([] { std::puts("Finished: the settings are saved"); });
  wizard->OnCancelClick([] { std::puts("Cancelled: nothing changed"); });
  if (clickThrough) form.clickThrough();
  return form.exec() == tramvel::qt::WizardForm::Outcome::Finished ? 0 : 1;
} catch (const tramvel::host::Error& e) {
  std::fprintf(stderr, "%s\n", e.description().c_str());
  return 1;
}
