// tramvel strings and check's translation warnings, on a copy of the sample and its catalogs.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/cli/run_tramvel.h"
#include "tramvel/i18n/po.h"

namespace {

namespace fs = std::filesystem;
using tramvel::testing::slurp;

// Checks how a form's texts are gathered into a gettext template, merged into its catalogs,
// checked for gaps and clashing access keys, and shown translated by play and run. Each test has
// its own copy of the sample with catalogs, images and code, so it can spoil a caption or a
// translation through replace and run the program again. The catalogs lie in po/setup beside the
// form. Results are mostly searched as text; where the fields of an entry matter, they are read
// with the PO parser.
class Strings : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp creates the folder and writes its unique name over the six X's in place, so it needs
    // a writable string and not a constant.
    std::string tmpl = (fs::temp_directory_path() / "tramvel-strings-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    fs::copy_file(fs::path(TRAMVEL_EXAMPLES) / "setup.form.json", dir / "setup.form.json");
    fs::copy(fs::path(TRAMVEL_EXAMPLES) / "po", dir / "po", fs::copy_options::recursive);
    fs::copy(fs::path(TRAMVEL_EXAMPLES) / "images", dir / "images", fs::copy_options::recursive);
    // copy_file throws on a missing source, so the code is copied only when the sample has some.
    if (fs::exists(fs::path(TRAMVEL_EXAMPLES) / "setup.lua"))
      fs::copy_file(fs::path(TRAMVEL_EXAMPLES) / "setup.lua", dir / "setup.lua");
  }
  void TearDown() override { fs::remove_all(dir); }
  tramvel::testing::Run tramvel(std::vector<std::string> args) {
    return tramvel::testing::runIn(dir, TRAMVEL_BIN, std::move(args));
  }
  // Changes only the first match. A text that is not found fails the test, so a reworded sample
  // cannot leave the file untouched unnoticed. ASSERT_NE returns from this helper alone; the
  // calling test goes on.
  void replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::string s = slurp(file);
    auto at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
    // The stream empties the file on opening, so the text must have been read before. Binary mode
    // leaves line ends as they are.
    std::ofstream(file, std::ios::binary) << s;
  }
  fs::path dir;
};

