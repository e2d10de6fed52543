// tramvel play on the sample's own controls: what users' scripts match.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/run_tramvel.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const std::string kSample = (fs::path(TRAMVEL_EXAMPLES) / "setup.form.json").string();

// The opening and the move to step 2, where the components are.
const Lines kToStep2 = {
    "WizardControl1.BeforePaneChange(OldPane=1, NewPane=1, Cancel=False)",
    "WizardPane1.Reposition()",
    "WizardControl1.AfterPaneChange(NewPane=1)",
    "WizardPane1.Validate(Cancel=False)",
    "WizardControl1.BeforePaneChange(OldPane=1, NewPane=2, Cancel=False)",
    "WizardPane2.Reposition()",
    "WizardControl1.AfterPaneChange(NewPane=2)",
};

// A folder of the test's own: the runs keep their output there, and tests run side by side.
fs::path ownFolder() {
  std::string tmpl = (fs::temp_directory_path() / "tramvel-play-content-XXXXXX").string();
  return mkdtemp(tmpl.data());
}

Lines play(std::vector<std::string> args) {
  args.insert(args.begin(), {"play", kSample, "next"});
  fs::path dir = ownFolder();
  auto r = tramvel::testing::runIn(dir, TRAMVEL_BIN, args);
  fs::remove_all(dir);
  EXPECT_EQ(r.status, 0) << r.err;
  Lines lines = r.lines();
  EXPECT_GE(lines.size(), kToStep2.size());
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + std::min(lines.size(), kToStep2.size())),
            kToStep2);
  return Lines(lines.begin() + std::min(lines.size(), kToStep2.size()), lines.end());
}

TEST(PlayContent, ClicksTypingAndCallsReachTheControlsByName) {
  EXPECT_EQ(play({"click:chkExamples", "dblclick:chkExamples", "get:chkExamples.Value",
                  "set:txtFolder.Text=\"\"", "type:txtFolder=/x", "get:txtFolder.Text",
                  "set:cboSetupType.ListIndex=2", "call:cboSetupType.AddItem(\"Full\",0)",
                  "get:cboSetupType.List(0)", "get:cboSetupType.ListIndex",
                  "once:txtFolder.KeyPress:on:txtFolder.KeyPress:KeyAscii=0", "type:txtFolder=yz",
                  "get:txtFolder.Text"}),
            (Lines{
                "chkExamples.Click()",
                "chkExamples.Click()",  // a double click on a check box is a second click
                "chkExamples.Value = 0",
                "txtFolder.Change()",
                "txtFolder.KeyPress(KeyAscii=47)",
                "txtFolder.Change()",
                "txtFolder.KeyPress(KeyAscii=120)",
                "txtFolder.Change()",
                "txtFolder.Text = \"/x\"",
                "cboSetupType.Change()",
                "cboSetupType.Click()",
                "cboSetupType.List(0) = \"Full\"",
                "cboSetupType.ListIndex = 3",
                // The first key goes in; the handler set inside it swallows the next.
                "txtFolder.KeyPress(KeyAscii=121)",
                "txtFolder.Change()",
                "txtFolder.KeyPress(KeyAscii=0)",
                "txtFolder.Text = \"/xy\"",
            }));
}

TEST(PlayContent, RefusalsCarryTheControlsClassAndPlayGoesOn) {
  EXPECT_EQ(play({"set:chkDocs.Value=3", "set:cboSetupType.Text=\"Other\"",
                  "call:cboSetupType.RemoveItem(9)", "call:cboSetupType.AddItem()",
                  "get:cboSetupType.List(9)", "click:WizardControl1", "type:nobody=x",
                  "get:chkDocs.Value"}),
            (Lines{
                "error 380 (CheckBox): Value is 0 (unchecked), 1 (checked) or 2 (greyed)",
                "error 383 (ComboBox): Text of a drop-down list is one of its items",
                "error 5 (ComboBox): No item at that index",
                "error 450 (Tramvel): Wrong number of arguments or invalid property assignment",
                "error 381 (ComboBox): Invalid property array index",
                "error 438 (play): WizardControl1 is not drawn by one widget: name one "
                "(CTL.WIDGET)",
                "error 424 (play): No control named nobody",
                "chkDocs.Value = 1",
            }));
}

