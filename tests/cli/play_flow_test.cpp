// play as users' CI runs it: --strict, flow files with expectations, golden files, and output
// that a form's texts cannot forge.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/run_tramvel.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Result = tramvel::testing::Run;

// The child process runs in a temporary folder, so this path must be one that still resolves from
// there; the files a test writes itself are named relative to that folder instead.
const std::string kSample = std::string(TRAMVEL_EXAMPLES) + "/setup.form.json";

class PlayFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so it needs a writable string and not a
    // literal. The returned pointer refers to tmpl, and the assignment to dir copies the text
    // before tmpl goes away.
    std::string tmpl = (fs::temp_directory_path() / "tramvel-flow-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
  }
  void TearDown() override { fs::remove_all(dir); }

  // Arguments come after the word play and the sample form, so a test passes just its options and
  // actions, in the order play is to see them.
  Result play(std::vector<std::string> args) {
    args.insert(args.begin(), {"play", kSample});
    return tramvel::testing::runIn(dir, TRAMVEL_BIN, std::move(args));
  }
  // Binary mode keeps the bytes exactly as given. The stream is a temporary, so it is flushed and
  // closed at the end of the statement, before a child process can read the file.
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  // The line splitter of Result works on out, so standard error is moved into the out of a scratch
  // Result to be split by the same rules as standard output.
  static Lines errLines(const Result& r) {
    Result e;
    e.out = r.err;
    return e.lines();
  }

  fs::path dir;
};

// The sample prints these three lines at run time before the first action has any effect. Tests
// that index into the output rely on the count: the first action's line is lines()[3].
const Lines kOpening = {
    "WizardControl1.BeforePaneChange(OldPane=1, NewPane=1, Cancel=False)",
    "WizardPane1.Reposition()",
    "WizardControl1.AfterPaneChange(NewPane=1)",
};

