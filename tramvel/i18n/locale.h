#pragma once
/// The user's languages, as gettext finds them in the environment.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tramvel::i18n {

/// Reads one environment variable; std::nullopt when it is not set.
using Environment = std::function<std::optional<std::string>(const char*)>;
/// The process's environment.
Environment processEnvironment();

/// The languages to look for, best first, each followed by its language alone ("de_AT",
/// "de"). An explicit choice (--locale) wins; else LANGUAGE (a colon-separated list, as
/// gettext takes it unless the locale is "C"), then LC_ALL, LC_MESSAGES and LANG. "C" and
/// "POSIX" mean untranslated: the list is empty.
std::vector<std::string> userLanguages(const Environment& env,
                                       std::optional<std::string_view> choice = std::nullopt);

/// "de_DE.UTF-8@euro" as "de_DE"; "" for a name that names no language.
std::string languageOf(std::string_view locale);

/// Whether a language is written from right to left (Arabic, Hebrew, Persian, Urdu, ...).
bool rightToLeft(std::string_view language);

/// Whether a --locale value is a plausible language name ("de", "pt_BR", "ar.UTF-8"): letters,
/// digits, '_', '-', '.', '@' only, so that it can name a catalog file and nothing else.
bool validLocaleName(std::string_view name);

}  // namespace tramvel::i18n
