/*
 * Turns the command-line options about a form's code into CodeSettings, and those into
 * code::Options that report to a stream. Parsing comes first, since the limits are copied when the
 * options are built.
 */
#include "cli/code_options.h"

#include <charconv>
#include <ostream>

#include "tramvel/base/escape.h"

namespace tramvel::cli {

bool takeCodeOption(std::span<const std::string_view> args, size_t& i, CodeSettings& settings,
                    std::string& why) {
  std::string_view a = args[i];
  if (a == "--no-code") {
    settings.run = false;
    return true;
  }
  if (a != "--instructions") return false;
  if (i + 1 == args.size()) {
    why = "--instructions needs a number";
    return true;
  }
  std::string_view v = args[++i];
  uint64_t n = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // "12x" stops before its end, "0" is no usable limit and an overflow sets ec; each leaves the
  // old limit.
  if (ec != std::errc() || end != v.data() + v.size() || n == 0)
    why = "--instructions needs a positive whole number, not '" + base::escapeText(v, false) + "'";
  else
    settings.limits.instructions = n;
  return true;
}

code::Options reportingOn(std::ostream& err, CodeSettings& settings) {
  code::Options o;
  o.limits = settings.limits;
  // Holds references, so err and settings must outlive the options.
  o.onError = [&err, &settings](const std::string& line) {
    settings.errors.push_back(line);
    err << base::escapeText(line, false) << '\n';
  };
  o.onPrint = [&err](const std::string& text) { err << text << '\n'; };
  return o;
}

}  // namespace tramvel::cli
