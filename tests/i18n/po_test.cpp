/*
 * Checks parsePo() and formatPo(): what a parsed entry holds, that formatting and parsing again
 * lose nothing that is compared here, and that malformed text raises a PoError. The error cases
 * are a table of text, line and message part, so a new one needs just another row.
 */
#include "tramvel/i18n/po.h"

#include <gtest/gtest.h>

namespace tramvel::i18n {
namespace {

TEST(Po, ReadsEntriesWithTheirCommentsContextsAndContinuedStrings) {
  PoFile f = parsePo(R"(# header comment
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

# a translator's note
#. lblFolder.Caption
#: setup.form.json:12 setup.form.json:40
#, fuzzy, c-format
msgctxt "lblFolder.Caption"
msgid "Install "
"&folder:"
msgstr "Installations&ordner:"

#~ msgid "Gone"
#~ msgstr "Weg"
)",
                     "de.po");
  // The header, the folder text and the obsolete message each make an entry; the parser keeps
  // obsolete ones and marks them.
  ASSERT_EQ(f.entries.size(), 3u);
  ASSERT_NE(f.header(), nullptr);
  // In the raw string \n is a backslash and an n; the parser turns the pair into a real newline.
  EXPECT_EQ(f.header()->str, "Content-Type: text/plain; charset=UTF-8\n");
  const PoEntry& e = f.entries[1];
  EXPECT_EQ(e.context, "lblFolder.Caption");
  // Continued strings are joined with nothing between them; the space comes from "Install "
  // itself.
  EXPECT_EQ(e.id, "Install &folder:");
  EXPECT_EQ(e.str, "Installations&ordner:");
  EXPECT_EQ(e.translatorComments, std::vector<std::string>{"a translator's note"});
  EXPECT_EQ(e.extractedComments, std::vector<std::string>{"lblFolder.Caption"});
  EXPECT_EQ(e.references, (std::vector<std::string>{"setup.form.json:12", "setup.form.json:40"}));
  EXPECT_TRUE(e.fuzzy());
  EXPECT_EQ(e.line, 11u);
  EXPECT_TRUE(f.entries[2].obsolete);
  EXPECT_EQ(f.entries[2].str, "Weg");
}

TEST(Po, FormatThenParseGivesTheSameEntries) {
  PoFile f;
  PoEntry e;
  e.context = "txt.Caption";
  e.id = "two\nlines \"quoted\" \\ and\ta tab";
  e.str = "zwei\nZeilen";
  e.references = {"a.form.json:3"};
  e.extractedComments = {"note"};
  f.entries.push_back(e);
  PoEntry plain;
  plain.id = "x";
  plain.obsolete = true;
  f.entries.push_back(plain);
  std::string text = formatPo(f);
  PoFile again = parsePo(text, "x.po");
  ASSERT_EQ(again.entries.size(), 2u);
  EXPECT_EQ(again.entries[0].id, e.id);
  EXPECT_EQ(again.entries[0].str, e.str);
  EXPECT_EQ(again.entries[0].context, e.context);
  EXPECT_EQ(again.entries[0].references, e.references);
  EXPECT_TRUE(again.entries[1].obsolete);
  // Formatting the parsed result gives identical text, so rewriting an unchanged file makes no
  // difference to it.
  EXPECT_EQ(formatPo(again), text);
}

TEST(Po, PluralMessagesKeepTheirFirstForm) {
  PoFile f = parsePo(
      "msgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"Datei\"\nmsgstr[1] \"Dateien\"\n",
      "p.po");
  ASSERT_EQ(f.entries.size(), 1u);
  EXPECT_EQ(f.entries[0].str, "Datei");
}

struct BadPo {
  const char* text;
  // Counted from 1; 0 stands for an error that concerns the text as a whole.
  unsigned line;
  const char* message;
};

class PoRefuses : public ::testing::TestWithParam<BadPo> {};

TEST_P(PoRefuses, WithFileAndLine) {
  try {
    parsePo(GetParam().text, "bad.po");
    FAIL() << "accepted";
  } catch (const PoError& e) {
    EXPECT_EQ(e.line(), GetParam().line);
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    // rfind() with position 0 tests for a prefix: the message must open with the file name.
    EXPECT_EQ(std::string(e.what()).rfind("bad.po:", 0), 0u) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PoRefuses,
    ::testing::Values(BadPo{"msgid \"a\"\n", 2, "no msgstr"},
                      BadPo{"msgid \"a\"\nmsgstr \"b\nx\"\n", 2, "quoted"},
                      BadPo{"msgid \"a\"\nmsgstr \"b\\q\"\n", 2, "unknown escape"},
                      BadPo{"msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n", 3, "msgstr out of place"},
                      BadPo{"\"stray\"\n", 1, "without a keyword"},
                      BadPo{"msgfoo \"a\"\n", 1, "unknown keyword"},
                      BadPo{"msgid \"\xff\"\nmsgstr \"\"\n", 0, "not UTF-8"}));

}  // namespace
}  // namespace tramvel::i18n
