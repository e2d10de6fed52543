/*
 * Checks text lookup on three levels: a single Catalog keyed by context and text, a Translator
 * that chains catalogs, and the ready-made catalogs from libraryCatalog(). The tests of the
 * ready-made catalogs loop over libraryLanguages(), so a language added there is checked without a
 * change here. The last test collects texts from the source files under TRAMVEL_SOURCE_DIR and
 * holds them against both po/tramvel.pot and the catalogs, so it needs the source tree when it
 * runs.
 */
#include "tramvel/i18n/catalog.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tramvel/i18n/library.h"
#include "tramvel/i18n/po.h"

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
  // "Only" has a single translation on record, so an unknown or empty context still gets it.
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
  // find() answers null, not an empty string, for a text without a usable translation: "b" is
  // fuzzy, "c" is empty and "d" is obsolete.
  EXPECT_NE(c.find("", "a"), nullptr);
  EXPECT_EQ(c.find("", "b"), nullptr);
  EXPECT_EQ(c.find("", "c"), nullptr);
  EXPECT_EQ(c.find("", "d"), nullptr);
}

TEST(Translator, FallsBackPerTextAlongItsCatalogsAndThenToTheTextItself) {
  auto form = std::make_shared<Catalog>();
  form->add("", "&Next >", "Los >");
  Translator t;
  // Catalogs are asked in the order they are appended: the form's own "Los >" wins for "&Next >",
  // while "< &Back", which the form lacks, comes from the German library catalog.
  t.append(form);
  t.append(libraryCatalog("de"));
  EXPECT_EQ(t("&Next >"), "Los >");
  EXPECT_EQ(t("< &Back"), "< &Zurück");
  EXPECT_EQ(t("Untranslated"), "Untranslated");
  // An empty msgid is the header entry of a PO file, so the empty text must come back empty and
  // not as header fields.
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
      // Compares presence in both directions: "Cancel" has no mark, so its translation may not
      // gain one. The marked letter itself may differ by language.
      EXPECT_EQ(s->find('&') != std::string::npos, id.find('&') != std::string_view::npos)
          << lang << ": " << id << " -> " << *s;
    }
  }
  EXPECT_EQ(libraryCatalog("xx"), nullptr);
}

// The letter after the one '&' that marks an access key, as a UTF-8 sequence in lower case
// for ASCII; empty when there is none or more than one.
std::string accessKey(std::string_view text) {
  std::string key;
  int marks = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') continue;
    // A doubled "&&" shows a literal ampersand, so both characters are passed over and no mark is
    // counted.
    if (i + 1 < text.size() && text[i + 1] == '&') {
      ++i;
      continue;
    }
    ++marks;
    size_t n = 1;
    // Takes in the UTF-8 continuation bytes (10xxxxxx) after the lead byte: for "&Über" the key is
    // the two bytes C3 9C, not half a letter.
    while (i + 1 + n < text.size() && (static_cast<unsigned char>(text[i + 1 + n]) & 0xC0) == 0x80)
      ++n;
    key = std::string(text.substr(i + 1, n));
    if (key.size() == 1)
      key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
  }
  return marks == 1 ? key : std::string();
}

// Texts that stand in one window (or one open menu) at once: a key of each must stay unique
// there in every language, or Alt+key reaches only one of them.
const std::vector<std::vector<std::string_view>> kWindows = {
    {"< &Back", "&Next >", "&Finish"},
    {"&File", "&Edit"},
    {"&Save", "Save &As...", "&Close"},
    {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "&Delete", "Bring to &Front", "Send to &Back",
     "Pr&operties..."},
    {"&Font:", "&Size:", "&Bold", "&Italic", "&Underline", "S&trikeout"},
    {"&With Picture", "N&o Picture", "&Enabled", "&Visible", "Enable&d", "Vi&sible", "&Apply"},
    {"&Save", "&Don't Save", "&Cancel"},
    {"&File", "&Edit", "C&lear"},
};

