#pragma once
/// What the commands that run a form share about its code: the options --no-code and
/// --instructions N, and handler errors reported one a line on stderr.

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tramvel/code/form_code.h"

namespace tramvel::cli {

/// The lines of the commands' --help that describe the options.
inline constexpr std::string_view kCodeOptionsHelp =
    "  --no-code                      run the form without its code file\n"
    "  --instructions N               the Lua instructions a handler call may run before it\n"
    "                                 is stopped (default 100000000)\n";

struct CodeSettings {
  bool run = true;
  code::Limits limits;
  /// Every handler error reported, in order.
  std::vector<std::string> errors;
};

/// Takes args[i] when it is one of the options (advancing i past a value). Returns false when
/// it is none; sets why for a value that is missing or not a number.
bool takeCodeOption(std::span<const std::string_view> args, size_t& i, CodeSettings& settings,
                    std::string& why);

/// Options that print each handler error and each print of the code on err, one a line
/// (errors escaped, prints as they are), and keep the errors in settings.
code::Options reportingOn(std::ostream& err, CodeSettings& settings);

}  // namespace tramvel::cli
