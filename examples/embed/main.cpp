// A wizard in a Qt application: open the form, handle Finish and Cancel, run it.

#include <QApplication>
#include <cstdio>
#include <string_view>

#include "host/error.h"
#include "qt/embed.h"

int main(int argc, char** argv) try {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fputs("usage: tramvel_embed_example FORM [--click-through]\n", stderr);
    return 2;
  }
  auto form = tramvel::qt::WizardForm::open(argv[1]);
  form.wizard()->OnFinishClick([] { std::puts("Finished: the settings are saved"); });
  form.wizard()->OnCancelClick([] { std::puts("Cancelled: nothing changed"); });
  if (argc > 2 && std::string_view(argv[2]) == "--click-through") form.clickThrough();
  return form.exec() == tramvel::qt::WizardForm::Outcome::Finished ? 0 : 1;
} catch (const tramvel::host::Error& e) {
  std::fprintf(stderr, "%s\n", e.description().c_str());
  return 1;
}
