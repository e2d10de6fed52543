// The tramvel command as users' scripts run it: new, check and play, their exact output
// lines and exit statuses.

#include <gtest/gtest.h>

#include "tests/cli/run_tramvel.h"
#include "tests/support/test_images.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Runs the built program as a child process in a fresh temporary folder and compares its stdout
// lines, its stderr and its exit status. A test usually creates or copies a form there, then runs
// further commands on it, so the files in the folder carry state from one run to the next and the
// order of the runs matters. The statuses checked are 0 for success, 1 for a form that cannot be
// read or created, 2 for a usage error and 4 for a save that failed during play. An action that
// fails while playing prints an error line on stdout instead of stopping the run.
extern char** environ;

namespace {

namespace fs = std::filesystem;

using Result = tramvel::testing::Run;
using tramvel::testing::slurp;

// GoogleTest builds a new fixture for each test, so no two tests share a folder and the same file
// names can be used again in each.
class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place with a unique suffix, so it needs a writable buffer;
    // tmpl is a named string for that reason.
    std::string tmpl = (fs::temp_directory_path() / "tramvel-cli-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
  }
  // Runs after a fatal assertion in the test body too, so a failed test leaves no folder behind.
  void TearDown() override { fs::remove_all(dir); }

  // Runs the built binary in the test's folder, with stdout and stderr kept apart.
  Result tramvel(std::vector<std::string> args) {
    return tramvel::testing::runIn(dir, TRAMVEL_BIN, std::move(args));
  }

  // A new form of three panes.
  void newForm(const std::string& name = "w.form.json") {
    Result r = tramvel({"new", name});
    // A fatal assertion in a helper returns from the helper alone: the test is marked as failed,
    // but its body goes on after newForm().
    ASSERT_EQ(r.status, 0) << r.err;
  }

  // File names in a command line are relative to this folder, because the program runs there. The
  // test process itself runs elsewhere and must write dir / name.
  fs::path dir;
};

// What play prints before the first action when a form opens on pane 1. The opening is a change
// from pane 1 to pane 1, and no Validate comes before it. With --design these lines do not appear.
const std::vector<std::string> kOpening = {
    "WizardControl1.BeforePaneChange(OldPane=1, NewPane=1, Cancel=False)",
    "WizardPane1.Reposition()",
    "WizardControl1.AfterPaneChange(NewPane=1)",
};