TEST_F(Strings, TheTemplateHoldsEveryShownTextWithItsContextAndPlace) {
  auto r = tramvel({"strings", "setup.form.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto pot = tramvel::i18n::parsePo(r.out, "out.pot");
  // Looks for context and text together, because the same text may belong to several controls. The
  // pointer leads into pot and holds only as long as pot does.
  auto find = [&](const std::string& ctx, const std::string& id) -> const tramvel::i18n::PoEntry* {
    for (const auto& e : pot.entries)
      if (e.context == ctx && e.id == id) return &e;
    return nullptr;
  };
  const auto* folder = find("lblFolder.Caption", "Install &folder:");
  // ASSERT rather than EXPECT, because the following lines read through the pointer.
  ASSERT_NE(folder, nullptr);
  ASSERT_EQ(folder->references.size(), 1u);
  // rfind from position 0 equals 0 only when the string starts with the prefix; the line number
  // after the colon is left open.
  EXPECT_EQ(folder->references[0].rfind("setup.form.json:", 0), 0u);
  EXPECT_NE(find("WizardControl1.NextButtonCaption", "&Next >"), nullptr);
  EXPECT_NE(find("frmSetup.Caption", "Tramvel Setup"), nullptr);
  // Each list item is a message of its own; a text box's text is what the user types.
  EXPECT_NE(find("cboSetupType.List", "Compact"), nullptr);
  for (const auto& e : pot.entries) EXPECT_NE(e.context, "txtFolder.Text");
  // The same bytes with -o, into a file.
  ASSERT_EQ(tramvel({"strings", "setup.form.json", "-o", "x.pot"}).status, 0);
  EXPECT_EQ(slurp(dir / "x.pot"), r.out);
}

TEST_F(Strings, TheSampleIsTranslatedWholeAndCheckFindsNothing) {
  // With --strict a single warning would give status 1, so 0 and an empty stdout mean that there
  // was none.
  auto r = tramvel({"check", "--strict", "setup.form.json"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(Strings, ACaptionChangedMakesItsTranslationStaleAndUpdateKeepsItFuzzy) {
  // Moving the access key by one letter already makes another message. One edit therefore gives
  // two warnings: the new text has no translation, and the old translation has no text.
  replace(dir / "setup.form.json", "\"Install &folder:\"", "\"Install f&older:\"");
  auto r = tramvel({"check", "setup.form.json"});
  // Warnings alone leave the status at 0; the same form under --strict gives 1 below.
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("setup.form.json:"), std::string::npos);
  EXPECT_NE(r.out.find(": warning: lblFolder.Caption: \"Install f&older:\" has no translation in "
                       "po/setup/de.po\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(": warning: lblFolder.Caption: \"Install &folder:\" is no longer in the "
                       "form (a stale translation)\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(tramvel({"check", "--strict", "setup.form.json"}).status, 1);

  auto u = tramvel({"strings", "setup.form.json", "--update"});
  ASSERT_EQ(u.status, 0) << u.err;
  // The new caption takes over the old one's German text as a fuzzy guess. That makes 24 + 1 = 25
  // messages with none untranslated, and as the old entry was reused, none obsolete.
  EXPECT_NE(
      u.out.find("updated: po/setup/de.po: 24 translated, 1 fuzzy, 0 untranslated, 0 obsolete\n"),
      std::string::npos)
      << u.out;
  auto de = tramvel::i18n::readPo(dir / "po/setup/de.po");
  // Without this flag the test would pass even if the loop met no entry with the new text.
  bool found = false;
  for (const auto& e : de.entries)
    if (e.id == "Install f&older:") {
      found = true;
      EXPECT_TRUE(e.fuzzy());
      EXPECT_EQ(e.str, "Installations&ordner:");
    }
  EXPECT_TRUE(found);
  EXPECT_TRUE(fs::exists(dir / "po/setup/setup.pot"));
}

TEST_F(Strings, ARemovedControlsTranslationIsKeptObsolete) {
  // The control stays and only its caption is emptied. An empty text gives no message, so the
  // translation loses its source.
  replace(dir / "setup.form.json", "\"Components\"", "\"\"");
  auto u = tramvel({"strings", "setup.form.json", "--update"});
  ASSERT_EQ(u.status, 0) << u.err;
  std::string fr = slurp(dir / "po/setup/fr.po");
  // In a PO file #~ marks an obsolete entry. Context, text and translation must all survive, so
  // the translator's work is still there if the caption returns.
  EXPECT_NE(fr.find("#~ msgctxt \"fraComponents.Caption\"\n#~ msgid \"Components\"\n#~ msgstr "
                    "\"Composants\"\n"),
            std::string::npos)
      << fr;
}

TEST_F(Strings, TwoControlsOfOnePaneWithOneAccessKeyAreWarnedAbout) {
  // The clash exists only in the German catalog, so the keys have to be compared in the translated
  // texts. The capital D is reported as d, since access keys ignore case.
  replace(dir / "po/setup/de.po", "\"&Beispiele\"", "\"&Dokumente\"");
  auto r = tramvel({"check", "setup.form.json"});
  EXPECT_NE(r.out.find(": warning: chkExamples.Caption: access key \"d\" is also chkDocs's on "
                       "WizardPane2\n"),
            std::string::npos)
      << r.out;
  // A wizard button shares every pane's window.
  replace(dir / "po/setup/de.po", "\"&Dokumente\"", "\"&Weitere Beispiele\"");
  // The German Next button reads "&Weiter >", so it and "&Weitere Beispiele" both claim w.
  r = tramvel({"check", "setup.form.json"});
  EXPECT_NE(r.out.find(": warning: WizardControl1.NextButtonCaption: access key \"w\" is also "
                       "chkExamples's on WizardPane2\n"),
            std::string::npos)
      << r.out;
}

TEST_F(Strings, ABrokenCatalogIsRefusedByUpdateAndChangesNothing) {
  std::string before = slurp(dir / "po/setup/fr.po");
  // A msgid without its msgstr is not a complete entry, so this catalog no longer parses.
  std::ofstream(dir / "po/setup/de.po", std::ios::app) << "msgid \"dangling\"\n";
  auto u = tramvel({"strings", "setup.form.json", "--update"});
  EXPECT_EQ(u.status, 1);
  EXPECT_NE(u.err.find("po/setup/de.po:"), std::string::npos) << u.err;
  // fr.po itself is in order. That it stays the same shows that one unreadable catalog keeps
  // update from writing the others.
  EXPECT_EQ(slurp(dir / "po/setup/fr.po"), before);
}

// play shows what a user reads in a language only when asked: a flow's expectations hold
// whatever the machine's environment, and values and saves stay the form's own.
TEST_F(Strings, PlayShowsTranslatedCaptionsOnlyWithLocale) {
  const std::vector<std::string> actions = {"next", "dump", "get:lblFolder.Caption",
                                            "save:out.form.json"};
  // Puts the options before the fixed actions and lays env over the test's own environment, so the
  // two calls differ only in these.
  auto with = [&](std::vector<std::string> options, std::map<std::string, std::string> env) {
    std::vector<std::string> args = {"play", "setup.form.json"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), actions.begin(), actions.end());
    auto r = tramvel::testing::runIn(dir, TRAMVEL_BIN, args, env);
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  };
  // The environment asks for German but no --locale is given, so dump still shows the form's own
  // captions.
  auto plain = with({}, {{"LANGUAGE", "de"}, {"LANG", "de_DE.UTF-8"}});
  EXPECT_NE(plain.out.find("lblFolder visible=True shown=True"), std::string::npos);
  EXPECT_NE(plain.out.find("caption=\"Install &folder:\""), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("cmdNext caption=\"&Next >\""), std::string::npos);
  // Both calls save under the same name, so the first result has to be read before the second call
  // overwrites it.
  std::string untranslatedSave = slurp(dir / "out.form.json");

  // The reverse case: LANGUAGE is left out and LANG is C, so the German can come only from the
  // option.
  auto german = with({"--locale", "de"}, {{"LANGUAGE", ""}, {"LANG", "C"}});
  EXPECT_NE(german.out.find("caption=\"Installations&ordner:\""), std::string::npos) << german.out;
  EXPECT_NE(german.out.find("cmdNext caption=\"&Weiter >\""), std::string::npos);
  // get gives the property's value, which stays the form's own, while dump shows the caption as
  // the user reads it.
  EXPECT_NE(german.out.find("lblFolder.Caption = \"Install &folder:\""), std::string::npos);
  EXPECT_EQ(slurp(dir / "out.form.json"), untranslatedSave);
  // The locale picks a catalog by its file name, as de picks de.po; a value with path parts is
  // refused as a usage error.
  EXPECT_EQ(tramvel({"play", "setup.form.json", "--locale", "de/../x"}).status, 2);
}

// The form's code marks its texts with _(): they go into the template with their place, and a
// run in the user's language gives them translated, also to the person at a terminal.
TEST_F(Strings, TheCodesMarkedTextsAreExtractedAndSpokenInTheUsersLanguage) {
  auto pot = tramvel({"strings", "setup.form.json"});
  ASSERT_EQ(pot.status, 0) << pot.err;
  // In a PO file #: gives the place of a text. Only the file name is checked, so the Lua code may
  // gain or lose lines.
  EXPECT_NE(pot.out.find("#: setup.lua:"), std::string::npos);
  EXPECT_NE(pot.out.find("msgid \"The folder must not be empty\""), std::string::npos);

  // Provokes the same refusal in the given environment and returns stderr. The status must be 6 in
  // any language, so scripts can rely on it.
  auto refused = [&](std::map<std::string, std::string> env) {
    auto r = tramvel::testing::runIn(
        dir, TRAMVEL_BIN, {"run", "setup.form.json", "--headless", "--set", "txtFolder.Text=\"\""},
        env);
    EXPECT_EQ(r.status, 6) << r.err;
    return r.err;
  };
  // runIn leaves out a variable given as empty, so a LANGUAGE set on the developer's machine does
  // not reach the program.
  EXPECT_EQ(refused({{"LANGUAGE", ""}, {"LANG", "C.UTF-8"}}),
            "WizardPane2: The folder must not be empty\n");
  // Unlike play, run follows the environment without being given --locale.
  EXPECT_EQ(refused({{"LANGUAGE", "de"}, {"LANG", "de_DE.UTF-8"}}),
            "WizardPane2: Der Ordner darf nicht leer sein\n");

  // play speaks it only when asked; the summary that the code writes reads as the user's.
  std::vector<std::string> steps = {"next", "next", "get:lblSummary.Caption"};
  auto args = [&](std::vector<std::string> options) {
    std::vector<std::string> a = {"play", "setup.form.json"};
    a.insert(a.end(), options.begin(), options.end());
    a.insert(a.end(), steps.begin(), steps.end());
    return a;
  };
  // The sample's folder is not empty, so both steps pass and the summary is filled in. It stays
  // English although LANGUAGE asks for German.
  auto plain = tramvel::testing::runIn(dir, TRAMVEL_BIN, args({}), {{"LANGUAGE", "de"}});
  EXPECT_NE(plain.out.find("\"Components: Program files, Documentation\\nSetup type: Typical"),
            std::string::npos)
      << plain.out;
  auto french = tramvel(
      {"play", "setup.form.json", "--locale", "fr", "next", "next", "get:lblSummary.Caption"});
  // The labels and the component names must both be French. The doubled backslash matches the two
  // characters that get prints for a line break.
  EXPECT_NE(french.out.find(
                "\"Composants : Fichiers du programme, Documentation\\nType d'installation : "),
            std::string::npos)
      << french.out;
}

TEST_F(Strings, UsageErrors) {
  // A wrong command line gives 2, a form that cannot be read gives 1. --update and -o each say
  // where the result goes, so they exclude each other.
  EXPECT_EQ(tramvel({"strings"}).status, 2);
  EXPECT_EQ(tramvel({"strings", "setup.form.json", "--bogus"}).status, 2);
  EXPECT_EQ(tramvel({"strings", "setup.form.json", "--update", "-o", "x.pot"}).status, 2);
  EXPECT_EQ(tramvel({"strings", "missing.form.json"}).status, 1);
}

}  // namespace
