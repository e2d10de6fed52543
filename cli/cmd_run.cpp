// tramvel run FORM: the wizard in a window.

#include <ostream>
#include <string>

#include "cli/command.h"
#include "cli/translations.h"

#ifdef TRAMVEL_HAVE_QT
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "tramvel/host/error.h"
#include "tramvel/qtapp/app.h"
#include "tramvel/qtapp/embed.h"
#endif

namespace tramvel::cli {
namespace {

constexpr const char* kBareHelp =
    "usage: tramvel run [--locale LANG] [QT-OPTION...] FORM\n"
    "\n"
    "Shows the wizard of FORM in a window. The window closes on Finish or Cancel.\n"
    "Exit status: 0 after Finish, 3 after Cancel or when the window was closed otherwise,\n"
    "1 when FORM cannot be opened, 2 on a usage error.\n";
const std::string kHelp = withQtOptions(std::string(kBareHelp).insert(
    std::string(kBareHelp).find("Exit status"), translations::kLocaleHelp));

#ifdef TRAMVEL_HAVE_QT
// A test's stand-in for the user, from TRAMVEL_TEST_USER: "finish" clicks Next until the
// window closes, "cancel" clicks Cancel, "close" closes the window. Anything else: nobody.
void playTheUser(qt::WizardForm& form) {
  QByteArray user = qgetenv("TRAMVEL_TEST_USER");
  if (user == "finish") {
    form.clickThrough();
  } else if (user == "cancel") {
    QTimer::singleShot(0, form.widget(), [&form] {
      if (auto* b = qobject_cast<QPushButton*>(qt::qtWidget(form.wizard()->cmdCancel())))
        b->click();
    });
  } else if (user == "close") {
    QTimer::singleShot(0, form.widget(), [&form] { form.close(); });
  }
}
#endif

int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  QtOptions options;
  if (!splitQtOptions("run", args, kHelp, err, options)) return kUsage;
  std::optional<std::string> locale;
  if (!translations::takeLocale("run", options.other, locale, kHelp, err)) return kUsage;
  if (int status = takeOneFormFile("run", options.other, kHelp, out, err); status >= 0)
    return status;
  args = options.other;
#ifdef TRAMVEL_HAVE_QT
  if (!qt::displayAvailable(options.qt)) {
    err << "tramvel run: no display to show the window on (set DISPLAY)\n";
    return kRefused;
  }
  auto app = qt::makeApplication(false, options.qt);
  int status = kRefused;
  try {
    qt::WizardForm::Options open;
    open.locale = locale;
    auto form = qt::WizardForm::open(std::filesystem::path(args[0]), open);
    if (!form.wizard()) {
      err << "tramvel run: " << args[0] << ": the form has no WizardControl\n";
    } else {
      playTheUser(form);
      status = form.exec() == qt::WizardForm::Outcome::Finished ? kOk : kCancelled;
    }
  } catch (const host::Error& e) {
    err << "tramvel run: " << e.description() << '\n';
  }
  qt::flushDeletes();
  return status;
#else
  err << "tramvel run: this build has no Qt host\n";
  return kRefused;
#endif
}

const Registration reg{{"run", "Run a wizard form in a window", &run}};

}  // namespace
}  // namespace tramvel::cli
