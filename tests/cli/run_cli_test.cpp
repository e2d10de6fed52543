// tramvel run for scripts: --headless, answers as JSON and as shell lines, presets, and the
// form's code as run and play run it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/cli/run_tramvel.h"

namespace tramvel {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Result = testing::Run;

// Runs the built program on a private copy of the sample form, its Lua code and its images, and
// checks exit status, stdout and stderr apart. SetUp makes a fresh folder for each test; the test
// edits or adds files there and then goes through headless or tramvel to runIn, which makes that
// folder the working directory, so relative names resolve in it. The statuses checked are 0 for
// success, 1 for input that cannot be used, 2 for a bad option value, 4 for a strict run with a
// failing handler, 5 for a golden mismatch and 6 for a step not passed.
class RunCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep the folders apart when several test processes run at
    // once.
    dir = fs::temp_directory_path() /
          ("tramvel-run-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a killed run may have left a folder of this name; copy_file
    // throws when its target exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(fs::path(TRAMVEL_EXAMPLES) / "setup.form.json", dir / "setup.form.json");
    fs::copy_file(fs::path(TRAMVEL_EXAMPLES) / "setup.lua", dir / "setup.lua");
    fs::copy(fs::path(TRAMVEL_EXAMPLES) / "images", dir / "images", fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir); }
  Result tramvel(std::vector<std::string> args) {
    return testing::runIn(dir, TRAMVEL_BIN, std::move(args));
  }
  Result headless(std::vector<std::string> more) {
    std::vector<std::string> args = {"run", "setup.form.json", "--headless"};
    args.insert(args.end(), more.begin(), more.end());
    return tramvel(args);
  }
  // Replaces the whole setup.lua, the sample's own handlers included. The temporary stream closes
  // at the end of the statement, so the text is on disk before the next run starts.
  void code(const std::string& text) { std::ofstream(dir / "setup.lua") << text; }
  fs::path dir;
};

TEST_F(RunCli, HeadlessRunsToFinishAndPrintsTheAnswers) {
  Result r = headless({"--answers", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Parsing makes spacing irrelevant, but ordered_json compares its keys in sequence, so the order
  // of the answers counts.
  EXPECT_EQ(nlohmann::ordered_json::parse(r.out),
            nlohmann::ordered_json::parse(R"({"chkProgram": 1, "chkDocs": 1, "chkExamples": 0,
              "cboSetupType": "Typical", "txtFolder": "/opt/tramvel"})"));
  EXPECT_EQ(r.err, "");
  // Without --answers nothing is printed.
  EXPECT_EQ(headless({}).out, "");
}

TEST_F(RunCli, AStepThatTheCodeRefusesEndsTheRunWithItsReason) {
  // No shell stands between the test and the program: the two quote characters arrive as they are
  // and form an empty string in the preset's value syntax.
  Result r = headless({"--answers", "json", "--set", "txtFolder.Text=\"\""});
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.err, "WizardPane2: The folder must not be empty\n");
  // JSON was asked for, yet a refused run leaves stdout empty, so a script cannot take answers
  // from a setup that did not finish.
  EXPECT_EQ(r.out, "");
  // Without its code the sample lets the empty folder through.
  EXPECT_EQ(headless({"--no-code", "--set", "txtFolder.Text=\"\""}).status, 0);
  // A step refused without a reason, and Next disabled, end it too.
  code("function WizardPane3_Validate(e) e.Cancel = true end\n");
  // The new code has no check for WizardPane2, so the run gets as far as WizardPane3, whose Cancel
  // without a reason yields the general message.
  r = headless({});
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.err, "WizardPane3: the step was refused\n");
  // The refusing handler of WizardPane3 is still in place, but the run ends two panes earlier and
  // names WizardPane1.
  r = headless({"--set", "WizardPane1.NextButtonEnabled=False"});
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.err, "WizardPane1: Next is disabled on this step\n");
}

