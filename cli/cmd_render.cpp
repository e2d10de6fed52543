// tramvel render FORM -o OUT.png [--design] [ACTION...]: a picture of the form, no display needed.

#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"

#ifdef TRAMVEL_HAVE_QT
#include <QApplication>

#include "host/error.h"
#include "qt/app.h"
#include "qt/load.h"
#include "qt/render.h"
#endif

namespace tramvel::cli {
namespace {

constexpr const char* kHelp =
    "usage: tramvel render FORM -o OUT.png [--design] [ACTION...]\n"
    "\n"
    "Draws FORM as its window shows it, after the ACTIONs (the same as for 'tramvel play'),\n"
    "and writes the picture to OUT.png. --design draws the form at design time. Needs no\n"
    "display: without one the offscreen platform is used.\n"
    "Exit status: 0 when the picture was written, 1 when FORM cannot be opened, an action\n"
    "fails or OUT.png cannot be written, 2 on a usage error.\n";

int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  std::string_view formFile, outFile;
  bool design = false;
  std::vector<std::string_view> actions;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (a == "--help" || a == "-h") {
      out << kHelp;
      return kOk;
    } else if (a == "-o" || a == "--output") {
      if (++i == args.size() || !outFile.empty()) {
        err << kHelp;
        return kUsage;
      }
      outFile = args[i];
    } else if (a == "--design") {
      design = true;
    } else if (formFile.empty()) {
      formFile = a;
    } else {
      actions.push_back(a);
    }
  }
  if (formFile.empty() || outFile.empty()) {
    err << kHelp;
    return kUsage;
  }
#ifdef TRAMVEL_HAVE_QT
  auto app = qt::makeApplication(true);
  int status = kOk;
  try {
    auto host = qt::Host::create();
    // A modal form that an action opens is closed again: nobody is there to close it.
    host->modalHandler = [](qt::ModalForm& m) { m.Unload(); };
    auto form = qt::loadForm(*host, std::filesystem::path(formFile), !design);
    form->Open();
    if (!actions.empty()) status = qt::runActions(*form, actions, out, err);
    if (status == kOk) qt::savePng(qt::renderForm(*form), std::filesystem::path(outFile));
  } catch (const host::Error& e) {
    err << "tramvel render: " << e.description() << '\n';
    status = kRefused;
  }
  qt::flushDeletes();
  return status;
#else
  (void)design;
  err << "tramvel render: this build has no Qt host\n";
  return kRefused;
#endif
}

const Registration reg{{"render", "Draw a form to a PNG file without a display", &run}};

}  // namespace
}  // namespace tramvel::cli
