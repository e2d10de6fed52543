// tramvel: git-style subcommands for wizard forms.

#include <csignal>
#include <iostream>
#include <vector>

#include "cli/command.h"
#include "tramvel/base/escape.h"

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
  if (args[0] == "--version") {
    std::cout << versionLine() << '\n';
    return kOk;
  }
  for (const Command& c : commands()) {
    if (c.name == args[0])
      return c.run(std::span<const std::string_view>(args).subspan(1), std::cout, std::cerr);
  }
  std::cerr << "tramvel: '" << tramvel::base::escapeText(args[0], false)
            << "' is not a tramvel command. See 'tramvel --help'.\n";
  return kUsage;
}
