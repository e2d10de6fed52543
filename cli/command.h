#pragma once
/// The tramvel command's subcommands register themselves here, one file each.

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tramvel::cli {

/// Exit statuses shared by every subcommand.
inline constexpr int kOk = 0;
inline constexpr int kRefused = 1;        ///< a refused input (a file that is not a form, ...)
inline constexpr int kUsage = 2;          ///< a usage error
inline constexpr int kCancelled = 3;      ///< `run`: cancelled, or closed without Finish
inline constexpr int kFailedActions = 4;  ///< `play`, `render`: a save failed, or --strict failures
inline constexpr int kMismatch = 5;       ///< `play`: an expectation or the golden file differs
inline constexpr int kOpRefused = kFailedActions;  ///< `edit`: an operation was refused

struct Command {
  std::string_view name;
  std::string_view summary;
  /// args excludes the program and the subcommand's name.
  int (*run)(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
};

/// Registers a subcommand at start-up: `static const Registration reg{{"play", "...", &run}};`
struct Registration {
  explicit Registration(Command c);
};

/// Every registered subcommand, in registration order.
std::span<const Command> commands();

/// The top-level usage: every subcommand with its summary, by name.
void usage(std::ostream& out);

/// "Version M.N          Build R" of this build, as the About box shows it.
std::string versionLine();

/// A usage error: `tramvel COMMAND: WHY` and the command's help on err; gives kUsage.
int usageError(std::string_view command, std::string_view why, std::string_view help,
               std::ostream& err);
/// How a usage error names an argument (escaped, as every printed text is): an option the
/// command does not have, and an argument past the form file it takes.
std::string unknownOption(std::string_view arg);
std::string extraArgument(std::string_view arg);

/// For a command that takes exactly one form file: answers --help and refuses anything else.
/// Returns the exit status when the command is done, or -1 to go on with args[0].
int takeOneFormFile(std::string_view command, std::span<const std::string_view> args,
                    std::string_view help, std::ostream& out, std::ostream& err);

/// Qt's standard options, as the commands that open windows take them: each with its value
/// where it takes one ("-style fusion" or "-style=fusion").
struct QtOptions {
  std::vector<std::string> qt;          ///< for QApplication, in the order given
  std::vector<std::string_view> other;  ///< the command's own arguments
};
/// Splits args into Qt's standard options and the rest; a Qt option without its value is a
/// usage error, printed with the help (returns false).
bool splitQtOptions(std::string_view command, std::span<const std::string_view> args,
                    std::string_view help, std::ostream& err, QtOptions& out);

/// A command's --help with the paragraph on Qt's standard options put before its exit
/// statuses.
std::string withQtOptions(std::string_view help);

}  // namespace tramvel::cli