TEST_F(RunCli, ShellAnswersRoundTripAnyTypedTextThroughEval) {
  // Quotes, a dollar sign, backticks, a backslash, a line break and a semicolon each mean
  // something to a shell, so a gap in the quoting would change the text or run part of it.
  const std::string nasty = "it's \"quoted\" $HOME `date` \\ and\nnew line ;'";
  std::string literal;
  for (char c : nasty) {
    if (c == '"' || c == '\\') literal += '\\';
    literal += c == '\n' ? std::string("\\n") : std::string(1, c);
  }
  // play's value syntax has no escape for a line break: it goes in through an answers file.
  nlohmann::ordered_json answers = {{"txtFolder", nasty}, {"chkExamples", 1}};
  std::ofstream(dir / "answers.json") << answers.dump();
  Result r = headless({"--answers", "shell", "--answers-file", "answers.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::ofstream(dir / "answers.sh") << r.out;
  // A real sh sources the answers; the ./ is needed because the dot command searches PATH for a
  // name without a slash. printf then joins the three variables with bars: the typed text, 1 from
  // the answers file and the form's own Typical.
  Result back = testing::runIn(dir, "/bin/sh",
                               {"-c",
                                ". ./answers.sh && printf '%s|%s|%s' \"$txtFolder\" "
                                "\"$chkExamples\" \"$cboSetupType\""});
  EXPECT_EQ(back.out, nasty + "|1|Typical") << r.out;
  // One run's JSON answers preseed the next.
  r = headless({"--answers", "json", "--answers-file", "answers.json"});
  // again.json holds all the answers of that run, not just the two given in answers.json, and
  // feeding them back must give the same bytes.
  std::ofstream(dir / "again.json") << r.out;
  EXPECT_EQ(headless({"--answers", "json", "--answers-file", "again.json"}).out, r.out);
}

TEST_F(RunCli, PresetsThatCannotGoInAreRefused) {
  // Each case pairs the options with a fragment that stderr must contain. missing.json is left
  // uncreated on purpose; the other three files are written below, before the loop.
  struct Case {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"--set", "txtNowhere.Text=\"x\""}, "txtNowhere.Text=\"x\": error 438 (run): No control"},
      {{"--set", "chkDocs.Value=7"}, "chkDocs.Value=7: error 380 (CheckBox)"},
      {{"--set", "txtFolder.Text=bare"}, "txtFolder.Text=bare: "},
      {{"--answers-file", "missing.json"}, "cannot read missing.json"},
      {{"--answers-file", "bad.json"}, "bad.json: not JSON"},
      {{"--answers-file", "wrong.json"}, "wrong.json: chkDocs: a CheckBox takes 0, 1 or 2"},
      {{"--answers-file", "unknown.json"}, "unknown.json: lblSummary: a Label gives no answer"},
  };
  // A lone brace is not complete JSON. The next two files do parse, but one gives a check box a
  // string and the other gives an answer to a label.
  std::ofstream(dir / "bad.json") << "{";
  std::ofstream(dir / "wrong.json") << R"({"chkDocs": "yes"})";
  std::ofstream(dir / "unknown.json") << R"({"lblSummary": "x"})";
  for (const Case& c : cases) {
    Result r = headless(c.args);
    // args[1] is the preset or file name after the option, so a failure names its case.
    EXPECT_EQ(r.status, 1) << c.args[1];
    EXPECT_THAT(r.err, HasSubstr(c.err));
    EXPECT_EQ(r.out, "");
  }
  // An unknown format and a count that is no number are errors of the command line, hence 2 and
  // not the 1 of a preset the form refuses.
  EXPECT_EQ(headless({"--answers", "xml"}).status, 2);
  EXPECT_EQ(headless({"--instructions", "many"}).status, 2);
}

TEST_F(RunCli, AFailingHandlerIsReportedAndFailsOnlyAStrictRun) {
  code(
      "function WizardPane2_Validate(e)\n  error('broken')\nend\n"
      "function WizardPane3_Validate(e) while true do end end\n");
  // The budget is what ends the endless loop, and a small one keeps the test short.
  Result r = headless({"--instructions", "100000"});
  // A failed handler does not hold its step back: the run goes on from WizardPane2 to WizardPane3,
  // so both messages come from a single run.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "setup.lua:2: in WizardPane2_Validate: broken\n"
            "setup.lua:4: in WizardPane3_Validate: the handler ran past its budget of 100000 "
            "instructions\n");
  EXPECT_EQ(headless({"--strict", "--instructions", "100000", "--answers", "json"}).status, 4);
}

TEST_F(RunCli, CodeThatCannotBeUsedRefusesTheRunAndPlayWarns) {
  code("function x(\n");
  Result r = headless({});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tramvel run: setup.lua:2: <name> or '...' expected near <eof>\n");
  EXPECT_EQ(tramvel({"play", "setup.form.json"}).status, 1);
  // check lists the same problem on stdout as a finding, while run puts it on stderr behind its
  // own name.
  Result check = tramvel({"check", "setup.form.json", "--strict"});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, "setup.lua:2: error: <name> or '...' expected near <eof>\n");
  // Now the file is gone rather than broken, and the message points to a place in the form instead
  // of in the code. This stops run but not play, whereas the syntax error above stopped both.
  fs::remove(dir / "setup.lua");
  r = headless({});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("setup.form.json:10:11: Code file \"setup.lua\" not found"));
  EXPECT_EQ(tramvel({"play", "setup.form.json", "next"}).status, 0);
}

