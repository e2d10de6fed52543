// tramvel play as a keyboard user and with steps that wait: what users' flows match.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/run_tramvel.h"
#include "tests/support/option_group_form.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const std::string kSample = (fs::path(TRAMVEL_EXAMPLES) / "setup.form.json").string();

using tramvel::testing::kSizeForm;

// What a test needs from a finished run, copied out so that nothing refers to the folder that play
// has already removed.
struct Played {
  int status;
  Lines lines;
  std::string err;
};

// Runs one play in a folder of its own. An empty form name selects the size form, which is written
// into that folder first; any other name is used as the path as it stands.
Played play(const std::string& form, std::vector<std::string> actions) {
  std::string tmpl = (fs::temp_directory_path() / "tramvel-play-keys-XXXXXX").string();
  fs::path dir = mkdtemp(tmpl.data());
  std::string path = form;
  if (form.empty()) {
    path = (dir / "size.form.json").string();
    // The temporary stream closes at the end of the statement, so the form is complete on disk
    // before the program starts.
    std::ofstream(path) << kSizeForm;
  }
  actions.insert(actions.begin(), {"play", path});
  auto r = tramvel::testing::runIn(dir, TRAMVEL_BIN, actions);
  // The output is already held in r, so the folder can go before the lines are read from it.
  fs::remove_all(dir);
  return {r.status, r.lines(), r.err};
}

// The lines that start with one of the prefixes, in order.
Lines only(const Lines& lines, std::initializer_list<std::string_view> prefixes) {
  Lines out;
  for (const auto& l : lines)
    for (auto p : prefixes)
      if (l.rfind(p, 0) == 0) {
        out.push_back(l);
        // Stopping at the first prefix that fits keeps a line from being added twice when two
        // prefixes match it.
        break;
      }
  return out;
}

// One keyboard scenario on the size form. The field what is printed when the comparison fails.
struct KeyCase {
  const char* what;
  std::vector<std::string> actions;
  Lines focusAndClicks;  // the focus: and .Click() lines, in order
};

class PlayKeys : public ::testing::TestWithParam<KeyCase> {};

// The frame gives the focus to Next when the step shows.
const KeyCase kKeyCases[] = {
    {"Tab stops once in the group, at its checked button",
     {"key:Tab", "key:Tab", "key:Tab", "key:Tab"},
     {"focus: WizardControl1.cmdCancel", "focus: txtName", "focus: optMedium", "focus: chkGift"}},
    {"Shift+Tab comes back into the group at its checked button",
     {"key:Tab", "key:Tab", "key:Tab", "key:Tab", "key:Shift+Tab", "key:Shift+Tab"},
     {"focus: WizardControl1.cmdCancel", "focus: txtName", "focus: optMedium", "focus: chkGift",
      "focus: optMedium", "focus: txtName"}},
    {"arrows move within the group, check what they reach, and wrap round",
     {"key:Tab", "key:Tab", "key:Tab", "key:Down", "key:Right", "key:Up", "key:Left"},
     {"focus: WizardControl1.cmdCancel", "focus: txtName", "focus: optMedium", "optLarge.Click()",
      "focus: optLarge", "optSmall.Click()", "focus: optSmall", "optLarge.Click()",
      "focus: optLarge", "optMedium.Click()", "focus: optMedium"}},
    {"the group's stop follows the checked button",
     {"set:optSmall.Value=True", "key:Tab", "key:Tab", "key:Tab"},
     {"optSmall.Click()", "focus: WizardControl1.cmdCancel", "focus: txtName", "focus: optSmall"}},
    {"a disabled button is passed over by the arrows",
     {"set:optLarge.Enabled=False", "key:Tab", "key:Tab", "key:Tab", "key:Down"},
     {"focus: WizardControl1.cmdCancel", "focus: txtName", "focus: optMedium", "optSmall.Click()",
      "focus: optSmall"}},
    {"an access key checks its button wherever the focus is",
     {"key:Alt+l", "key:Tab"},
     {"optLarge.Click()", "focus: optLarge", "focus: chkGift"}},
    {"arrows outside a group and Space on a check box",
     {"key:Tab", "key:Tab", "key:Down", "key:Tab", "key:Tab", "key:Space"},
     {"focus: WizardControl1.cmdCancel", "focus: txtName", "focus: optMedium", "focus: chkGift",
      "chkGift.Click()"}},
};

