// tramvel version: the version line of the library's About box.

#include <ostream>

#include "cli/command.h"
#include "tramvel/about/about_box.h"
#include "tramvel/version.h"

namespace tramvel::cli {

/// "Version M.N          Build R", as the About box shows it for this build.
std::string versionLine() {
  return aboutVersionLine(build::kMajor, build::kMinor, build::kRevision);
}

namespace {

constexpr std::string_view kHelp =
    "usage: tramvel version (or tramvel --version)\n"
    "\n"
    "Prints the version line of this build as the About box shows it:\n"
    "  Version M.N          Build R\n";

int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kHelp;
    return kOk;
  }
  if (!args.empty()) {
    err << "tramvel version: takes no arguments\n" << kHelp;
    return kUsage;
  }
  out << versionLine() << '\n';
  return kOk;
}

const Registration reg{{"version", "Print the version line, as the About box shows it", &run}};

}  // namespace
}  // namespace tramvel::cli
