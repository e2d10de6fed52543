// tramvel: git-style subcommands for wizard forms.

#include <algorithm>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "tramvel/cli/command.h"

namespace tramvel::cli {

namespace {
std::vector<Command>& registry() {
  static std::vector<Command> all;
  return all;
}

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
  out << "\nRun 'tramvel <command> --help' for a command's own usage.\n";
}
}  // namespace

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

int main(int argc, char** argv) {
  using namespace tramvel::cli;
  // A write past the file-size limit then fails with EFBIG, which a save reports, instead of
  // ending the process without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) {
    usage(std::cerr);
    return kUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    usage(std::cout);
    return kOk;
  }
  for (const Command& c : commands()) {
    if (c.name == args[0])
      return c.run(std::span<const std::string_view>(args).subspan(1), std::cout, std::cerr);
  }
  std::cerr << "tramvel: '" << args[0] << "' is not a tramvel command. See 'tramvel --help'.\n";
  return kUsage;
}