// The arrow case shows the order of the group as optSmall, optMedium, optLarge. From optMedium,
// Down reaches optLarge, Right wraps to optSmall, Up wraps back to optLarge and Left returns to
// optMedium. At each step the Click line comes before the focus line, so the button is checked
// before the focus is reported.
TEST_P(PlayKeys, FollowTheDesktopsRules) {
  const KeyCase& c = GetParam();
  auto r = play("", c.actions);
  EXPECT_EQ(r.status, 0) << r.err;
  // The prefixes opt and chk let through more than clicks, and a prefix cannot test how a line
  // ends. The second pass therefore drops lines that are neither a focus line nor a Click.
  Lines got = only(r.lines, {"focus: ", "opt", "chk"});
  got.erase(std::remove_if(got.begin(), got.end(),
                           [](const std::string& l) {
                             return l.rfind("focus: ", 0) != 0 &&
                                    l.find(".Click()") == std::string::npos;
                           }),
            got.end());
  EXPECT_EQ(got, c.focusAndClicks) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Size, PlayKeys, ::testing::ValuesIn(kKeyCases));

TEST(PlayKeysOnTheWizard, EnterClicksNextEscapeCancelsAndBadKeysAreUsageErrors) {
  auto r = play(kSample, {"key:Enter", "key:Escape"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Enter must have acted as Next, which the move to pane 2 shows. Escape is the last action, so
  // its event has to be the last line.
  EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), "WizardControl1.AfterPaneChange(NewPane=2)"),
            r.lines.end());
  EXPECT_EQ(r.lines.back(), "WizardControl1.CancelClick()");
  // The list covers an empty key, unsupported keys and an Alt without a usable letter. Each is
  // refused before play starts, so not even the opening events appear.
  for (const char* bad : {"key:", "key:F1", "key:Alt+", "key:Alt+%", "key:Ctrl+Tab"}) {
    auto u = play(kSample, {bad});
    EXPECT_EQ(u.status, 2) << bad;
    EXPECT_TRUE(u.lines.empty()) << bad;
  }
}

// A page's option group is one stop too, and the arrows check within it.
TEST(PlayKeysOnAPage, TheStyleGroupIsOneStop) {
  std::vector<std::string> actions = {"page:WizardControl1"};
  // The first Tab lands on the first field, so the sixth reaches optStyle[0] and the seventh
  // leaves the group without stopping at optStyle[1]. Shift+Tab then goes back to optStyle[0], and
  // Down moves to optStyle[1].
  for (int i = 0; i < 7; ++i) actions.push_back("key:Tab");
  actions.insert(actions.end(), {"key:Shift+Tab", "key:Down", "fields"});
  auto r = play(kSample, actions);
  EXPECT_EQ(r.status, 0) << r.err;
  Lines focus = only(r.lines, {"focus: "});
  // Seven Tabs, one Shift+Tab and one Down give nine focus lines. The check is fatal because the
  // indexes 5 to 8 are read next.
  ASSERT_EQ(focus.size(), 9u);
  EXPECT_EQ(focus[5], "focus: ppWizardControl.optStyle[0]");
  EXPECT_EQ(focus[6], "focus: ppWizardControl.txtBackButtonCaption");
  EXPECT_EQ(focus[7], "focus: ppWizardControl.optStyle[0]");
  EXPECT_EQ(focus[8], "focus: ppWizardControl.optStyle[1]");
  // The arrow does not just move the focus: the fields show that it selected the second style and
  // marked the page as changed.
  Lines style = only(r.lines, {"ppWizardControl.optStyle", "ppWizardControl.Changed"});
  EXPECT_EQ(style, (Lines{"ppWizardControl.optStyle[0] = False",
                          "ppWizardControl.optStyle[1] = True", "ppWizardControl.Changed = True"}));
}