// Puts the opening lines before the lines a test expects from its own actions, so that the whole
// output can be compared at once.
std::vector<std::string> opening(std::vector<std::string> more) {
  std::vector<std::string> all = kOpening;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

TEST_F(Cli, NewThenCheckThenPlay) {
  Result made = tramvel({"new", "w.form.json"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.out, "");
  Result checked = tramvel({"check", "w.form.json"});
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(checked.out, "");

  // The dump shows the result of the move to pane 2. It was drawn at top 585 but is now at 285,
  // the top of the pane area: the control's top of 120 plus 165 within it. In the same way left is
  // 120 + 2235 = 2355. Pane 3 has not been shown and keeps its drawn top of 885.
  Result played =
      tramvel({"play", "w.form.json", "next", "get:WizardControl1.CurrentPaneIndex", "dump"});
  EXPECT_EQ(played.status, 0) << played.err;
  EXPECT_EQ(played.err, "");
  EXPECT_EQ(played.lines(),
            opening({
                "WizardPane1.Validate(Cancel=False)",
                "WizardControl1.BeforePaneChange(OldPane=1, NewPane=2, Cancel=False)",
                "WizardPane2.Reposition()",
                "WizardControl1.AfterPaneChange(NewPane=2)",
                "WizardControl1.CurrentPaneIndex = 2",
                "WizardControl1 visible=True left=120 top=120 width=6540 height=4485",
                "WizardControl1.Image1 visible=True stretch=True left=165 top=165 width=1800 "
                "height=3420 picture=Nothing",
                "WizardControl1.Label1 visible=False left=2235 top=165 width=4110 height=3420",
                "WizardControl1.Line1[0] visible=True",
                "WizardControl1.Line1[1] visible=True",
                "WizardControl1.lineBorder[0] visible=False",
                "WizardControl1.lineBorder[1] visible=False",
                "WizardControl1.lineBorder[2] visible=False",
                "WizardControl1.lineBorder[3] visible=False",
                "WizardControl1.cmdBack caption=\"< &Back\" enabled=True visible=True focus=False",
                "WizardControl1.cmdNext caption=\"&Next >\" enabled=True visible=True focus=True",
                "WizardControl1.cmdCancel caption=\"Cancel\" enabled=True visible=True focus=False",
                "WizardPane1 visible=False left=2355 top=285 width=4110 height=3420",
                "WizardPane1.Label1 visible=True left=0 top=0 width=4108 height=3418",
                "WizardPane2 visible=True left=2355 top=285 width=4110 height=3420",
                "WizardPane2.Label1 visible=True left=0 top=0 width=4108 height=3418",
                "WizardPane3 visible=False left=2355 top=885 width=4110 height=3420",
                "WizardPane3.Label1 visible=True left=0 top=0 width=4108 height=3418",
            }));
}

// Panes are drawn 300 lower one after another, starting at 285, so pane 5 has its top at 285 + 4 *
// 300 = 1485. The last pane is the finish pane, and the first has its Back button disabled.
TEST_F(Cli, NewDrawsPanesCascadedOverThePaneAreaAndNumbersThem) {
  ASSERT_EQ(tramvel({"new", "five.form.json", "--panes", "5"}).status, 0);
  Result r = tramvel({"play", "five.form.json", "--design", "get:WizardPane5.PaneIndex",
                      "get:WizardPane5.Left", "get:WizardPane5.Top", "get:WizardPane5.Caption",
                      "get:WizardPane1.BackButtonEnabled", "get:WizardPane2.BackButtonPaneIndex",
                      "get:WizardPane1.Top", "get:WizardPane2.Top", "get:WizardPane4.IsFinishPane",
                      "get:WizardPane5.IsFinishPane"});
  EXPECT_EQ(r.status, 0) << r.err;
  // At design time nothing moves when the form opens.
  EXPECT_EQ(
      r.lines(),
      (std::vector<std::string>{
          "WizardPane5.PaneIndex = 5", "WizardPane5.Left = 2355", "WizardPane5.Top = 1485",
          "WizardPane5.Caption = \"WizardPane5\"", "WizardPane1.BackButtonEnabled = False",
          "WizardPane2.BackButtonPaneIndex = 1", "WizardPane1.Top = 285", "WizardPane2.Top = 585",
          "WizardPane4.IsFinishPane = False", "WizardPane5.IsFinishPane = True"}));
  // The count may be joined to the option with an equals sign as well as given as the next
  // argument. Zero is a valid count, and a form without panes still passes check.
  ASSERT_EQ(tramvel({"new", "none.form.json", "--panes=0"}).status, 0);
  EXPECT_EQ(tramvel({"check", "none.form.json"}).status, 0);
}

TEST_F(Cli, ANewFormRunsToFinish) {
  // With one pane the form opens on its finish pane, so three clicks on Next give three
  // FinishClick events. With three panes the first two clicks move to pane 3 and the third
  // finishes, which gives one.
  for (const char* panes : {"1", "3"}) {
    SCOPED_TRACE(panes);
    // The second round writes to the same name as the first, so --force is needed.
    ASSERT_EQ(tramvel({"new", "--force", "w.form.json", "--panes", panes}).status, 0);
    Result r = tramvel({"play", "w.form.json", "--strict", "next", "next", "next"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.lines().back(), "WizardControl1.FinishClick()");
    size_t finishes = 0;
    for (const std::string& l : r.lines()) finishes += l == "WizardControl1.FinishClick()";
    // The conversion to std::string makes this a comparison of text; two const char pointers would
    // be compared by address.
    EXPECT_EQ(finishes, panes == std::string("1") ? 3u : 1u);
  }
}

TEST_F(Cli, NewDoesNotReplaceAFileUnlessForced) {
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the program starts. It is not a form either, which shows that --force replaces a file whatever
  // it holds.
  std::ofstream(dir / "w.form.json") << "keep me";
  Result r = tramvel({"new", "w.form.json"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tramvel new: w.form.json: file exists; use --force to replace it\n");
  EXPECT_EQ(slurp(dir / "w.form.json"), "keep me");
  EXPECT_EQ(tramvel({"new", "--force", "w.form.json", "--panes", "1"}).status, 0);
  EXPECT_EQ(tramvel({"check", "w.form.json"}).status, 0);
}

TEST_F(Cli, NewSaysWhyItCannotSave) {
  Result r = tramvel({"new", "missing/w.form.json"});
  EXPECT_EQ(r.status, 1);
  // rfind with position 0 can match at the start alone, so a result of 0 means "starts with". The
  // end of the message is left open because it gives the system's reason.
  EXPECT_EQ(
      r.err.rfind("tramvel new: cannot save missing/w.form.json: cannot create a file beside it: ",
                  0),
      0u)
      << r.err;
}

TEST_F(Cli, UsageErrorsExitWithTwoAndRunNothing) {
  // The play rows name a form that does not exist. Opening it would give status 1, so status 2
  // shows that the arguments are parsed before a file is touched. In the row with next and bogus,
  // the valid first action must not run either. The colour 0x123456789 has nine hex digits, more
  // than 32 bits hold.
  const std::vector<std::vector<std::string>> cases = {
      {"new"},
      {"new", "a.form.json", "--panes"},
      {"new", "a.form.json", "--panes", "-1"},
      {"new", "a.form.json", "--panes", "3x"},
      {"new", "a.form.json", "--bogus"},
      {"new", "a.form.json", "b.form.json"},
      {"check"},
      {"check", "a.form.json", "b.form.json"},
      {"play"},
      {"play", "missing.form.json", "--bogus"},
      {"play", "missing.form.json", "next", "bogus"},
      {"play", "missing.form.json", "next:x"},
      {"play", "missing.form.json", "dump:"},
      {"play", "missing.form.json", "set"},
      {"play", "missing.form.json", "set:WizardControl1.Style"},
      {"play", "missing.form.json", "set:WizardControl1.Style=Maybe"},
      {"play", "missing.form.json", "set:WizardControl1.Caption=\"open"},
      {"play", "missing.form.json", "set:WizardControl1.Caption=\"bad \\n escape\""},
      {"play", "missing.form.json", "set:WizardControl1.BackColor=0x123456789"},
      {"play", "missing.form.json", "set:WizardControl1.Style=1.5.2"},
      {"play", "missing.form.json", "get:WizardControl1"},
      {"play", "missing.form.json", "get:.Style"},
      {"play", "missing.form.json", "on:WizardControl1.BeforePaneChange"},
      {"play", "missing.form.json", "on:WizardControl1.BeforePaneChange:Cancel"},
      {"play", "missing.form.json", "once:WizardControl1.AfterPaneChange:bogus"},
      {"play", "missing.form.json", "save:"},
  };
  for (const auto& args : cases) {
    Result r = tramvel(args);
    // The joined command line is there to identify the row in a failure message.
    std::string cmd;
    for (const auto& a : args) cmd += a + " ";
    EXPECT_EQ(r.status, 2) << cmd << "\n" << r.err;
    EXPECT_EQ(r.out, "") << cmd;
    EXPECT_NE(r.err, "") << cmd;
  }
  Result r = tramvel({"play", "missing.form.json", "set:WizardControl1.Style=Maybe"});
  EXPECT_EQ(r.err.rfind("tramvel play: cannot parse action 'set:WizardControl1.Style=Maybe': ", 0),
            0u)
      << r.err;
}

// One wording for each usage error, whichever command meets it, and what the user typed comes
// back escaped: no byte of it reaches the terminal as a control or as half a character.
TEST_F(Cli, UsageErrorsSayTheSameThingOneWayAndEchoNothingRaw) {
  std::ofstream(dir / "bad.flow") << "frob\xff\x1b[1m\n";
  struct Case {
    std::vector<std::string> args;
    std::string first;  // the first line on stderr
  };
  // The inputs hold raw bytes, while the doubled backslashes in the expected text stand for the
  // escapes as printed. A hex escape in a C++ literal takes in as many hex digits as follow, so a
  // new row must not put a digit or a letter from a to f directly after one.
  const Case cases[] = {
      {{"check", "--\x1b[31m"}, "tramvel check: unknown option '--\\x1b[31m'"},
      {{"check", "a.form.json", "b\xff"}, "tramvel check: one form at a time ('b\\xff')"},
      {{"graph", "a.form.json", "b\xff"}, "tramvel graph: one form at a time ('b\\xff')"},
      {{"run", "--\x1b[31m"}, "tramvel run: unknown option '--\\x1b[31m'"},
      {{"run", "a.form.json", "b\xff"}, "tramvel run: one form at a time ('b\\xff')"},
      {{"run", "a.form.json", "--answers", "x\x1b"},
       "tramvel run: --answers takes json or shell, not 'x\\x1b'"},
      {{"new", "--\x1b[1m"}, "tramvel new: unknown option '--\\x1b[1m'"},
      {{"new", "a.form.json", "--panes", "\x1b[2J"},
       "tramvel new: --panes needs a number from 0 to 9999, not '\\x1b[2J'"},
      {{"edit", "a.form.json", "--\x1b[31mx"}, "tramvel edit: unknown option '--\\x1b[31mx'"},
      {{"edit", "a.form.json", "mo\x1b[31mve:a"},
       "tramvel edit: cannot parse operation 'mo\\x1b[31mve:a': unknown operation "
       "'mo\\x1b[31mve'"},
      {{"play", "a.form.json", "--\xc3"}, "tramvel play: unknown option '--\\xc3'"},
      {{"play", "a.form.json", "--script", "bad.flow"},
       "tramvel play: bad.flow:1: cannot parse action 'frob\\xff\\x1b[1m': unknown action "
       "'frob\\xff\\x1b[1m'"},
      {{"play", "a.form.json", "set:W.Caption=\xff"},
       "tramvel play: cannot parse action 'set:W.Caption=\\xff': '\\xff' is not a value (True, "
       "False, a number, 0x colour, \"text\", Nothing, empty, picture:PATH)"},
      {{"typelib", "x\x1b"}, "tramvel typelib: takes no argument ('x\\x1b')"},
  };
  for (const Case& c : cases) {
    Result r = tramvel(c.args);
    EXPECT_EQ(r.status, 2) << c.first;
    // Compares the first line and leaves any further lines free. If there is no newline, find
    // gives npos and substr returns the whole text.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.first);
    // Looks through the whole of stderr, not just the first line, for the raw bytes used in the
    // rows above.
    for (char ch : r.err) EXPECT_TRUE(ch != '\x1b' && ch != '\xff' && ch != '\xc3') << r.err;
  }
}

TEST_F(Cli, FilesThatAreNotFormsAreRefusedWithOne) {
  // The error position 2:13 counts from 1: on the second line the space is column 1, the quoted
  // key fills 2 to 10, then come the colon at 11, a space at 12 and the 7 at 13. Changing the
  // spacing here changes the expected message.
  std::ofstream(dir / "bad.form.json") << "{\"format\": \"tramvel-form\",\n \"version\": 7}";
  for (const char* cmd : {"check", "play"}) {
    Result r = tramvel({cmd, "bad.form.json", "next"});
    // check takes one form and nothing more, so the extra argument would end in a usage error with
    // status 2. It is run again without it.
    if (std::string(cmd) == "check") r = tramvel({cmd, "bad.form.json"});
    EXPECT_EQ(r.status, 1) << cmd;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("tramvel ") + cmd +
                         ": bad.form.json:2:13: unknown version 7; this build reads version 1\n");
  }
  Result missing = tramvel({"play", "missing.form.json"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "tramvel play: missing.form.json: cannot open: No such file or directory\n");
}

TEST_F(Cli, HandlersChangeArgumentsAndNestedMovesPrintFirst) {
  newForm();
  // A handler set with on: stays until off:, while once: serves a single event. The first makes
  // Next go from pane 1 to 3, and the printed line shows NewPane as the handler left it. Back then
  // goes from 3 to 2, and the handler's own assignment starts a second move; as it is already used
  // up, the inner AfterPaneChange does not start a third. Cancel=True in Validate stops the last
  // Next before BeforePaneChange. The final on: fails when it is registered, because OldPane
  // cannot be changed.
  Result r = tramvel({"play", "w.form.json", "on:WizardControl1.BeforePaneChange:NewPane=3", "next",
                      "off:WizardControl1.BeforePaneChange",
                      "once:WizardControl1.AfterPaneChange:set:WizardControl1.CurrentPaneIndex=2",
                      "back", "on:WizardPane2.Validate:Cancel=True", "next",
                      "on:WizardControl1.BeforePaneChange:OldPane=9"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines(),
            opening({
                "WizardPane1.Validate(Cancel=False)",
                "WizardControl1.BeforePaneChange(OldPane=1, NewPane=3, Cancel=False)",
                "WizardPane3.Reposition()",
                "WizardControl1.AfterPaneChange(NewPane=3)",
                "WizardControl1.BeforePaneChange(OldPane=3, NewPane=2, Cancel=False)",
                "WizardPane2.Reposition()",
                // The move made inside AfterPaneChange completes before it, from the pane
                // that is not yet stored as current.
                "WizardControl1.BeforePaneChange(OldPane=3, NewPane=2, Cancel=False)",
                "WizardPane2.Reposition()",
                "WizardControl1.AfterPaneChange(NewPane=2)",
                "WizardControl1.AfterPaneChange(NewPane=2)",
                "WizardPane2.Validate(Cancel=True)",
                "error 450 (play): OldPane is not a by-reference argument of BeforePaneChange",
            }));
}

TEST_F(Cli, FailedActionsPrintTheirErrorAndPlayGoesOn) {
  newForm();
  // These actions are well formed, so they pass the parser and fail when carried out: Style="x" is
  // a type mismatch here, while Style=Maybe is no value at all and is a usage error. Each failure
  // gives one line, with the source of the error in parentheses. The last get shows that the
  // refused PaneIndex=1 left pane 2 with its old index.
  Result r = tramvel({"play", "w.form.json", "set:WizardPane2.PaneIndex=1",
                      "get:WizardPane9.Caption", "click:WizardControl1.cmdHelp",
                      "get:WizardControl1.NoSuch", "set:WizardControl1.ClientLeft=1",
                      "set:WizardControl1.Style=\"x\"", "on:WizardControl1.Explode:Cancel=True",
                      "set:WizardControl1.Image=picture:nope.png", "get:WizardPane2.PaneIndex"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines(), opening({
                           "error 380 (WizardPane): PaneIndex must be unique",
                           "error 424 (play): No control named WizardPane9",
                           "error 424 (play): WizardControl1 has no widget named cmdHelp",
                           "error 438 (Tramvel): Object doesn't support this property or method",
                           "error 383 (Tramvel): Property is read-only",
                           "error 13 (Tramvel): Type mismatch",
                           "error 438 (play): WizardControl1 has no event named Explode",
                           "error 53 (formfile): nope.png: cannot open: No such file or directory",
                           "WizardPane2.PaneIndex = 2",
                       }));
}

TEST_F(Cli, ValuesPrintInTheirOwnForms) {
  newForm();
  auto gif = tramvel::testing::wholeGif(2, 3);
  // Binary mode and an explicit length keep the image bytes as they are, zero bytes included.
  std::ofstream(dir / "pic.gif", std::ios::binary)
      .write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));
  Result r = tramvel({"play", "w.form.json", "--notices",
                      "set:WizardControl1.NextButtonCaption=\"say \\\"hi\\\" \\\\ bye\"",
                      "get:WizardControl1.NextButtonCaption", "get:WizardControl1.BackColor",
                      "get:WizardControl1.ShowGroove", "get:WizardControl1.ClientLeft",
                      "get:WizardControl1.Font", "get:WizardControl1.Picture",
                      "set:WizardControl1.Image=picture:pic.gif", "get:WizardControl1.Image",
                      "set:WizardControl1.Image=empty", "get:WizardControl1.Image"});
  EXPECT_EQ(r.status, 0) << r.err;
  auto lines = r.lines();
  std::vector<std::string> expected = {
      "WizardControl1.BeforePaneChange(OldPane=1, NewPane=1, Cancel=False)",
      "WizardPane1.Reposition()",
      "WizardControl1.AfterPaneChange(NewPane=1)",
      "WizardControl1 notifies \"CurrentPaneIndex\"",
      "WizardControl1 notifies \"NextButtonCaption\"",
      "WizardControl1.NextButtonCaption = \"say \\\"hi\\\" \\\\ bye\"",
      "WizardControl1.BackColor = 0x8000000F",
      "WizardControl1.ShowGroove = True",
      "WizardControl1.ClientLeft = 2235",
      "WizardControl1.Font = Font(\"Sans Serif\", 9)",
      "WizardControl1.Picture = Nothing",
  };
  // The four further lines come from the image actions: a notice and a value after loading the
  // GIF, then a notice and a value after setting it to empty. The assertion is fatal because the
  // code below indexes into lines.
  ASSERT_EQ(lines.size(), expected.size() + 4) << r.out;
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]);
  EXPECT_EQ(lines[expected.size()], "WizardControl1 notifies \"Image\"");
  // The number inside Picture() for a loaded image is not fixed by the test; it must just differ
  // from the 0 of an empty picture.
  EXPECT_EQ(lines[expected.size() + 1].rfind("WizardControl1.Image = Picture(", 0), 0u);
  EXPECT_NE(lines[expected.size() + 1], "WizardControl1.Image = Picture(0)");
  EXPECT_EQ(lines.back(), "WizardControl1.Image = Picture(0)");
}

TEST_F(Cli, SaveWritesAFormThatLoadsAgain) {
  newForm();
  Result r = tramvel(
      {"play", "w.form.json", "set:WizardPane2.Caption=\"Options\"", "save:saved.form.json"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(tramvel({"check", "saved.form.json"}).out, "");
  Result again = tramvel({"play", "saved.form.json", "get:WizardPane2.Caption"});
  // The opening events print before the action, so the value is taken from the last line.
  EXPECT_EQ(again.lines().back(), "WizardPane2.Caption = \"Options\"");
  Result failed =
      tramvel({"play", "w.form.json", "save:missing/x.form.json", "get:WizardPane1.PaneIndex"});
  EXPECT_EQ(failed.status, 4);  // the form was not saved, whatever else ran
  auto lines = failed.lines();
  // Three opening lines, the error and the value of the last get make five. The error is therefore
  // at index 3, and the fifth line shows that play went on after the failed save.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(
      lines[3].rfind("error 75 (formfile): missing/x.form.json: cannot create a file beside it", 0),
      0u)
      << lines[3];
}

TEST_F(Cli, SavesWriteThroughLinksAndRefuseFifosAndFolders) {
  newForm("real.form.json");
  // The target is relative, and a symbolic link resolves it from the folder it lies in, so it
  // leads to the real form wherever the test process runs.
  fs::create_symlink("real.form.json", dir / "link.form.json");
  Result r = tramvel(
      {"play", "link.form.json", "set:WizardPane2.Caption=\"Linked\"", "save:link.form.json"});
  EXPECT_EQ(r.status, 0) << r.err;
  // is_symlink looks at the link itself. Writing a new file and renaming it over the link's name
  // would turn the link into a regular file and leave the real form unchanged.
  EXPECT_TRUE(fs::is_symlink(dir / "link.form.json"));
  EXPECT_NE(slurp(dir / "real.form.json").find("\"Linked\""), std::string::npos);
  EXPECT_EQ(tramvel({"new", "--force", "link.form.json", "--panes", "1"}).status, 0);
  EXPECT_TRUE(fs::is_symlink(dir / "link.form.json"));
  // The forced form has one pane, so the absence of WizardPane2 shows that the target was replaced
  // through the link.
  EXPECT_EQ(slurp(dir / "real.form.json").find("WizardPane2"), std::string::npos);

  // Opening a FIFO for writing normally waits for a reader, and there is none here, so the program
  // has to look at the file type before it opens the file, or this test would hang.
  ASSERT_EQ(::mkfifo((dir / "fifo.form.json").c_str(), 0644), 0);
  fs::create_directory(dir / "folder.form.json");
  Result played = tramvel({"play", "real.form.json", "save:fifo.form.json"});
  EXPECT_EQ(played.lines().back(),
            "error 75 (formfile): fifo.form.json: it is a FIFO, not a regular file");
  Result made = tramvel({"new", "--force", "folder.form.json"});
  EXPECT_EQ(made.status, 1);
  EXPECT_EQ(made.err,
            "tramvel new: cannot save folder.form.json: it is a directory, not a regular file\n");
  // A refused save must leave the target as it was: the FIFO is still a FIFO, and nothing was put
  // into the folder.
  EXPECT_EQ(fs::status(dir / "fifo.form.json").type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_empty(dir / "folder.form.json"));
}

TEST_F(Cli, ASaveUnderAFileSizeLimitSaysWhyAndLeavesNothing) {
  newForm();
  const std::string before = slurp(dir / "w.form.json");
  // A block of ulimit -f is 512 or 1024 bytes, as the shell counts; the form is larger.
  Result r = tramvel::testing::runIn(
      dir, "/bin/sh",
      {"-c", "ulimit -f 2 && exec \"$0\" \"$@\"", TRAMVEL_BIN, "play", "w.form.json",
       "set:WizardPane1.Caption=\"" + std::string(4096, 'x') + "\"", "save:w.form.json"});
  EXPECT_EQ(r.status, 4) << r.err;  // a failed save:
  const std::string line = r.lines().back();
  EXPECT_EQ(line.rfind("error 75 (formfile): w.form.json: write failed: the file would pass the "
                       "file-size limit of ",
                       0),
            0u)
      << line;
  EXPECT_TRUE(line.ends_with(" bytes (File too large)")) << line;
  // The old form must survive the failed write byte for byte, and the loop below checks that no
  // temporary file stays beside it.
  EXPECT_EQ(slurp(dir / "w.form.json"), before);
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_FALSE(e.path().extension() == ".tmp") << e.path();
}

TEST_F(Cli, PlayWarnsOfPictureFilesThatAreNotThereAndSavesTheirReferencesBack) {
  // The sample copied without its images folder.
  fs::copy_file(fs::path(TRAMVEL_EXAMPLES) / "setup.form.json", dir / "setup.form.json");
  Result r = tramvel({"play", "setup.form.json", "save:setup.form.json"});
  EXPECT_EQ(r.status, 0);
  // The line and column numbers point into the sample form, so an edit to that file that moves
  // these entries has to be followed here and in the check output below. Missing pictures and code
  // are warnings: play still runs and exits with 0.
  EXPECT_EQ(r.err,
            "setup.form.json:54:18: warning: WizardControl1.Image: picture file not found: "
            "images/side.bmp\n"
            "setup.form.json:101:18: warning: WizardPane1.Image: picture file not found: "
            "images/welcome.png\n"
            "setup.form.json:363:18: warning: WizardPane4.Image: picture file not found: "
            "images/done.png\n"
            "setup.form.json:10:11: warning: Code file \"setup.lua\" not found; the form runs "
            "without its code\n");
  EXPECT_EQ(r.lines(), kOpening);
  auto saved = nlohmann::ordered_json::parse(slurp(dir / "setup.form.json"));
  EXPECT_EQ(saved["code"], "setup.lua");
  // controls[0] is the wizard control, so index 1 is WizardPane1. Its picture never loaded, yet
  // the save over the same file has to keep the reference.
  EXPECT_EQ(saved["controls"][1]["properties"]["Image"],
            nlohmann::ordered_json::parse(R"({"picture": {"file": "images/welcome.png"}})"));
  // check says what it said before, and nothing was lost.
  EXPECT_EQ(
      tramvel({"check", "setup.form.json"}).out,
      "WizardControl1.Image: error 53 (formfile): Picture file \"images/side.bmp\" not found\n"
      "WizardPane1.Image: error 53 (formfile): Picture file \"images/welcome.png\" not found\n"
      "WizardPane4.Image: error 53 (formfile): Picture file \"images/done.png\" not found\n"
      "setup.form.json:10:11: warning: Code file \"setup.lua\" not found; the form runs without "
      "its code\n");
  // The missing files are put back in two steps. With the images there, just the code file is
  // still reported; once setup.lua is there too, check has nothing to say.
  fs::copy(fs::path(TRAMVEL_EXAMPLES) / "images", dir / "images", fs::copy_options::recursive);
  EXPECT_EQ(tramvel({"check", "setup.form.json"}).out,
            "setup.form.json:10:11: warning: Code file \"setup.lua\" not found; the form runs "
            "without its code\n");
  fs::copy_file(fs::path(TRAMVEL_EXAMPLES) / "setup.lua", dir / "setup.lua");
  EXPECT_EQ(tramvel({"check", "setup.form.json"}).out, "");
}

// A picture that loaded from its file is saved as the same reference beside the form, embedded
// into a form saved elsewhere (where the reference would lead nowhere) or when asked.
TEST_F(Cli, SavesKeepPictureFilesBesideTheFormAndEmbedThemElsewhere) {
  fs::copy_file(fs::path(TRAMVEL_EXAMPLES) / "setup.form.json", dir / "setup.form.json");
  fs::copy(fs::path(TRAMVEL_EXAMPLES) / "images", dir / "images", fs::copy_options::recursive);
  fs::create_directories(dir / "elsewhere");
  // The code file is no picture: a form saved elsewhere names it as it did, beside itself.
  fs::copy_file(fs::path(TRAMVEL_EXAMPLES) / "setup.lua", dir / "setup.lua");
  fs::copy_file(fs::path(TRAMVEL_EXAMPLES) / "setup.lua", dir / "elsewhere" / "setup.lua");
  // The order of the rows matters. The last one edits setup.form.json in place and embeds its
  // pictures, so a row after it would no longer start from a form with file references.
  struct Case {
    std::vector<std::string> args;
    std::string saved;
    bool reference;
  } cases[] = {
      {{"play", "setup.form.json", "--design", "save:same.form.json"}, "same.form.json", true},
      {{"play", "setup.form.json", "--design", "--embed-pictures", "save:embedded.form.json"},
       "embedded.form.json",
       false},
      {{"play", "setup.form.json", "--design", "save:elsewhere/moved.form.json"},
       "elsewhere/moved.form.json",
       false},
      {{"edit", "setup.form.json", "--embed-pictures", "move:WizardPane1=2355,300"},
       "setup.form.json",
       false},
  };
  for (const Case& c : cases) {
    Result r = tramvel(c.args);
    ASSERT_EQ(r.status, 0) << c.saved << ": " << r.err;
    EXPECT_EQ(r.err, "") << c.saved;
    // auto makes a copy of the nested value, so image stays valid after the parsed document, a
    // temporary, is gone.
    auto image = nlohmann::ordered_json::parse(
        slurp(dir / c.saved))["controls"][1]["properties"]["Image"]["picture"];
    // An embedded picture can be very long, so the failure message shows its first 80 characters.
    EXPECT_EQ(image.contains("file"), c.reference) << c.saved << ": " << image.dump().substr(0, 80);
    EXPECT_EQ(tramvel({"check", c.saved}).out, "") << c.saved;
  }
}

TEST_F(Cli, CheckListsWhatLoadingSkipped) {
  newForm();
  auto doc = nlohmann::ordered_json::parse(slurp(dir / "w.form.json"));
  // A reference, so that the assignments below change doc itself and not a copy.
  auto& frame = doc["controls"][0]["properties"];
  frame["Style"] = "wide";
  frame["Colour"] = 1;
  // Index 2 is WizardPane2, after the control and the first pane. The file does not exist, but the
  // message is about its location: a path that leaves the form's folder is refused as such.
  doc["controls"][2]["properties"]["Image"] = {{"picture", {{"file", "../x.png"}}}};
  std::ofstream(dir / "w.form.json") << doc.dump(2);
  Result r = tramvel({"check", "w.form.json"});
  // Settings that loading skips are listed on stdout and do not make check fail.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines(), (std::vector<std::string>{
                           "WizardControl1.Style: error 13 (Tramvel): Type mismatch",
                           "WizardControl1.Colour: not a saved setting of WizardControl",
                           "WizardPane2.Image: error 75 (formfile): Picture file \"../x.png\" lies "
                           "outside the form's folder",
                       }));
}

TEST_F(Cli, TheSampleWizardRunsToFinish) {
  fs::path sample = fs::path(TRAMVEL_EXAMPLES) / "setup.form.json";
  Result checked = tramvel({"check", sample.string()});
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(checked.out, "");
  // Three clicks lead from pane 1 to pane 4, the finish pane. The fourth validates it and raises
  // FinishClick without moving on, and cancel still works after that.
  Result r = tramvel({"play", sample.string(), "next", "get:WizardControl1.Style", "next", "next",
                      "get:WizardControl1.IsFinishPane", "next", "cancel"});
  EXPECT_EQ(r.status, 0) << r.err;
  auto lines = r.lines();
  // The checks below count back from the end, so the number of earlier lines may change. Without
  // this guard a shorter output would make the unsigned subtraction wrap round.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[lines.size() - 4], "WizardControl1.IsFinishPane = True");
  EXPECT_EQ(lines[lines.size() - 3], "WizardPane4.Validate(Cancel=False)");
  EXPECT_EQ(lines[lines.size() - 2], "WizardControl1.FinishClick()");
  EXPECT_EQ(lines.back(), "WizardControl1.CancelClick()");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "WizardControl1.Style = 1"), lines.end());
}

