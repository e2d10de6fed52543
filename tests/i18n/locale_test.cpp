/*
 * Checks how the user's languages are worked out from environment variables and an explicit
 * choice, which languages run right to left, and which strings pass as locale names. The
 * environment is handed in as a function, so the cases don't touch the variables of the test
 * process.
 */
#include "tramvel/i18n/locale.h"

#include <gtest/gtest.h>

#include <map>

namespace tramvel::i18n {
namespace {

Environment env(std::map<std::string, std::string> vars) {
  // Captures vars by value, because the returned function outlives the parameter. An unset name
  // gives nullopt, which differs from a variable set to "".
  return [vars](const char* name) -> std::optional<std::string> {
    if (auto it = vars.find(name); it != vars.end()) return it->second;
    return std::nullopt;
  };
}

struct LanguageCase {
  std::map<std::string, std::string> vars;
  std::optional<std::string> choice;
  std::vector<std::string> expected;
};

class UserLanguages : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(UserLanguages, AsGettextFindsThem) {
  const auto& c = GetParam();
  EXPECT_EQ(userLanguages(env(c.vars), c.choice), c.expected);
}

using V = std::vector<std::string>;
// The charset and modifier are cut and the bare language follows the regional one: "ar_EG.UTF-8@x"
// gives ar_EG, ar. LC_ALL beats LC_MESSAGES, which beats LANG. LANGUAGE goes in front, except when
// the locale is POSIX.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserLanguages,
    ::testing::Values(
        LanguageCase{{}, std::nullopt, V{}},
        LanguageCase{{{"LANG", "de_DE.UTF-8"}}, std::nullopt, V{"de_DE", "de"}},
        LanguageCase{{{"LANG", "C.UTF-8"}}, std::nullopt, V{}},
        LanguageCase{{{"LANG", "POSIX"}, {"LANGUAGE", "fr"}}, std::nullopt, V{}},
        LanguageCase{{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fr_CA:de"}},
                     std::nullopt,
                     V{"fr_CA", "fr", "de", "en_US", "en"}},
        LanguageCase{{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}}, std::nullopt, V{"fr_FR", "fr"}},
        LanguageCase{{{"LANG", "de_DE"}, {"LC_ALL", "ar_EG.UTF-8@x"}, {"LC_MESSAGES", "fr_FR"}},
                     std::nullopt,
                     V{"ar_EG", "ar"}},
        LanguageCase{{{"LANG", "de_DE"}}, std::string("fr"), V{"fr"}},
        LanguageCase{{{"LANG", "de_DE"}}, std::string("C"), V{}},
        LanguageCase{{{"LANG", "de_DE"}}, std::string("pt-BR"), V{"pt_BR", "pt"}}));

TEST(Locale, RightToLeftLanguages) {
  for (const char* l : {"ar", "ar_EG", "he", "fa_IR", "ur"}) EXPECT_TRUE(rightToLeft(l)) << l;
  // "arn" starts with "ar" but is another language, so a prefix comparison would be wrong.
  for (const char* l : {"de", "fr_FR", "en", "", "arn"}) EXPECT_FALSE(rightToLeft(l)) << l;
}

TEST(Locale, NamesThatCouldLeaveTheCatalogFolderAreNoLanguages) {
  for (const char* n : {"../etc", "de/..", "", ".hidden", "a b"})
    EXPECT_FALSE(validLocaleName(n)) << n;
  for (const char* n : {"de", "pt_BR", "ar.UTF-8", "sr@latin"})
    EXPECT_TRUE(validLocaleName(n)) << n;
}

}  // namespace
}  // namespace tramvel::i18n