// A pending check: the ways it ends, and what the waiting wizard does with the user's input.
struct CheckCase {
  // One way for a pending check to end. The actions start on pane 2, because the test makes the
  // first move itself.
  const char* what;
  std::vector<std::string> actions;
  Lines expected;  // the check:, ignored:, error and move lines, in order
  int endsOnPane;
};

class PlayChecks : public ::testing::TestWithParam<CheckCase> {};

// In the third case five inputs arrive while the check is pending and each gives one ignored line;
// key:Enter is reported as cmdNext, the button it would have clicked. After pass there is a single
// move to pane 3, so none of the five was stored for later. In the last case the handler has
// already refused the move, so no check starts and pass has nothing to end.
const CheckCase kCheckCases[] = {
    {"passed: the click is made again and the move goes on",
     {"check:WizardPane2", "next", "pass"},
     {"check: WizardPane2 pending", "check: WizardPane2 passed",
      "WizardControl1.AfterPaneChange(NewPane=3)"},
     3},
    {"failed: the user stays on the step, and may try again",
     {"check:WizardPane2", "next", "fail", "next"},
     {"check: WizardPane2 pending", "check: WizardPane2 failed", "check: WizardPane2 pending"},
     2},
    {"input while it pends is dropped, not delivered after it",
     {"check:WizardPane2", "next", "next", "key:Enter", "back", "type:txtFolder=x", "click:chkDocs",
      "pass"},
     {"check: WizardPane2 pending", "ignored: WizardControl1.cmdNext (a check is pending)",
      "ignored: WizardControl1.cmdNext (a check is pending)",
      "ignored: WizardControl1.cmdBack (a check is pending)",
      "ignored: txtFolder.Text (a check is pending)", "ignored: chkDocs.Check (a check is pending)",
      "check: WizardPane2 passed", "WizardControl1.AfterPaneChange(NewPane=3)"},
     3},
    {"Cancel cancels the check and keeps the user on the step; a second Cancel cancels",
     {"check:WizardPane2", "next", "cancel", "key:Escape"},
     {"check: WizardPane2 pending", "check: WizardPane2 cancelled", "WizardControl1.CancelClick()"},
     2},
    {"a handler that keeps the user leaves no check to start",
     {"on:WizardPane2.Validate:Cancel=True", "check:WizardPane2", "next", "pass"},
     {"error 5 (play): No check is pending"},
     2},
};

TEST_P(PlayChecks, EndAsTheScriptSays) {
  const CheckCase& c = GetParam();
  // The leading next goes from pane 1 to pane 2 before the case sets up its check, so the next
  // inside the case is the one that has to wait for it.
  std::vector<std::string> actions = {"next"};
  actions.insert(actions.end(), c.actions.begin(), c.actions.end());
  actions.push_back("get:WizardControl1.CurrentPaneIndex");
  auto r = play(kSample, actions);
  EXPECT_EQ(r.status, 0) << r.err;
  // The AfterPaneChange prefix names pane 3 on purpose: the first move to pane 2 prints the same
  // event, and it must not be mixed into the expected lines.
  Lines got =
      only(r.lines, {"check: ", "ignored: ", "error ", "WizardControl1.AfterPaneChange(NewPane=3)",
                     "WizardControl1.CancelClick"});
  EXPECT_EQ(got, c.expected) << c.what;
  // The get was added last, so the final line tells where the user ended up, also in cases where
  // no move was printed.
  EXPECT_EQ(r.lines.back(), "WizardControl1.CurrentPaneIndex = " + std::to_string(c.endsOnPane))
      << c.what;
}

INSTANTIATE_TEST_SUITE_P(Sample, PlayChecks, ::testing::ValuesIn(kCheckCases));

}  // namespace
