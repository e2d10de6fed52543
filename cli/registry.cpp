// The subcommands' registry and what every subcommand shares: the top-level usage and the
// one-form-file argument check. Kept apart from main() so that other programs (the reference
// and man page generator) see the same commands with their own help.

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "tramvel/base/escape.h"

namespace tramvel::cli {

namespace {
// The vector is built on the first call. Registration objects in other source files may run before
// this file's own statics are constructed, and a plain global might not exist yet at that point.
std::vector<Command>& registry() {
  static std::vector<Command> all;
  return all;
}
}  // namespace

void usage(std::ostream& out) {
  out << "usage: tramvel <command> [<args>]\n\ncommands:\n";
  // Sorts a copy by name, because the registry holds the commands in the order their Registrations
  // ran, which the language leaves open between source files.
  std::vector<Command> sorted(commands().begin(), commands().end());
  std::sort(sorted.begin(), sorted.end(),
            [](const Command& a, const Command& b) { return a.name < b.name; });
  for (const Command& c : sorted) {
    std::string name(c.name);
    // Pads the name to ten columns, or to two past its length if that is more: a four-letter name
    // gets six spaces, a nine-letter one gets two.
    name.resize(std::max<size_t>(name.size() + 2, 10), ' ');
    out << "  " << name << c.summary << '\n';
  }
  out << "\nRun 'tramvel <command> --help' for a command's own usage; 'tramvel --version' prints\n"
         "the version line.\n";
}

Registration::Registration(Command c) { registry().push_back(c); }

// The span views the registry's own storage. A Registration that runs later may make the vector
// grow and leave an earlier span dangling, so call this again rather than keep the result.
std::span<const Command> commands() { return registry(); }

int usageError(std::string_view command, std::string_view why, std::string_view help,
               std::ostream& err) {
  err << "tramvel " << command << ": " << why << "\n" << help;
  return kUsage;
}

std::string unknownOption(std::string_view arg) {
  return "unknown option '" + base::escapeText(arg, false) + "'";
}

std::string extraArgument(std::string_view arg) {
  return "one form at a time ('" + base::escapeText(arg, false) + "')";
}

// Returns an exit status when the command is finished, or -1 when args holds one form file and the
// caller should go on with args[0]. Help that was asked for goes to out, help after a mistake to
// err.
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

namespace {
// Qt's own options (QGuiApplication, QApplication and the X11 platform), with whether each
// takes a value.
struct QtOption {
  std::string_view name;
  bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"-platform", true},     {"-platformpluginpath", true}, {"-platformtheme", true},
    {"-plugin", true},       {"-qwindowgeometry", true},    {"-qwindowicon", true},
    {"-qwindowtitle", true}, {"-reverse", false},           {"-session", true},
    {"-style", true},        {"-stylesheet", true},         {"-widgetcount", false},
    {"-display", true},      {"-geometry", true},
};
static_assert(std::size(kQtOptions) == 14, "fourteen Qt options");
}  // namespace

constexpr std::string_view kQtOptionsHelp =
    "Qt's standard options are taken as every Qt program takes them: -style STYLE,\n"
    "-stylesheet FILE, -platform NAME[:OPTIONS], -platformpluginpath PATH, -platformtheme NAME,\n"
    "-plugin NAME, -qwindowgeometry GEOMETRY, -qwindowicon FILE, -qwindowtitle TITLE, -reverse,\n"
    "-session ID, -widgetcount, and on X11 -display DISPLAY and -geometry GEOMETRY (a value\n"
    "also as -style=STYLE).\n";

std::string withQtOptions(std::string_view help) {
  // The Qt paragraph goes in before the exit status, or at the end of a help that has none.
  size_t at = help.find("Exit status:");
  if (at == std::string_view::npos) at = help.size();
  return std::string(help.substr(0, at)) + std::string(kQtOptionsHelp) +
         std::string(help.substr(at));
}

// A value becomes an entry of its own in out.qt, so "-style=Fusion" and "-style Fusion" both give
// "-style", "Fusion". On false, out may already hold the arguments that came before the bad one.
bool splitQtOptions(std::string_view command, std::span<const std::string_view> args,
                    std::string_view help, std::ostream& err, QtOptions& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    std::string_view name = a.substr(0, a.find('='));
    const QtOption* option = nullptr;
    for (const QtOption& o : kQtOptions)
      if (o.name == name) option = &o;
    if (!option) {
      out.other.push_back(a);
      continue;
    }
    bool inlineValue = name.size() < a.size();
    // A flag with a value, such as -reverse=1, is not taken as Qt's and stays with the caller's
    // arguments.
    if (inlineValue && !option->takesValue) {
      out.other.push_back(a);
      continue;
    }
    out.qt.emplace_back(name);
    if (!option->takesValue) continue;
    if (inlineValue) {
      out.qt.emplace_back(a.substr(name.size() + 1));
    } else if (i + 1 < args.size()) {
      out.qt.emplace_back(args[++i]);
    } else {
      err << "tramvel " << command << ": " << name << " needs a value\n" << help;
      return false;
    }
  }
  return true;
}

}  // namespace tramvel::cli
