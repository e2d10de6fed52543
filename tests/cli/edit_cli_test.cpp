// tramvel edit as users' scripts run it: its lines, its exit statuses, and undo that gives back
// the very file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/run_tramvel.h"

namespace {

namespace fs = std::filesystem;
using Result = tramvel::testing::Run;
using tramvel::testing::slurp;

// Runs the tramvel program in a temporary folder made for each test and judges it by exit status,
// printed lines and the bytes of the form files it leaves. Relative names in the arguments land in
// dir, where slurp reads them back. A test starts from nothing, from a form made by tramvel new or
// from a copy of the sample. EditStatus and EditSample extend the fixture to run one test body
// over a table of operations.
class Edit : public ::testing::Test {
 protected:
  // mkdtemp overwrites the six X at the end of the template in place, so the template has to be a
  // modifiable string. The unique name keeps tests that run at the same time out of each other's
  // files.
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tramvel-edit-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
  }
  void TearDown() override { fs::remove_all(dir); }
  Result tramvel(std::vector<std::string> args) {
    return tramvel::testing::runIn(dir, TRAMVEL_BIN, std::move(args));
  }
  fs::path dir;
};

// The README's example, word for word: a three-step wizard from nothing, then played.
TEST_F(Edit, BuildsAThreeStepWizardFromNothing) {
  // Operations run from left to right in one command, so the set: steps can name panes added
  // earlier in it. WizardControl is given no name and becomes WizardControl1.
  Result r =
      tramvel({"edit", "setup.form.json", "--new", "add:Tramvel.WizardControl=120,120",
               "add:Tramvel.WizardPane:Welcome=2355,285", "add:Tramvel.WizardPane:Options=2355,285",
               "add:Tramvel.WizardPane:Done=2355,285", "set:Welcome.Caption=\"Welcome\"",
               "set:Done.Caption=\"Ready to install\"", "set:Done.IsFinishPane=True"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Seven operations give seven lines. The arguments give left and top alone; width and height are
  // the sizes a new control of that class gets.
  EXPECT_EQ(r.lines(), (std::vector<std::string>{
                           "WizardControl1 added left=120 top=120 width=6540 height=4485",
                           "Welcome added left=2355 top=285 width=4110 height=3420",
                           "Options added left=2355 top=285 width=4110 height=3420",
                           "Done added left=2355 top=285 width=4110 height=3420",
                           "Welcome.Caption = \"Welcome\"",
                           "Done.Caption = \"Ready to install\"",
                           "Done.IsFinishPane = True",
                       }));
  // play reads the form back from disk, so this also shows that edit saved it without a save:
  // step. The wizard opens on Welcome, two Nexts lead to Options and Done, and the third, on the
  // finish pane, raises FinishClick.
  Result play = tramvel({"play", "setup.form.json", "next", "next", "next"});
  ASSERT_EQ(play.status, 0) << play.err;
  EXPECT_EQ(play.lines().back(), "WizardControl1.FinishClick()");
  EXPECT_NE(play.out.find("Done.Reposition()"), std::string::npos) << play.out;
  // --new never replaces a file.
  EXPECT_EQ(tramvel({"edit", "setup.form.json", "--new"}).status, 1);
}

// Seven operations are followed by six undos, because copy changes nothing in the form and leaves
// no step to undo. The closing redo and undo bring the add back and take it away again, so the
// saved form should equal the one read at the start.
TEST_F(Edit, UndoneOperationsLeaveTheFileAsItWas) {
  // Without --panes the new form holds WizardControl1 and three panes, which is why the pane added
  // next is WizardPane4 and the pasted one WizardPane5.
  ASSERT_EQ(tramvel({"new", "w.form.json"}).status, 0);
  std::string before = slurp(dir / "w.form.json");
  Result r = tramvel({"edit", "w.form.json", "add:WizardPane=120,120", "move:WizardPane1=0,0",
                      "set:WizardPane2.Caption=\"x\"", "copy:WizardPane3", "paste",
                      "delete:WizardControl1", "back:WizardPane3", "undo", "undo", "undo", "undo",
                      "undo", "undo", "redo", "undo"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The paste lands 120 to the right of and below its source: WizardPane3 stands at 2355,885 and
  // the copy at 2475,1005. The undone lines run in reverse order of the edits and name the
  // operation and its control.
  EXPECT_EQ(r.lines(), (std::vector<std::string>{
                           "WizardPane4 added left=120 top=120 width=4110 height=3420",
                           "WizardPane1 moved left=0 top=0",
                           "WizardPane2.Caption = \"x\"",
                           "WizardPane3 copied",
                           "WizardPane5 pasted left=2475 top=1005",
                           "WizardControl1 deleted",
                           "WizardPane3 to back",
                           "undone: back WizardPane3",
                           "undone: delete WizardControl1",
                           "undone: paste WizardPane5",
                           "undone: set WizardPane2.Caption",
                           "undone: move WizardPane1",
                           "undone: add WizardPane4",
                           "redone: add WizardPane4",
                           "undone: add WizardPane4",
                       }));
  EXPECT_EQ(slurp(dir / "w.form.json"), before);
}

// One run of edit on a fresh two-pane form, with what it must return, print and leave on disk.
struct StatusCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold letters,
  // digits or underscores alone, as GoogleTest demands.
  const char* name;
  std::vector<std::string> ops;
  // In this table 0 means that the operations succeeded, 1 that a form could not be saved, 2 that
  // the command line was not understood, and 4 that an operation was refused.
  int status;
  std::vector<std::string> lines;
  // Speaks of w.form.json alone; a file written through save: is not looked at.
  bool fileChanged;
};

class EditStatus : public Edit, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(EditStatus, ExitsAndPrintsAsPlayDoes) {
  // Two panes are the least the table needs: WizardPane2.PaneIndex=1 must collide with
  // WizardPane1, and SaveElsewhere deletes WizardPane2.
  ASSERT_EQ(tramvel({"new", "w.form.json", "--panes", "2"}).status, 0);
  std::string before = slurp(dir / "w.form.json");
  std::vector<std::string> args = {"edit", "w.form.json"};
  args.insert(args.end(), GetParam().ops.begin(), GetParam().ops.end());
  Result r = tramvel(args);
  EXPECT_EQ(r.status, GetParam().status) << r.err;
  EXPECT_EQ(r.lines(), GetParam().lines);
  // Compares the two answers, not the bytes with an expectation, so a file that changes when it
  // should not fails as surely as one that stays when it should change.
  EXPECT_EQ(slurp(dir / "w.form.json") != before, GetParam().fileChanged);
}

// Unparsable puts a valid delete after a faulty add, which lacks its top: nothing is printed or
// deleted, so the whole line is parsed before the first operation runs. A refused operation is
// different: in RefusedSetChangesNothing the set prints error 380, the delete after it still runs
// and is saved, and the status is 4. With a save: step the result goes to the file named there and
// w.form.json keeps its bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditStatus,
    ::testing::Values(
        StatusCase{"Unparsable", {"add:WizardPane=1", "delete:WizardPane1"}, 2, {}, false},
        StatusCase{"UnknownOperation", {"shrink:WizardPane1"}, 2, {}, false},
        StatusCase{"RefusedSetChangesNothing",
                   {"set:WizardPane2.PaneIndex=1", "delete:WizardPane1"},
                   4,
                   {"error 380 (WizardPane): PaneIndex must be unique", "WizardPane1 deleted"},
                   true},
        StatusCase{"NothingToUndo", {"undo"}, 4, {"error 5 (edit): Nothing to undo"}, false},
        StatusCase{"UnknownControl",
                   {"front:Nobody"},
                   4,
                   {"error 424 (edit): No control named Nobody"},
                   false},
        StatusCase{"UnknownClass",
                   {"add:Tramvel.Gadget=0,0"},
                   4,
                   {"error 5 (edit): No control class named Tramvel.Gadget"},
                   false},
        StatusCase{"SaveElsewhere",
                   {"delete:WizardPane2", "save:other.form.json"},
                   0,
                   {"WizardPane2 deleted"},
                   false},
        // A failed save: is a form that could not be saved; FORM stays as it was.
        StatusCase{"SaveFails",
                   {"move:WizardPane1=1,1", "save:/nonexistent/x.form.json"},
                   1,
                   {"WizardPane1 moved left=1 top=1",
                    "error 75 (formfile): /nonexistent/x.form.json: cannot create a file beside "
                    "it: No such file or directory"},
                   false}),
    [](const ::testing::TestParamInfo<StatusCase>& i) { return std::string(i.param.name); });

// The sample, as a user edits a copy of it: undo gives back every saved property.
class EditSample : public Edit, public ::testing::WithParamInterface<std::vector<std::string>> {
 protected:
  // The base SetUp has to run first, since it makes the dir that both copies go into. Copying the
  // images folder without options takes the files directly in it, not those of subfolders.
  void SetUp() override {
    Edit::SetUp();
    fs::copy(TRAMVEL_EXAMPLES "/setup.form.json", dir / "u.form.json");
    fs::copy(TRAMVEL_EXAMPLES "/images", dir / "images");
  }
};

TEST_P(EditSample, UndoGivesBackTheFileRedoTheStep) {
  const std::string before = slurp(dir / "u.form.json");
  // Runs the case's operations on a fresh copy of the sample, then the given number of undos and
  // redos, and returns the bytes saved. Starting afresh keeps one run's edits out of the next.
  auto run = [&](size_t undos, size_t redos) {
    // The file is already there from SetUp or an earlier run, and without overwrite_existing the
    // copy would throw.
    fs::copy(TRAMVEL_EXAMPLES "/setup.form.json", dir / "u.form.json",
             fs::copy_options::overwrite_existing);
    std::vector<std::string> args = {"edit", "u.form.json"};
    args.insert(args.end(), GetParam().begin(), GetParam().end());
    args.insert(args.end(), undos, "undo");
    args.insert(args.end(), redos, "redo");
    Result r = tramvel(args);
    // An ASSERT would not compile here, as it returns without a value and this lambda returns a
    // string.
    EXPECT_EQ(r.status, 0) << r.err;
    return slurp(dir / "u.form.json");
  };
  // Each operation in the table counts as one undo step, so adding a CheckBox and setting its
  // Caption takes two undos.
  const size_t steps = GetParam().size();
  const std::string after = run(0, 0);
  // Guards the checks below: if the operations changed nothing, undo would seem to work without
  // doing anything.
  ASSERT_NE(after, before);
  EXPECT_EQ(run(steps, 0), before);
  EXPECT_EQ(run(steps, steps), after);
}

// Each vector is one case, named by its position. The cases cover property values, added and
// deleted controls, a container with content, stacking order and tab order, each of which undo has
// to restore in its own way. A copy or other step that leaves nothing to undo would break the
// count of undos.
INSTANTIATE_TEST_SUITE_P(
    Sample, EditSample,
    ::testing::Values(std::vector<std::string>{"set:chkExamples.Value=1"},
                      std::vector<std::string>{"add:CheckBox=3000,2520",
                                               "set:CheckBox1.Caption=\"Send\""},
                      std::vector<std::string>{"set:txtFolder.Text=\"x\""},
                      std::vector<std::string>{"delete:WizardPane2"},
                      std::vector<std::string>{"delete:fraComponents"},
                      std::vector<std::string>{"front:chkDocs", "back:lblFolder"},
                      std::vector<std::string>{"tab:fraComponents=0"},
                      std::vector<std::string>{"tab:chkExamples=0"}));

TEST_F(Edit, UndoneAndRedoneStepsNameTheirControlAndRedoGivesBackTheStep) {
  fs::copy(TRAMVEL_EXAMPLES "/setup.form.json", dir / "u.form.json");
  fs::copy(TRAMVEL_EXAMPLES "/images", dir / "images");
  // Saving to a.form.json leaves u.form.json as it was, so the next command starts from the same
  // form. This file is the reference: the tab step alone, with no undo or redo.
  ASSERT_EQ(tramvel({"edit", "u.form.json", "tab:fraComponents=3", "save:a.form.json"}).status, 0);
  // The tab step is undone and redone, the front step undone, redone and undone again. What
  // remains is the tab step, so b.form.json must equal a.form.json.
  Result r = tramvel({"edit", "u.form.json", "tab:fraComponents=3", "undo", "redo", "front:chkDocs",
                      "undo", "redo", "undo", "save:b.form.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(dir / "a.form.json"), slurp(dir / "b.form.json"));
  EXPECT_EQ(r.lines(), (std::vector<std::string>{
                           "fraComponents.TabIndex = 3", "undone: tab fraComponents",
                           "redone: tab fraComponents", "chkDocs to front", "undone: front chkDocs",
                           "redone: front chkDocs", "undone: front chkDocs"}));
  // A container goes with its content, and comes back with it.
  Result d = tramvel({"edit", "u.form.json", "delete:fraComponents", "dump"});
  // chkDocs stands in fraComponents, and dump prints the form as the delete before it left it, so
  // its name must be gone from the output.
  EXPECT_EQ(d.out.find("chkDocs"), std::string::npos) << d.out;
}

// After any reordering a save, load and save writes the same bytes.
TEST_F(Edit, ReSavesAfterFrontAndBackAreByteStable) {
  fs::copy(TRAMVEL_EXAMPLES "/setup.form.json", dir / "u.form.json");
  fs::copy(TRAMVEL_EXAMPLES "/images", dir / "images");
  // Each round starts from the untouched u.form.json, because the results go to a, b and c, which
  // the next round overwrites.
  for (const char* op : {"front:chkProgram", "back:chkExamples", "front:fraComponents",
                         "back:txtFolder", "front:WizardPane1"}) {
    ASSERT_EQ(tramvel({"edit", "u.form.json", op, "save:a.form.json"}).status, 0) << op;
    // No edit is given, so b is simply a loaded and written again. The step to c repeats this and
    // would show an order that still shifts on a second load.
    ASSERT_EQ(tramvel({"edit", "a.form.json", "save:b.form.json"}).status, 0);
    ASSERT_EQ(tramvel({"edit", "b.form.json", "save:c.form.json"}).status, 0);
    EXPECT_EQ(slurp(dir / "a.form.json"), slurp(dir / "b.form.json")) << op;
    EXPECT_EQ(slurp(dir / "b.form.json"), slurp(dir / "c.form.json")) << op;
  }
}

TEST_F(Edit, DumpPrintsWhatPlaysDumpPrintsAtDesignTime) {
  ASSERT_EQ(tramvel({"new", "w.form.json"}).status, 0);
  Result edit = tramvel({"edit", "w.form.json", "dump"});
  Result play = tramvel({"play", "w.form.json", "--design", "dump"});
  ASSERT_EQ(edit.status, 0) << edit.err;
  // The two outputs are compared whole, so a change to one command's dump format has to be made in
  // the other too.
  EXPECT_EQ(edit.out, play.out);
  // Pins one known line, since two outputs that are both empty would also be equal.
  EXPECT_NE(edit.out.find("WizardPane3 visible=True left=2355 top=885"), std::string::npos);
}

TEST_F(Edit, AFormThatCannotBeOpenedExitsOne) {
  Result r = tramvel({"edit", "missing.form.json", "dump"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("missing.form.json"), std::string::npos) << r.err;
  // A missing FORM argument is a fault of the command line and exits 2, while a form that is named
  // but cannot be opened exits 1.
  EXPECT_EQ(tramvel({"edit"}).status, 2);
  Result help = tramvel({"edit", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("add:CLASS[:NAME]=LEFT,TOP[@CONTAINER]"), std::string::npos);
  EXPECT_NE(tramvel({"--help"}).out.find("edit"), std::string::npos);
}

}  // namespace
