// The subcommands' registry and what every subcommand shares: the top-level usage and the
// one-form-file argument check. Kept apart from main() so that other programs (the reference
// and man page generator) see the same commands with their own help.

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"

namespace tramvel::cli {

namespace {
std::vector<Command>& registry() {
  static std::vector<Command> all;
  return all;
}
}  // namespace

void usage(std::ostream& out) {
  out << "usage: tramvel <command> [<args>]\n\ncommands:\n";
  std::vector<Command> sorted(commands().begin(), commands().end());
  std::sort(sorted.begin(), sorted.end(),
            [](const Command& a, const Command& b) { return a.name < b.name; });
  for (const Command& c : sorted) {
    std::string name(c.name);
    name.resize(std::max<size_t>(name.size() + 2, 10), ' ');
    out << "  " << name << c.summary << '\n';
  }
  out << "\nRun 'tramvel <command> --help' for a command's own usage; 'tramvel --version' prints\n"
         "the version line.\n";
}

Registration::Registration(Command c) { registry().push_back(c); }

std::span<const Command> commands() { return registry(); }

int takeOneFormFile(std::string_view command, std::span<const std::string_view> args,
                    std::string_view help, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << help;
    return kOk;
  }
  if (args.size() != 1 || args[0].starts_with("-")) {
    err << "tramvel " << command
        << (args.empty() ? ": no form file given\n" : ": takes one form file and no options\n")
        << help;
    return kUsage;
  }
  return -1;
}

}  // namespace tramvel::cli