TEST(LibraryCatalogs, AccessKeysStayOneAMessageAndUniqueInEachWindow) {
  for (const auto& window : kWindows) {
    std::set<std::string> english;
    // The English texts are checked too, because they are what shows when no catalog translates
    // them.
    for (std::string_view id : window) EXPECT_TRUE(english.insert(accessKey(id)).second) << id;
  }
  for (std::string_view lang : libraryLanguages()) {
    auto c = libraryCatalog(lang);
    ASSERT_NE(c, nullptr);
    for (const auto& window : kWindows) {
      std::map<std::string, std::string_view> taken;
      for (std::string_view id : window) {
        const std::string* s = c->find("", id);
        ASSERT_NE(s, nullptr) << lang << ": " << id;
        std::string key = accessKey(*s);
        EXPECT_FALSE(key.empty()) << lang << ": " << *s << " needs one access key";
        // emplace() keeps the earlier holder when the key is taken, so at->second names the text
        // that this one clashes with.
        auto [at, fresh] = taken.emplace(key, id);
        EXPECT_TRUE(fresh) << lang << ": \"" << *s << "\" takes the key of \"" << at->second
                           << "\"'s translation";
      }
    }
  }
}

// The texts that the library's windows pass through uiText() or i18n::tr(), read from their
// sources, so that a text added to the design view cannot go out untranslated.
std::set<std::string> textsOfTheSources() {
  namespace fs = std::filesystem;
  // Matches a call whose sole argument is one string literal; group 1 is the literal's inside with
  // its escapes still in place.
  static const std::regex call(R"re((?:uiText|i18n::tr)\("((?:[^"\\]|\\.)*)"\))re");
  std::set<std::string> texts;
  for (const char* folder : {"tramvel/designer", "tramvel/qtapp", "tramvel/qt"}) {
    for (const auto& f : fs::directory_iterator(fs::path(TRAMVEL_SOURCE_DIR) / folder)) {
      if (f.path().extension() != ".cpp" && f.path().extension() != ".h") continue;
      std::ifstream in(f.path());
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
        std::string id;
        const std::string raw = (*m)[1];
        // Drops a backslash and keeps the character after it, so \" becomes a plain quote. The
        // pattern pairs each backslash with a following character, so ++i stays inside raw.
        for (size_t i = 0; i < raw.size(); ++i) id += raw[i] == '\\' ? raw[++i] : raw[i];
        texts.insert(id);
      }
    }
  }
  return texts;
}

TEST(LibraryCatalogs, TranslateEveryTextTheLibrarysWindowsShow) {
  std::set<std::string> texts = textsOfTheSources();
  // Guards against a scan that finds nothing, for instance after uiText() is renamed: the loops
  // below would then pass without checking a text.
  ASSERT_TRUE(texts.count("&File")) << "the design view's menus are read from its source";
  std::ifstream in(std::filesystem::path(TRAMVEL_SOURCE_DIR) / "po" / "tramvel.pot");
  std::string pot((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PoFile tmpl = parsePo(pot, "tramvel.pot");
  std::set<std::string> inTemplate;
  for (const PoEntry& e : tmpl.entries) inTemplate.insert(e.id);
  for (const std::string& id : texts) {
    EXPECT_TRUE(inTemplate.count(id)) << "po/tramvel.pot lacks \"" << id << "\"";
    for (std::string_view lang : libraryLanguages()) {
      const std::string* s = libraryCatalog(lang)->find("", id);
      EXPECT_TRUE(s && !s->empty()) << lang << " does not translate \"" << id << "\"";
      // Qt fills %1, %2, ... in: a translation keeps every one of them.
      for (char n = '1'; n <= '9'; ++n) {
        std::string arg = {'%', n};
        if (s) {
          // A placeholder may be neither lost nor added, but its position is free: "%1 of %2" may
          // become "%2: %1".
          EXPECT_EQ(id.find(arg) != std::string::npos, s->find(arg) != std::string::npos)
              << lang << ": \"" << *s << "\" and " << arg;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tramvel::i18n
