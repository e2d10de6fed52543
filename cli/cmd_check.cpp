// tramvel check: loads a form at run time and lists what loading skipped.

#include <ostream>
#include <string>

#include "tramvel/cli/command.h"
#include "tramvel/cli/play_format.h"
#include "tramvel/cli/play_headless.h"

namespace tramvel::cli {

namespace {

constexpr std::string_view kHelp =
    "usage: tramvel check FORM\n"
    "\n"
    "Loads FORM as a running form loads it and lists, one a line, each saved entry that loading\n"
    "skipped and why. Exit status 0 when the form loads, 1 when it is not a form.\n";

int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  std::string path;
  for (std::string_view a : args) {
    if (a == "--help" || a == "-h") {
      out << kHelp;
      return kOk;
    }
    if ((a.size() > 1 && a[0] == '-') || !path.empty()) {
      err << "tramvel check: unexpected argument '" << a << "'\n" << kHelp;
      return kUsage;
    }
    path = std::string(a);
  }
  if (path.empty()) {
    err << "tramvel check: no form file given\n" << kHelp;
    return kUsage;
  }
  play::LoadedForm loaded;
  try {
    loaded = play::loadHeadless(path, /*userMode=*/true);
  } catch (const formfile::FormError& e) {
    err << "tramvel check: " << e.what() << "\n";
    return kRefused;
  } catch (const host::Error& e) {
    err << "tramvel check: " << path << ": cannot load: " << play::formatError(e) << "\n";
    return kRefused;
  }
  for (const auto& s : loaded.skipped) {
    out << s.control << '.' << s.entry << ": ";
    if (s.error) {
      out << play::formatError(*s.error) << '\n';
    } else {
      auto control = loaded.form->control(s.control);
      out << "not a saved setting of " << (control ? control->TypeName() : "this control") << '\n';
    }
  }
  return kOk;
}

const Registration reg{
    {"check", "Load a form and list the saved entries that loading skipped", &run}};

}  // namespace
}  // namespace tramvel::cli
