// Opens a form file in Qt, on the offscreen platform, and clicks through it to Finish.
#include <QApplication>
#include <cstdio>

#include "tramvel/host/error.h"
#include "tramvel/qtapp/embed.h"

int main(int argc, char** argv) try {
  if (argc != 2) return 2;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  auto form = tramvel::qt::WizardForm::open(argv[1]);
  form.clickThrough();
  auto outcome = form.exec();
  std::printf("outcome %d\n", static_cast<int>(outcome));
  return outcome == tramvel::qt::WizardForm::Outcome::Finished ? 0 : 1;
} catch (const tramvel::host::Error& e) {
  std::fprintf(stderr, "%s\n", e.description().c_str());
  return 1;
}
