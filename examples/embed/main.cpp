// A wizard in a Qt application: open the form (its code runs with it), handle Finish and
// Cancel, run it.
//
//   tramvel_embed_example [FORM] [--click-through]
//
// FORM defaults to the sample, examples/setup.form.json, from the repository's top folder.
// --click-through plays a user who clicks Next on every step (for a run without a display).

#include <QApplication>
#include <QCheckBox>
#include <cstdio>
#include <string>
#include <string_view>

#include "tramvel/host/error.h"
#include "tramvel/qtapp/embed.h"
#include "tramvel/standard/standard.h"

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

  // [embedding]
  // The form's own code (examples/setup.lua) keeps step 2 while the folder is empty and sums
  // up the choices; the C++ side keeps what only the application knows.
  auto form = tramvel::qt::WizardForm::open(file);
  tramvel::WizardControl* wizard = form.wizard();
  auto folder = form.find<tramvel::standard::TextBox>("txtFolder");
  if (!wizard || !folder) {
    std::fprintf(stderr, "%s: not the setup sample's controls\n", file.c_str());
    return 1;
  }
  // Any Qt widget can join a pane's own controls, here under the progress bar.
  auto* notes = new QCheckBox("Show the &release notes", form.content("WizardPane4"));
  notes->move(8, 120);
  // C++ handlers run after the form's code has handled the same event.
  wizard->OnFinishClick([folder, notes] {
    std::printf("Finished: the settings are saved for %s%s\n", folder->Text().c_str(),
                notes->isChecked() ? "; opening the release notes" : "");
  });
  wizard->OnCancelClick([] { std::puts("Cancelled: nothing changed"); });
  if (clickThrough) form.clickThrough();
  return form.exec() == tramvel::qt::WizardForm::Outcome::Finished ? 0 : 1;
  // [embedding]
} catch (const tramvel::host::Error& e) {
  std::fprintf(stderr, "%s\n", e.description().c_str());
  return 1;
}