Lines opening(const Lines& more) {
  Lines all = kOpening;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

// ---- --strict and the exit status -------------------------------------------------------------

TEST_F(PlayFlow, StrictListsEachFailureWithItsActionAndExitsFour) {
  // Each error text is expected twice in a strict run, once where it happens and once in the
  // closing summary, so it is kept here to hold both to the same words.
  const Lines failures = {"error 380 (WizardPane): PaneIndex must be unique",
                          "error 424 (play): No control named WizardPane9"};
  // The cancel at the end shows that play goes on after two failed actions, and that without
  // --strict they leave the exit status at 0.
  Result plain = play({"set:WizardPane2.PaneIndex=1", "get:WizardPane9.Caption", "cancel"});
  EXPECT_EQ(plain.status, 0);
  Lines lines = opening({failures[0], failures[1], "WizardControl1.CancelClick()"});
  EXPECT_EQ(plain.lines(), lines);

  Result strict =
      play({"--strict", "set:WizardPane2.PaneIndex=1", "get:WizardPane9.Caption", "cancel"});
  EXPECT_EQ(strict.status, 4);
  // A strict run prints the same lines as the plain one and then the summary, one line per failure
  // in the order of the actions. Extending the list from the plain run checks both halves at once.
  lines.push_back("failed: set:WizardPane2.PaneIndex=1: " + failures[0]);
  lines.push_back("failed: get:WizardPane9.Caption: " + failures[1]);
  EXPECT_EQ(strict.lines(), lines);

  // With nothing failed, --strict alone does not change the status.
  Result clean = play({"--strict", "next", "get:WizardControl1.CurrentPaneIndex"});
  EXPECT_EQ(clean.status, 0) << clean.out;
}

TEST_F(PlayFlow, AFailedSaveExitsFourEvenWithoutStrict) {
  // The relative path is taken from the temporary folder, where no such subfolder exists, so the
  // save must fail. The get after it still runs, which shows that status 4 is reported at the end
  // and does not stop the run.
  Result r = play({"save:no/such/folder/x.form.json", "get:WizardControl1.Style"});
  EXPECT_EQ(r.status, 4);
  // A fatal check, because the lines below index entries 3 and 4: three opening lines plus one for
  // each of the two actions makes five.
  ASSERT_EQ(r.lines().size(), kOpening.size() + 2);
  // Just the start is compared, since the reason after the last colon is not fixed by this test.
  EXPECT_TRUE(r.lines()[3].starts_with("error 75 (formfile): no/such/folder/x.form.json: "))
      << r.lines()[3];
  EXPECT_EQ(r.lines()[4], "WizardControl1.Style = 0");
}

TEST_F(PlayFlow, NextClicksPastTheNestingLimitPrintTheStepsTheGuardSkipped) {
  std::vector<std::string> args{"--strict"};
  // Each one-shot handler clicks Next from inside the event that a Next click raises, so the
  // single next added after the loop sets off nested clicks until the guard refuses to go deeper.
  for (int i = 0; i < 40; ++i) args.push_back("once:WizardControl1.BeforePaneChange:next");
  args.push_back("next");
  Result r = play(args);
  EXPECT_EQ(r.status, 4);
  const std::string skipped = "skipped: cmdNext_Click: error 28 (Tramvel): Out of stack space";
  // The comparisons yield 0 or 1, so adding them counts the matching lines. How deep the nesting
  // gets is left open; what must hold is one summary line for each skipped step.
  size_t skips = 0, failed = 0;
  for (const std::string& l : r.lines()) {
    skips += l == skipped;
    failed += l == "failed: next: " + skipped;
  }
  // Without this check the next one would also pass on 0 == 0, when the limit was never reached.
  EXPECT_GT(skips, 0u);
  EXPECT_EQ(failed, skips);
}

// ---- Escaped output ---------------------------------------------------------------------------

TEST_F(PlayFlow, NoTextPrintsALineOfItsOwnOrATerminalControl) {
  // The first caption holds a real line break followed by what looks like an event line, and the
  // second a tab, an escape character and a delete character. In the expected output they are the
  // visible sequences \n, \t, \x1b and \x7f, so each get stays on one line. The last action puts a
  // line break in the property name, and its error line does not repeat that name.
  Result r = play({"set:WizardPane1.Caption=\"two\nWizardControl1.FinishClick()\"",
                   "get:WizardPane1.Caption", "set:WizardPane1.Caption=\"tab\there \x1b[2J\x7f\"",
                   "get:WizardPane1.Caption", "get:WizardPane1.Ca\nption"});
  EXPECT_EQ(r.lines(),
            opening({"WizardPane1.Caption = \"two\\nWizardControl1.FinishClick()\"",
                     "WizardPane1.Caption = \"tab\\there \\x1b[2J\\x7f\"",
                     "error 438 (Tramvel): Object doesn't support this property or method"}));
  // An action that cannot be parsed is reported on standard error with status 2. That message must
  // not pass on the raw escape character from the argument either.
  Result bad = play({"get:W\x1b[31m"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err.find('\x1b'), std::string::npos) << bad.err;
}

// ---- Flow files -------------------------------------------------------------------------------

TEST_F(PlayFlow, TheSampleFlowPasses) {
  // With --strict a failing action would count as well as a failing expectation, so status 0 means
  // that both held for the whole example flow.
  Result r = tramvel::testing::runIn(
      dir, TRAMVEL_BIN,
      {"play", kSample, "--strict", "--script", std::string(TRAMVEL_EXAMPLES) + "/setup.flow"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
}

TEST_F(PlayFlow, ExpectationsReadTheOutputAsAStream) {
  // The field err lists the complete standard error, line by line. An empty list with status 2 is
  // special: it means that the message is not compared.
  struct Case {
    const char* name;
    std::string flow;
    int status;
    Lines err;
  };
  const std::string to2 = "next\n";
  // The opening events belong to the stream too, so an expectation can match before any action has
  // run. A match uses up its line: next prints WizardPane2.Reposition() once, so a second expect
  // for it sees just the AfterPaneChange line and fails at f.flow:3. An expect-not uses up
  // nothing; the lines it has looked at stay available to a later expect and are listed when a
  // later expect-not fails.
  const Case cases[] = {
      {"lines before a match are passed over",
       "# comment\n\n  next  \nexpect:WizardControl1.AfterPaneChange(NewPane=2)\n",
       0,
       {}},
      {"a pattern",
       "next\nexpect~:^WizardPane\\d\\.Reposition\\(\\)$\nexpect~:NewPane=2\\)$\n",
       0,
       {}},
      {"a matched line is consumed",
       "next\nexpect:WizardPane2.Reposition()\nexpect:WizardPane2.Reposition()\n",
       5,
       {"tramvel play: f.flow:3: expected \"WizardPane2.Reposition()\"",
        "  printed: WizardControl1.AfterPaneChange(NewPane=2)"}},
      {"nothing printed since the match",
       "expect:WizardPane1.Reposition()\nexpect:WizardControl1.AfterPaneChange(NewPane=1)\n"
       "expect:WizardPane1.Validate(Cancel=False)\n",
       5,
       {"tramvel play: f.flow:3: expected \"WizardPane1.Validate(Cancel=False)\"",
        "  printed nothing since the previous match"}},
      {"expect-not passes over nothing",
       "next\nexpect-not:WizardControl1.FinishClick()\nexpect:WizardPane2.Reposition()\n",
       0,
       {}},
      {"expect-not fails on a printed line",
       "set:WizardPane2.PaneIndex=1\nexpect-not:error 380 (WizardPane): PaneIndex must be unique\n",
       5,
       {"tramvel play: f.flow:2: expected no line \"error 380 (WizardPane): PaneIndex must be "
        "unique\"",
        "  printed: WizardControl1.BeforePaneChange(OldPane=1, NewPane=1, Cancel=False)",
        "  printed: WizardPane1.Reposition()",
        "  printed: WizardControl1.AfterPaneChange(NewPane=1)",
        "  printed: error 380 (WizardPane): PaneIndex must be unique"}},
      {"expect-not shows the lines since the previous match",
       "set:WizardPane2.PaneIndex=1\nexpect:WizardPane1.Reposition()\n"
       "expect-not:WizardControl1.AfterPaneChange(NewPane=1)\n",
       5,
       {"tramvel play: f.flow:3: expected no line \"WizardControl1.AfterPaneChange(NewPane=1)\"",
        "  printed: WizardControl1.AfterPaneChange(NewPane=1)",
        "  printed: error 380 (WizardPane): PaneIndex must be unique"}},
      {"the run stops at the first failed expectation",
       "expect:nothing like this\nsave:never.form.json\n",
       5,
       {"tramvel play: f.flow:1: expected \"nothing like this\"",
        "  printed: WizardControl1.BeforePaneChange(OldPane=1, NewPane=1, Cancel=False)",
        "  printed: WizardPane1.Reposition()",
        "  printed: WizardControl1.AfterPaneChange(NewPane=1)"}},
      {"an action that does not parse runs nothing",
       "next\nexpect:x\nfrobnicate\n",
       2,
       {"tramvel play: f.flow:3: cannot parse action 'frobnicate': unknown action 'frobnicate'"}},
      {"a pattern that does not compile", "expect~:(\n", 2, {}},
      {"a pattern that would backtrack for ever fails at once",
       "set:WizardPane1.Caption=\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!\"\nget:WizardPane1.Caption\n"
       "expect:WizardPane1.Caption = \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!\"\nnext\n"
       "expect~:^WizardPane1.Caption = \"(a+)+\"$\n",
       5,
       {"tramvel play: f.flow:5: expected a line matching \"^WizardPane1.Caption = "
        "\\\"(a+)+\\\"$\"",
        "  printed: WizardPane1.Validate(Cancel=False)",
        "  printed: WizardControl1.BeforePaneChange(OldPane=1, NewPane=2, Cancel=False)",
        "  printed: WizardPane2.Reposition()",
        "  printed: WizardControl1.AfterPaneChange(NewPane=2)"}},
      {"a pattern too big to compile",
       "expect~:((a{1000}){1000}){1000}\n",
       2,
       {"tramvel play: f.flow:1: not a regular expression: invalid repetition size: {1000}"}},
      {"a pattern too long",
       "expect~:" + std::string(4097, 'a') + "\n",
       2,
       {"tramvel play: f.flow:1: the regular expression is longer than 4096 bytes"}},
      {"expect-not reads the lines printed since it last looked",
       "expect-not:WizardPane2.Reposition()\nnext\nexpect-not:WizardPane2.Reposition()\n",
       5,
       {"tramvel play: f.flow:3: expected no line \"WizardPane2.Reposition()\"",
        "  printed: WizardControl1.BeforePaneChange(OldPane=1, NewPane=1, Cancel=False)",
        "  printed: WizardPane1.Reposition()",
        "  printed: WizardControl1.AfterPaneChange(NewPane=1)",
        "  printed: WizardPane1.Validate(Cancel=False)",
        "  printed: WizardControl1.BeforePaneChange(OldPane=1, NewPane=2, Cancel=False)",
        "  printed: WizardPane2.Reposition()",
        "  printed: WizardControl1.AfterPaneChange(NewPane=2)"}},
      {"expect-not forgets the lines before a match",
       "expect-not:WizardControl1.FinishClick()\nnext\nexpect:WizardPane2.Reposition()\n"
       "expect-not:WizardPane1.Reposition()\nexpect-not:WizardControl1.AfterPaneChange(NewPane=2)"
       "\n",
       5,
       {"tramvel play: f.flow:5: expected no line \"WizardControl1.AfterPaneChange(NewPane=2)\"",
        "  printed: WizardControl1.AfterPaneChange(NewPane=2)"}},
  };
  // The cases share one folder and overwrite f.flow in turn, so a new case must not depend on
  // files that an earlier one might leave.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("f.flow", c.flow);
    Result r = play({"--script", "f.flow"});
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    // Status 2 means that the flow was refused while it was being read. Not even the opening
    // events may be printed, although valid actions can come before the bad line.
    if (c.status == 2) {
      EXPECT_EQ(r.out, "");
    }
    // The pattern made of a single open bracket is the one case that skips this comparison. For
    // passing cases it also asserts that nothing was written to standard error.
    if (c.status != 2 || !c.err.empty()) {
      EXPECT_EQ(errLines(r), c.err);
    }
  }
  // The save stands after an expectation that fails, so the file would exist if the run had gone
  // on. Checking after the loop works because the folder lasts for the whole test.
  EXPECT_FALSE(fs::exists(dir / "never.form.json"));
}

TEST_F(PlayFlow, FailuresOfAFlowNameTheirLine) {
  write("f.flow", "# open\nset:WizardPane2.PaneIndex=1\nnext\n");
  Result r = play({"--strict", "get:WizardPane9.Caption", "--script", "f.flow"});
  EXPECT_EQ(r.status, 4);
  Lines lines = r.lines();
  // Fewer than two lines would make size() - 2 wrap round to a huge index, so the test has to stop
  // here in that case.
  ASSERT_GE(lines.size(), 2u);
  // The summary keeps the order in which the actions ran. An action from the command line is named
  // by its text alone, and one from a flow has the file name and line number before it.
  EXPECT_EQ(lines[lines.size() - 2],
            "failed: get:WizardPane9.Caption: error 424 (play): No control named WizardPane9");
  EXPECT_EQ(lines.back(),
            "failed: f.flow:2: set:WizardPane2.PaneIndex=1: error 380 (WizardPane): PaneIndex "
            "must be unique");
}

// ---- Golden files -----------------------------------------------------------------------------

TEST_F(PlayFlow, AGoldenFileIsWrittenThenComparedWithADiff) {
  // These runs build on each other: g.txt is first absent, then written, then matched, then
  // different. A missing golden file is status 1 with a hint at the option that creates it, not
  // the status 5 of a mismatch.
  Result missing = play({"--golden", "g.txt", "next"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("--update-golden"), std::string::npos) << missing.err;

  // A fatal check follows, since the later runs need the file that this one writes. Its content
  // must equal standard output byte for byte.
  Result update = play({"--golden", "g.txt", "--update-golden", "next"});
  ASSERT_EQ(update.status, 0) << update.err;
  EXPECT_EQ(tramvel::testing::slurp(dir / "g.txt"), update.out);

  Result same = play({"--golden", "g.txt", "next"});
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.err, "");

  Result other = play({"--golden", "g.txt", "next", "back"});
  EXPECT_EQ(other.status, 5);
  EXPECT_EQ(errLines(other),
            (Lines{
                "--- g.txt",
                "+++ play",
                "@@ -5,3 +5,6 @@",
                " WizardControl1.BeforePaneChange(OldPane=1, NewPane=2, Cancel=False)",
                " WizardPane2.Reposition()",
                " WizardControl1.AfterPaneChange(NewPane=2)",
                "+WizardControl1.BeforePaneChange(OldPane=2, NewPane=1, Cancel=False)",
                "+WizardPane1.Reposition()",
                "+WizardControl1.AfterPaneChange(NewPane=1)",
            }));
  // Asking for an update without naming a golden file is a usage error.
  EXPECT_EQ(play({"--update-golden", "next"}).status, 2);
}

// What --golden cannot read is never written, and only a golden file that is not there is
// one to write with --update-golden.
TEST_F(PlayFlow, GoldenFilesKeepOneLimitBothWays) {
  // One caption of 1 MiB printed 65 times, each time with its property name and quotes around it,
  // comes to slightly more than 65 MiB. The message rounds that up to 66, and the limit is 64.
  std::string flow = "set:WizardPane1.Caption=\"" + std::string(size_t{1} << 20, 'a') + "\"\n";
  for (int i = 0; i < 65; ++i) flow += "get:WizardPane1.Caption\n";
  write("big.flow", flow);
  Result big = play({"--script", "big.flow", "--golden", "g.txt", "--update-golden"});
  EXPECT_EQ(big.status, 1);
  EXPECT_EQ(errLines(big), (Lines{"tramvel play: cannot write golden file g.txt: the output is 66 "
                                  "MiB, more than a golden file holds (64 MiB)"}));
  // The refusal must come before the file is created; a partly written golden file would be
  // compared against on the next run.
  EXPECT_FALSE(fs::exists(dir / "g.txt"));

  // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a play
  // that simply opened the file would hang this test.
  ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0644), 0);
  fs::create_directory(dir / "folder.txt");
  // resize_file needs a file that exists, so an empty one is made and closed first. It is then
  // extended to 64 MiB plus one byte, the smallest size over the limit.
  std::ofstream(dir / "large.txt").close();
  fs::resize_file(dir / "large.txt", (size_t{64} << 20) + 1);
  for (const char* file : {"fifo.txt", "folder.txt", "large.txt"}) {
    Result r = play({"--golden", file, "next"});
    EXPECT_EQ(r.status, 1) << file;
    // These paths do exist, so the hint for a missing golden file would mislead: following it
    // would mean overwriting something that is not a golden file.
    EXPECT_EQ(r.err.find("--update-golden"), std::string::npos) << r.err;
  }
}

}  // namespace
