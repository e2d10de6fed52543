/*
 * Turns locale settings into an ordered list of language names without duplicates. userLanguages
 * gathers raw names from the explicit choice or from the variables, and languageOf reduces each to
 * its language and territory. The environment comes in as a function, so the same logic runs on
 * the process's variables or on a supplied set.
 */
#include "tramvel/i18n/locale.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace tramvel::i18n {

Environment processEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    if (const char* v = std::getenv(name)) return std::string(v);
    return std::nullopt;
  };
}

std::string languageOf(std::string_view locale) {
  std::string_view s = locale.substr(0, locale.find_first_of(".@"));
  if (s.empty() || s == "C" || s == "POSIX" || !validLocaleName(s)) return {};
  std::string out(s);
  // One spelling for both separators, so that "pt-BR" and "pt_BR" count as the same language and
  // userLanguages finds the '_' at which it cuts off the territory.
  std::replace(out.begin(), out.end(), '-', '_');
  return out;
}

bool validLocaleName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '.' || c == '@';
    if (!ok) return false;
  }
  // With '/' and '\' already refused above, refusing a leading '.' also rules out "." and "..".
  return name.front() != '.';
}

// For example, LANGUAGE "de_AT:fr" with LANG "de_DE.UTF-8" gives de_AT, de, fr, de_DE; the "de"
// that would follow de_DE is already in the list and is not added again.
std::vector<std::string> userLanguages(const Environment& env,
                                       std::optional<std::string_view> choice) {
  std::vector<std::string> names;
  auto nonEmpty = [&](const char* var) -> std::optional<std::string> {
    auto v = env(var);
    if (v && !v->empty()) return v;
    return std::nullopt;
  };
  if (choice) {
    names.emplace_back(*choice);
  } else {
    std::optional<std::string> locale = nonEmpty("LC_ALL");
    if (!locale) locale = nonEmpty("LC_MESSAGES");
    if (!locale) locale = nonEmpty("LANG");
    bool untranslated = !locale || languageOf(*locale).empty();
    // gettext ignores LANGUAGE in the "C" locale; so do we, so that LANG=C means untranslated.
    if (auto list = nonEmpty("LANGUAGE"); list && !untranslated) {
      size_t start = 0;
      // The last item has no colon after it, so end becomes the size and start then passes it,
      // which ends the loop. Empty items, as in "de::fr", are skipped.
      while (start <= list->size()) {
        size_t end = list->find(':', start);
        if (end == std::string::npos) end = list->size();
        if (end > start) names.push_back(list->substr(start, end - start));
        start = end + 1;
      }
    }
    if (locale) names.push_back(*locale);
  }
  std::vector<std::string> out;
  auto add = [&](std::string s) {
    if (!s.empty() && std::find(out.begin(), out.end(), s) == out.end())
      out.push_back(std::move(s));
  };
  for (const auto& n : names) {
    std::string lang = languageOf(n);
    if (lang.empty()) {
      if (choice) break;  // --locale C: untranslated
      continue;
    }
    add(lang);
    if (auto us = lang.find('_'); us != std::string::npos) add(lang.substr(0, us));
  }
  return out;
}

bool rightToLeft(std::string_view language) {
  static constexpr std::array<std::string_view, 12> kRtl = {"ar", "arc", "ckb", "dv", "fa", "he",
                                                            "iw", "ps",  "sd",  "ug", "ur", "yi"};
  std::string_view base = language.substr(0, language.find_first_of("_.@-"));
  return std::find(kRtl.begin(), kRtl.end(), base) != kRtl.end();
}

}  // namespace tramvel::i18n