TEST_F(RunCli, PlayRunsTheSamplesChecksFromItsCode) {
  // The second next is refused for the empty folder, so the index stays 2. Typing /srv into the
  // empty box gives /srv, and clearing chkDocs leaves only the program files in the summary. The
  // next two steps then reach the summary and the finished progress bar.
  Result r =
      tramvel({"play", "setup.form.json", "next", "set:txtFolder.Text=\"\"", "next",
               "get:WizardControl1.CurrentPaneIndex", "get:lblFolderError.Caption",
               "type:txtFolder=/srv", "set:chkDocs.Value=0", "next", "get:lblSummary.Caption",
               "next", "get:prgInstall.Value", "get:lblProgress.Caption"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = r.lines();
  // Contains wants one whole line equal to the text, wherever it stands, so these checks do not
  // fix an order.
  EXPECT_THAT(lines, ::testing::Contains("WizardPane2.Validate(Cancel=True)"));
  EXPECT_THAT(lines, ::testing::Contains("WizardControl1.CurrentPaneIndex = 2"));
  EXPECT_THAT(lines,
              ::testing::Contains("lblFolderError.Caption = \"Choose a folder to install into.\""));
  EXPECT_THAT(lines, ::testing::Contains("lblSummary.Caption = \"Components: Program files\\n"
                                         "Setup type: Typical\\nFolder: /srv\""));
  EXPECT_THAT(lines, ::testing::Contains("prgInstall.Value = 100"));
  EXPECT_THAT(lines, ::testing::Contains("lblProgress.Caption = \"Installed: 100%\""));
  // --no-code plays the form as it was saved.
  r = tramvel({"play", "setup.form.json", "--no-code", "next", "set:txtFolder.Text=\"\"", "next",
               "get:WizardControl1.CurrentPaneIndex"});
  EXPECT_THAT(r.lines(), ::testing::Contains("WizardControl1.CurrentPaneIndex = 3"));
}

// A CI job's flow and golden file see what the code did, and the golden file holds it.
TEST_F(RunCli, FlowsAndGoldenFilesCheckTheCodesWork) {
  // A flow takes the same actions as the command line, one to a line. Its expect and expect-not
  // lines make play itself judge the output, so the test only needs the status.
  std::ofstream(dir / "code.flow") << "next\n"
                                      "set:txtFolder.Text=\"\"\n"
                                      "next\n"
                                      "expect:WizardPane2.Validate(Cancel=True)\n"
                                      "get:lblFolderError.Caption\n"
                                      "expect:lblFolderError.Caption = \"Choose a folder to "
                                      "install into.\"\n"
                                      "expect-not:WizardControl1.AfterPaneChange(NewPane=3)\n";
  Result r = tramvel({"play", "setup.form.json", "--strict", "--script", "code.flow"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // Without the code the step is left, and the flow says so.
  r = tramvel({"play", "setup.form.json", "--no-code", "--strict", "--script", "code.flow"});
  EXPECT_NE(r.status, 0);

  const std::vector<std::string> walk = {"next", "type:txtFolder=/srv", "next",
                                         "get:lblSummary.Caption"};
  // Keeps the form, the golden file and the walk the same for the three calls, so only the extra
  // options can make a difference.
  auto golden = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = {"play", "setup.form.json", "--golden", "g.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), walk.begin(), walk.end());
    return tramvel(args);
  };
  // This call writes g.txt, which the two later calls compare with, so it has to come first.
  EXPECT_EQ(golden({"--update-golden"}).status, 0);
  // type: adds to what the box holds, so /opt/tramvel becomes /opt/tramvel/srv.
  EXPECT_THAT(testing::slurp(dir / "g.txt"), HasSubstr("Folder: /opt/tramvel/srv"));
  EXPECT_EQ(golden({}).status, 0);
  EXPECT_EQ(golden({"--no-code"}).status, 5);
}

// The README's script, run as its reader runs it.
TEST_F(RunCli, TheReadmeScriptReadsTheAnswers) {
  // The script is started as examples/setup.sh, so its files go into a subfolder of that name.
  fs::create_directories(dir / "examples");
  for (const char* f : {"setup.form.json", "setup.lua", "setup.sh"})
    fs::copy_file(fs::path(TRAMVEL_EXAMPLES) / f, dir / "examples" / f);
  // The folder of the built binary comes first, so a tramvel called by name is the one under test
  // and not an installed one.
  std::string path = fs::path(TRAMVEL_BIN).parent_path().string() + ":" + std::getenv("PATH");
  // runIn does not search PATH and so needs the full path of env, which sets the new PATH and then
  // finds sh through it. The folder has a space and an apostrophe, so the script must keep both
  // intact.
  Result r = testing::runIn(dir, "/usr/bin/env",
                            {"PATH=" + path, "sh", "examples/setup.sh", "--headless", "--set",
                             "txtFolder.Text=\"/srv/it's here\"", "--set", "chkExamples.Value=1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Installing Tramvel (Typical) into /srv/it's here\n"
            "  with the documentation\n"
            "  with the examples\n");
  r = testing::runIn(
      dir, "/usr/bin/env",
      {"PATH=" + path, "sh", "examples/setup.sh", "--headless", "--set", "txtFolder.Text=\"\""});
  // The script hands on the run's status 6, adds its own line after the program's reason and
  // prints none of its installation lines.
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "WizardPane2: The folder must not be empty\nSetup did not finish (6)\n");
  // The README shows the script as it is.
  EXPECT_THAT(
      testing::slurp(fs::path(TRAMVEL_EXAMPLES).parent_path() / "README.md"),
      HasSubstr("```sh\n" + testing::slurp(fs::path(TRAMVEL_EXAMPLES) / "setup.sh") + "```\n"));
}

}  // namespace
}  // namespace tramvel
