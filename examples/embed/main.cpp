// A wizard in a Qt application: open the form, handle Finish and Cancel, run it.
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
  auto form = tramvel::qt::WizardForm::open(file);
  tramvel::WizardControl* wizard = form.wizard();
  auto folder = form.find<tramvel::standard::TextBox>("txtFolder");
  auto folderError = form.find<tramvel::standard::Label>("lblFolderError");
  auto summary = form.find<tramvel::standard::Label>("lblSummary");
  if (!wizard || !folder || !folderError || !summary) {
    std::fprintf(stderr, "%s: not the setup sample's controls\n", file.c_str());
    return 1;
  }
  // Next on step 2 stays there while the folder is empty, and the pane says why.
  form.pane("WizardPane2")->OnValidate([&](tramvel::host::Boolean& cancel) {
    bool empty = folder->Text().empty();
    folderError->SetCaption(empty ? "Choose a folder to install into." : "");
    if (empty) cancel = tramvel::host::True;
  });
  // Step 3 sums up the choices of step 2.
  wizard->OnAfterPaneChange([&](int32_t newPane) {
    if (newPane != 3) return;
    std::string components;
    for (const char* name : {"chkProgram", "chkDocs", "chkExamples"}) {
      auto box = form.find<tramvel::standard::CheckBox>(name);
      if (box->Value() != 1) continue;
      std::string caption = box->Caption();
      std::erase(caption, '&');
      components += (components.empty() ? "" : ", ") + caption;
    }
    summary->SetCaption(
        "Components: " + (components.empty() ? "none" : components) +
        "\nSetup type: " + form.find<tramvel::standard::ComboBox>("cboSetupType")->Text() +
        "\nFolder: " + folder->Text());
  });
  // Any Qt widget can join a pane's own controls, here under the progress bar.
  auto* notes = new QCheckBox("Show the &release notes", form.content("WizardPane4"));
  notes->move(8, 120);
  wizard->OnFinishClick([notes] {
    std::puts(notes->isChecked() ? "Finished: the settings are saved; opening the release notes"
                                 : "Finished: the settings are saved");
  });
  wizard->OnCancelClick([] { std::puts("Cancelled: nothing changed"); });
  if (clickThrough) form.clickThrough();
  return form.exec() == tramvel::qt::WizardForm::Outcome::Finished ? 0 : 1;
  // [embedding]
} catch (const tramvel::host::Error& e) {
  std::fprintf(stderr, "%s\n", e.description().c_str());
  return 1;
}