TEST_F(Cli, EachCommandHasHelp) {
  // Help goes to stdout with status 0 even though no form is given, while new, check and play
  // without arguments are usage errors with status 2.
  for (const char* cmd : {"new", "check", "play", "graph", "version"}) {
    Result r = tramvel({cmd, "--help"});
    EXPECT_EQ(r.status, 0) << cmd;
    EXPECT_EQ(r.out.rfind(std::string("usage: tramvel ") + cmd, 0), 0u) << r.out;
  }
}

TEST_F(Cli, VersionPrintsTheAboutBoxLine) {
  newForm();
  Result about = tramvel({"play", "w.form.json", "call:WizardControl1.About"});
  std::string line;
  // The prefix up to and including the opening quote is 23 characters long. Taking size - 24
  // characters from there also drops the closing quote and leaves the bare text. If no line
  // matches, line stays empty and the assertion below stops the test.
  for (const std::string& l : about.lines())
    if (l.starts_with("frmAbout.lblVersion = \"")) line = l.substr(23, l.size() - 24);
  ASSERT_TRUE(line.starts_with("Version ")) << about.out;
  // The option and the command must print the same text as the About box, so the version is not
  // written out here and a new one needs no change to this test.
  for (const char* form : {"--version", "version"}) {
    Result r = tramvel({form});
    EXPECT_EQ(r.status, 0) << form;
    EXPECT_EQ(r.out, line + "\n") << form;
  }
  EXPECT_EQ(tramvel({"version", "extra"}).status, 2);
}

}  // namespace