// What a user cannot reach is refused with a line that says why, and nothing happens to it.
TEST(PlayContent, ClicksAndTypingReachOnlyWhatAUserCan) {
  EXPECT_EQ(play({"set:chkDocs.Visible=False", "click:chkDocs", "get:chkDocs.Value",
                  "set:chkDocs.Visible=True", "set:fraComponents.Enabled=False", "click:chkDocs",
                  "type:txtFolder=x", "set:txtFolder.Enabled=False", "type:txtFolder=y",
                  "dblclick:lblSummary", "get:chkDocs.Value", "get:txtFolder.Text"}),
            (Lines{
                "error 5 (play): chkDocs cannot be clicked: it is hidden",
                "chkDocs.Value = 1",
                "error 5 (play): chkDocs cannot be clicked: fraComponents, which it stands in, is "
                "disabled",
                "txtFolder.KeyPress(KeyAscii=120)",
                "txtFolder.Change()",
                "error 5 (play): txtFolder cannot be typed into: it is disabled",
                "error 5 (play): lblSummary cannot be double-clicked: WizardPane3, which it stands "
                "in, is hidden",
                "chkDocs.Value = 1",
                "txtFolder.Text = \"/opt/tramvelx\"",
            }));
}

// Typing goes a character at a time: one KeyPress and one Change for a character of two bytes,
// a handler's KeyAscii goes in as that character, and the form saves.
TEST(PlayContent, TypingAndKeyAsciiGoByCharacter) {
  EXPECT_EQ(play({"set:txtFolder.Text=\"\"", "type:txtFolder=\xc3\xa9",
                  "once:txtFolder.KeyPress:on:txtFolder.KeyPress:KeyAscii=233", "type:txtFolder=ab",
                  "off:txtFolder.KeyPress", "get:txtFolder.Text",
                  "once:txtFolder.KeyPress:on:txtFolder.KeyPress:KeyAscii=-10240",
                  "type:txtFolder=cd", "get:txtFolder.Text", "save:typed.form.json"}),
            (Lines{
                "txtFolder.Change()",
                "txtFolder.KeyPress(KeyAscii=233)",
                "txtFolder.Change()",
                "txtFolder.KeyPress(KeyAscii=97)",
                "txtFolder.Change()",
                "txtFolder.KeyPress(KeyAscii=233)",
                "txtFolder.Change()",
                "txtFolder.Text = \"\xc3\xa9"
                "a\xc3\xa9\"",
                "txtFolder.KeyPress(KeyAscii=99)",
                "txtFolder.Change()",
                "txtFolder.KeyPress(KeyAscii=-10240)",
                "error 5 (TextBox): KeyAscii -10240 is no character",
                "txtFolder.Text = \"\xc3\xa9"
                "a\xc3\xa9"
                "c\"",
            }));
}

TEST(PlayContent, DumpShowsContentUnderItsContainerAndWhetherItIsOnView) {
  Lines out = play({"dump"});
  auto at = [&](const std::string& prefix) {
    for (size_t i = 0; i < out.size(); ++i)
      if (out[i].rfind(prefix, 0) == 0) return i;
    ADD_FAILURE() << "no line " << prefix;
    return out.size();
  };
  EXPECT_LT(at("WizardPane2.Label1 "), at("  fraComponents "));
  EXPECT_EQ(at("  fraComponents ") + 1, at("    chkProgram "));
  EXPECT_EQ(out[at("    chkDocs ")],
            "    chkDocs visible=True shown=True enabled=True left=165 top=675 width=2500 "
            "height=255 caption=\"&Documentation\" value=1");
  EXPECT_EQ(out[at("  cboSetupType ")],
            "  cboSetupType visible=True shown=True enabled=True left=3315 top=750 width=2625 "
            "height=315 text=\"Typical\" listindex=0 listcount=3");
  // Step 4 is hidden: its progress bar is visible by its own setting, and not on view.
  EXPECT_EQ(out[at("  prgInstall ")],
            "  prgInstall visible=True shown=False enabled=True left=120 top=1380 width=3870 "
            "height=255 value=100");
  // A line break in a text stays on the one line of its control.
  EXPECT_EQ(out[at("  lblSummary ")].rfind(
                "  lblSummary visible=True shown=False enabled=True left=120 top=1080 width=3870 "
                "height=2100 caption=\"Components: Program files, Documentation\\nSetup",
                0),
            0u);
}

}  // namespace
