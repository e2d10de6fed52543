// tramvel run FORM: the wizard in a window.

#include <ostream>

#include "cli/command.h"

#ifdef TRAMVEL_HAVE_QT
#include <QApplication>

#include "host/error.h"
#include "qt/app.h"
#include "qt/embed.h"
#endif

namespace tramvel::cli {
namespace {

constexpr const char* kHelp =
    "usage: tramvel run FORM\n"
    "\n"
    "Shows the wizard of FORM in a window. The window closes on Finish or Cancel.\n"
    "Exit status: 0 after Finish, 3 after Cancel or when the window was closed otherwise,\n"
    "1 when FORM cannot be opened, 2 on a usage error.\n";

int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kHelp;
    return kOk;
  }
  if (args.size() != 1 || args[0].starts_with("-")) {
    err << kHelp;
    return kUsage;
  }
#ifdef TRAMVEL_HAVE_QT
  if (!qt::displayAvailable()) {
    err << "tramvel run: no display to show the window on (set DISPLAY)\n";
    return kRefused;
  }
  auto app = qt::makeApplication(false);
  try {
    auto form = qt::WizardForm::open(std::filesystem::path(args[0]));
    if (!form.wizard()) {
      err << "tramvel run: " << args[0] << ": the form has no WizardControl\n";
      return kRefused;
    }
    auto outcome = form.exec();
    qt::flushDeletes();
    return outcome == qt::WizardForm::Outcome::Finished ? kOk : kCancelled;
  } catch (const host::Error& e) {
    err << "tramvel run: " << e.description() << '\n';
    return kRefused;
  }
#else
  err << "tramvel run: this build has no Qt host\n";
  return kRefused;
#endif
}

const Registration reg{{"run", "Run a wizard form in a window", &run}};

}  // namespace
}  // namespace tramvel::cli
