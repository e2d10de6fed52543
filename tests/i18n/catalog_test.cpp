#include "tramvel/i18n/catalog.h"

#include <gtest/gtest.h>

#include "tramvel/i18n/library.h"

namespace tramvel::i18n {
namespace {

TEST(Catalog, ContextFirstThenTheOneTranslationOfTheText) {
  Catalog c;
  c.add("lblA.Caption", "Name", "Name A");
  c.add("lblB.Caption", "Name", "Name B");
  c.add("lblC.Caption", "Only", "Nur");
  EXPECT_EQ(*c.find("lblA.Caption", "Name"), "Name A");
  EXPECT_EQ(*c.find("lblB.Caption", "Name"), "Name B");
  // Two contexts disagree: a third context is not guessed at.
  EXPECT_EQ(c.find("lblX.Caption", "Name"), nullptr);
  EXPECT_EQ(*c.find("lblX.Caption", "Only"), "Nur");
  EXPECT_EQ(*c.find("", "Only"), "Nur");
  EXPECT_EQ(c.find("", "Missing"), nullptr);
}

TEST(Catalog, FuzzyEmptyAndObsoleteMessagesAreNotTranslations) {
  PoFile f = parsePo(R"(msgid "a"
msgstr "A"

#, fuzzy
msgid "b"
msgstr "B"

msgid "c"
msgstr ""

#~ msgid "d"
#~ msgstr "D"
)",
                     "x.po");
  Catalog c = Catalog::fromPo(f, "de");
  EXPECT_NE(c.find("", "a"), nullptr);
  EXPECT_EQ(c.find("", "b"), nullptr);
  EXPECT_EQ(c.find("", "c"), nullptr);
  EXPECT_EQ(c.find("", "d"), nullptr);
}

TEST(Translator, FallsBackPerTextAlongItsCatalogsAndThenToTheTextItself) {
  auto form = std::make_shared<Catalog>();
  form->add("", "&Next >", "Los >");
  Translator t;
  t.append(form);
  t.append(libraryCatalog("de"));
  EXPECT_EQ(t("&Next >"), "Los >");
  EXPECT_EQ(t("< &Back"), "< &Zurück");
  EXPECT_EQ(t("Untranslated"), "Untranslated");
  EXPECT_EQ(t(""), "");
}

TEST(LibraryCatalogs, ShipEveryTextInEveryLanguageWithItsAccessKey) {
  PoFile tmpl;
  for (std::string_view lang : libraryLanguages()) {
    auto c = libraryCatalog(lang);
    ASSERT_NE(c, nullptr) << lang;
    for (std::string_view id : {"< &Back", "&Next >", "Cancel", "&Finish", "General", "&Undo"}) {
      const std::string* s = c->find("", id);
      ASSERT_NE(s, nullptr) << lang << ": " << id;
      EXPECT_EQ(s->find('&') != std::string::npos, id.find('&') != std::string_view::npos)
          << lang << ": " << id << " -> " << *s;
    }
  }
  EXPECT_EQ(libraryCatalog("xx"), nullptr);
}

}  // namespace
}  // namespace tramvel::i18n
