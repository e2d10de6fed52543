// tramvel typelib [--json]: the type library, generated from the classes' member tables.

#include <ostream>

#include "cli/command.h"
#include "tramvel/base/escape.h"
#include "tramvel/component/library.h"
#include "tramvel/host/typelib.h"

namespace tramvel::cli {

namespace {

constexpr std::string_view kHelp =
    "usage: tramvel typelib [--json]\n"
    "\n"
    "Prints the Tramvel type library: the library's attributes, its enumerations, every\n"
    "interface with its members (DISPIDs, help contexts, help strings) and the classes.\n"
    "\n"
    "  --json    the same content as one JSON document\n"
    "  --help    this text\n";

// Takes its arguments from left to right and stops at the first --help or unknown one, so nothing
// of the library is printed before all of them are accepted. Repeating --json changes nothing.
int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  bool json = false;
  for (std::string_view a : args) {
    if (a == "--help" || a == "-h") {
      out << kHelp;
      return kOk;
    }
    if (a == "--json") {
      json = true;
      continue;
    }
    // Anything starting with a dash, even "-" alone, is named as an unknown option; a plain word
    // such as foo gives "takes no argument ('foo')".
    return usageError("typelib",
                      a.starts_with("-")
                          ? unknownOption(a)
                          : "takes no argument ('" + base::escapeText(a, false) + "')",
                      kHelp, err);
  }
  // Both formats are made from this one description, so they cannot differ in their source.
  const host::TypeLibraryInfo& lib = component::typeLibrary();
  out << (json ? host::typeLibraryJson(lib) : host::typeLibraryText(lib));
  return kOk;
}

const Registration reg{{"typelib", "Print the type library (interface definitions or JSON)", &run}};

}  // namespace

}  // namespace tramvel::cli
