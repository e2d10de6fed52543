// tramvel play on the property pages and the About box: the lines users' scripts match.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/cli/run_tramvel.h"
#include "tramvel/version.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const std::string kSample = (fs::path(TRAMVEL_EXAMPLES) / "setup.form.json").string();

// A run without --design starts with these lines. With --design they do not appear, so tests in
// that mode compare against the actions' output alone.
const Lines kOpening = {
    "WizardControl1.BeforePaneChange(OldPane=1, NewPane=1, Cancel=False)",
    "WizardPane1.Reposition()",
    "WizardControl1.AfterPaneChange(NewPane=1)",
};

// The first list is taken by value and returned, so calls can be nested to join several parts
// without changing the shared constants.
Lines concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A page's fields in tab order, with the values `fields` prints for the sample form at design
// time: the frame's page and the second pane's (Style 1).
struct Field {
  // The value is the printed form and not the raw one: a text box has its quotes in the string, a
  // check box is 0 or 1, and an option button is True or False.
  std::string name, value;
};
using Fields = std::vector<Field>;

// The order matters as well as the values. The output is compared in this order, and stoppedAfter
// counts positions in it: the two style buttons are entries 6 and 7, so a fill that stops at the
// style has 7 fields behind it.
const Fields kFrameFields = {
    {"txtCurrentPaneIndex", "\"1\""},
    {"txtCancelCaption", "\"Cancel\""},
    {"chkAutoSizeAtDesignTime", "1"},
    {"chkBorderAtDesignTime", "1"},
    {"chkUseWizardPanes", "1"},
    {"optStyle[0]", "True"},
    {"optStyle[1]", "False"},
    {"txtBackButtonCaption", "\"< &Back\""},
    {"txtBackButtonPaneIndex", "\"0\""},
    {"chkBackButtonEnabled", "1"},
    {"chkBackButtonVisible", "1"},
    {"txtNextButtonCaption", "\"&Next >\""},
    {"txtNextButtonPaneIndex", "\"2\""},
    {"chkNextButtonEnabled", "1"},
    {"chkNextButtonVisible", "1"},
    {"txtFinishCaption", "\"&Finish\""},
    {"chkIsFinishPane", "0"},
};

// The same layout rules hold for a pane. Here the style buttons are entries 5 and 6, and the
// second one is set because this pane has Style 1.
const Fields kPaneFields = {
    {"txtCaption", "\"Choose the components to install, then click Next.\""},
    {"txtPaneIndex", "\"2\""},
    {"chkAutoSizeAtDesignTime", "1"},
    {"chkBorderAtDesignTime", "1"},
    {"optStyle[0]", "False"},
    {"optStyle[1]", "True"},
    {"txtBackButtonPaneIndex", "\"1\""},
    {"chkBackButtonEnabled", "1"},
    {"chkBackButtonVisible", "1"},
    {"txtNextButtonPaneIndex", "\"3\""},
    {"chkNextButtonEnabled", "1"},
    {"chkNextButtonVisible", "1"},
    {"chkIsFinishPane", "0"},
};

// The fields with some values replaced.
Fields with(Fields fields, const Fields& changes) {
  for (const Field& c : changes) {
    auto it = std::find_if(fields.begin(), fields.end(),
                           [&](const Field& f) { return f.name == c.name; });
    // A misspelt name is reported as a failure of the calling test and then skipped. Without the
    // check, the assignment would write through the end iterator.
    if (it == fields.end())
      ADD_FAILURE() << "no field " << c.name;
    else
      it->value = c.value;
  }
  return fields;
}

// The fields as a fill that stopped after the first n leaves them: empty and unchecked.
Fields stoppedAfter(Fields fields, size_t n) {
  // Text boxes become empty quotes and the rest 0. An untouched option button would have to print
  // False, so n must reach past the style buttons, as it does in both uses: 7 for the frame and 6
  // for the pane.
  for (size_t i = n; i < fields.size(); ++i)
    fields[i].value = fields[i].name.starts_with("txt") ? "\"\"" : "0";
  return fields;
}

// What `fields` prints: each field of the page, then its Changed flag.
Lines fieldLines(const std::string& page, const Fields& fields, const std::string& changed) {
  Lines lines;
  for (const Field& f : fields) lines.push_back(page + "." + f.name + " = " + f.value);
  // The flag follows the fields as the last line, which is why tests can read it with back().
  lines.push_back(page + ".Changed = " + changed);
  return lines;
}

// The sample frame's page; at run time the first pane has disabled Back.
Lines frameFields(bool backEnabled, const std::string& changed = "False",
                  const Fields& changes = {}) {
  // The Back value is put in first and the caller's changes on top, so a change to the same field
  // would win.
  Fields fields = with(kFrameFields, {{"chkBackButtonEnabled", backEnabled ? "1" : "0"}});
  return fieldLines("ppWizardControl", with(fields, changes), changed);
}

Lines paneFields(const Fields& changes = {}, const std::string& changed = "False") {
  return fieldLines("ppWizardPane", with(kPaneFields, changes), changed);
}

// This is computed while the program starts, from kPaneFields. Such values are set in the order
// they stand in the file, so this line must stay below that table.
const Lines kPane2Fields = paneFields();

// Each page action gives this same text when no page is open, whichever action it was.
const std::string kNoPage = "error 91 (play): No property page is open; open one with page:CTL";

// Gives each test an empty folder of its own, which matters to those that create and save forms
// under short relative names.
class PlayPages : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tramvel-pages-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
  }
  void TearDown() override { fs::remove_all(dir); }

  // The bare call, for commands other than play on a form, such as new and play --help.
  tramvel::testing::Run tramvel(std::vector<std::string> args) {
    return tramvel::testing::runIn(dir, TRAMVEL_BIN, std::move(args));
  }
  // play FORM [options] actions; the form is the sample unless an option names another.
  tramvel::testing::Run play(Lines options, const Lines& actions,
                             const std::string& form = kSample) {
    Lines args{"play", form};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), actions.begin(), actions.end());
    return tramvel(args);
  }
  // For runs that must end normally. Failed actions do not break that: without --strict their
  // errors are printed among the ordinary lines and the status stays 0, so tests can compare error
  // lines here too.
  Lines playLines(Lines options, const Lines& actions, const std::string& form = kSample) {
    auto r = play(std::move(options), actions, form);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return r.lines();
  }

  fs::path dir;
};

// ---- Fill -------------------------------------------------------------------------------------

struct FillCase {
  // One combination of mode and control. The name also becomes the last part of the test's name,
  // so it may hold just letters, digits and underscores.
  const char* name;
  bool design;
  const char* control;
  Lines fields;
};

// GoogleTest finds this overload by the parameter's type and uses it when it prints a parameter.
// Without it, the struct would be shown as raw bytes.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

// PlayPages is already a Test, so just the parameter interface is added. Deriving from
// TestWithParam as well would bring in a second Test base.
class PageFill : public PlayPages, public ::testing::WithParamInterface<FillCase> {};

TEST_P(PageFill, FieldsShowTheControlInTabOrderAndTheFillLeavesThemUnchanged) {
  const FillCase& c = GetParam();
  Lines options;
  if (c.design) options.push_back("--design");
  Lines out = playLines(options, {std::string("page:") + c.control, "fields"});
  // The expected fields end with Changed = False, so this also checks that filling the boxes does
  // not count as editing them.
  EXPECT_EQ(out, c.design ? c.fields : concat(kOpening, c.fields));
}

INSTANTIATE_TEST_SUITE_P(
    FrameAndPane, PageFill,
    ::testing::Values(FillCase{"FrameRunning", false, "WizardControl1", frameFields(false)},
                      FillCase{"FrameDesign", true, "WizardControl1", frameFields(true)},
                      FillCase{"PaneRunning", false, "WizardPane2", kPane2Fields},
                      FillCase{"PaneDesign", true, "WizardPane2", kPane2Fields}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST_F(PlayPages, StoredStyleTwoStopsTheFillWithItsErrorAndThePageStaysOpen) {
  // The bad style must be read from a stored form, so this takes three runs: one makes a new form,
  // one sets Style to 2 and saves a copy, and one opens the pages on that copy.
  ASSERT_EQ(tramvel({"new", "w.form.json"}).status, 0);
  Lines saved = playLines(
      {"--design"}, {"set:WizardControl1.Style=2", "set:WizardPane1.Style=2", "save:s.form.json"},
      "w.form.json");
  // At design time neither set nor save prints anything when it succeeds, so an empty output means
  // that both styles were accepted and stored.
  EXPECT_EQ(saved, Lines{});

  Lines out = playLines({"--design"},
                        {"page:WizardControl1", "fields", "page:WizardPane1", "fields",
                         "page:WizardPane2", "get:WizardPane1.Style"},
                        "s.form.json");
  // The fill stops at the option that does not exist; the fields after it stay empty.
  Lines frame = fieldLines("ppWizardControl", stoppedAfter(kFrameFields, 7), "True");
  // The base table describes the second pane, so caption, index and style are replaced by those of
  // WizardPane1. With a stored style of 2, the first button still shows as selected, and the page
  // is left with Changed set to True.
  Lines pane = fieldLines("ppWizardPane",
                          stoppedAfter(with(kPaneFields, {{"txtCaption", "\"WizardPane1\""},
                                                          {"txtPaneIndex", "\"1\""},
                                                          {"optStyle[0]", "True"},
                                                          {"optStyle[1]", "False"}}),
                                       6),
                          "True");
  // Opening WizardPane2 at the end adds no line. It replaces a page whose Changed flag is True,
  // and the Style read afterwards is still 2, so the replaced page was not applied on the way out.
  EXPECT_EQ(out, concat(concat(concat({"error 340 (ppWizardControl): Control array element '2' "
                                       "doesn't exist"},
                                      frame),
                               concat({"error 340 (ppWizardPane): Control array element '2' "
                                       "doesn't exist"},
                                      pane)),
                        // Opening a page reads only; the stored value is left alone.
                        {"WizardPane1.Style = 2"}));
}

// ---- Edits and apply --------------------------------------------------------------------------

TEST_F(PlayPages, EachKindOfEditMarksThePageChanged) {
  // One edit for each kind of field: text, number in a text box, check box and option button. Each
  // value differs from the one shown for the second pane, for example index 7 instead of 2.
  for (const char* edit : {"field:txtCaption=x", "field:txtPaneIndex=7",
                           "field:chkBorderAtDesignTime=0", "field:optStyle[0]=True"}) {
    SCOPED_TRACE(edit);
    Lines out = playLines({"--design"}, {"page:WizardPane2", edit, "fields"});
    // Reading back() of an empty list is undefined, so the test stops here if nothing was printed.
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "ppWizardPane.Changed = True");
  }
}

TEST_F(PlayPages, ApplyWritesEveryFieldAndClearsChanged) {
  // The caption is given in the quoted form that play prints, with escaped quotes and a backslash,
  // while Done is given bare; both ways of writing a value are accepted. The fields are printed
  // before and after the apply, so the two listings can be compared.
  Lines out =
      playLines({"--design"},
                {"page:WizardControl1", "field:txtCancelCaption=\"Stop \\\"now\\\" \\\\ later\"",
                 "field:chkUseWizardPanes=0", "field:optStyle[1]=True",
                 "field:txtFinishCaption=Done", "fields", "apply", "fields",
                 "get:WizardControl1.CancelCaption", "get:WizardControl1.UseWizardPanes",
                 "get:WizardControl1.Style", "get:WizardControl1.FinishCaption"});
  // Selecting optStyle[1] clears optStyle[0] without an edit of its own, so both buttons are
  // listed as changed.
  const Fields changes = {{"txtCancelCaption", "\"Stop \\\"now\\\" \\\\ later\""},
                          {"chkUseWizardPanes", "0"},
                          {"optStyle[0]", "False"},
                          {"optStyle[1]", "True"},
                          {"txtFinishCaption", "\"Done\""}};
  // The two listings differ in the flag alone. The properties read afterwards show the
  // conversions: 0 in the check box became False, and the second button became Style 1.
  Lines edited = frameFields(true, "True", changes);
  Lines applied = frameFields(true, "False", changes);
  EXPECT_EQ(out, concat(concat(edited, applied),
                        {"WizardControl1.CancelCaption = \"Stop \\\"now\\\" \\\\ later\"",
                         "WizardControl1.UseWizardPanes = False", "WizardControl1.Style = 1",
                         "WizardControl1.FinishCaption = \"Done\""}));
}

TEST_F(PlayPages, RunTimeApplyMovesThroughTheNavigationAndPrintsItsEventsAndNotices) {
  // One field is edited, yet the apply also notifies properties whose fields were left alone. The
  // index comes first and moves from pane 1 to 3 with BeforePaneChange, Reposition and
  // AfterPaneChange, but without a Validate line. CurrentPaneIndex is notified twice, before and
  // after the move, and the rest follow in field order. No Style notice appears for the frame,
  // though a pane's apply has one.
  Lines out = playLines({"--notices"}, {"page:WizardControl1", "field:txtCurrentPaneIndex=3",
                                        "apply", "get:WizardControl1.CurrentPaneIndex"});
  EXPECT_EQ(out, concat(kOpening, {
                                      "WizardControl1 notifies \"CurrentPaneIndex\"",
                                      "WizardControl1.BeforePaneChange(OldPane=1, NewPane=3, "
                                      "Cancel=False)",
                                      "WizardPane3.Reposition()",
                                      // the sample's code sums up step 2
                                      "lblSummary notifies \"Caption\"",
                                      "WizardControl1.AfterPaneChange(NewPane=3)",
                                      "WizardControl1 notifies \"CurrentPaneIndex\"",
                                      "WizardControl1 notifies \"CancelCaption\"",
                                      "WizardControl1 notifies \"AutoSizeAtDesignTime\"",
                                      "WizardControl1 notifies \"BorderAtDesignTime\"",
                                      "WizardControl1 notifies \"UseWizardPanes\"",
                                      "WizardControl1 notifies \"BackButtonCaption\"",
                                      "WizardControl1 notifies \"BackButtonPaneIndex\"",
                                      "WizardControl1 notifies \"BackButtonEnabled\"",
                                      "WizardControl1 notifies \"BackButtonVisible\"",
                                      "WizardControl1 notifies \"NextButtonCaption\"",
                                      "WizardControl1 notifies \"NextButtonPaneIndex\"",
                                      "WizardControl1 notifies \"NextButtonEnabled\"",
                                      "WizardControl1 notifies \"NextButtonVisible\"",
                                      "WizardControl1 notifies \"FinishCaption\"",
                                      "WizardControl1 notifies \"IsFinishPane\"",
                                      "WizardControl1.CurrentPaneIndex = 3",
                                  }));
}

TEST_F(PlayPages, IndexTextThatDoesNotConvertLeavesThePropertyAndTheBoxShowsItAgain) {
  struct Case {
    // The text typed into the box, and the number that both the property and the box must show
    // after the apply.
    const char* text;
    const char* applied;
    const char* skipped;  // the line for the step that the guarded apply skipped
  };
  // A step that fails inside the apply is printed as a skipped line, with the page's name and the
  // error, instead of ending the apply.
  const char* mismatch = "skipped: ppWizardControl: error 13 (Tramvel): Type mismatch";
  const char* overflow = "skipped: ppWizardControl: error 6 (Tramvel): Overflow";
  // Text that is not a number, or no text, is a type mismatch. 2147483648 is one more than the
  // largest Long, so it overflows. -3 converts and is accepted, with no skipped line.
  for (const Case& c :
       {Case{"abc", "0", mismatch}, Case{"", "0", mismatch}, Case{"2147483648", "0", overflow},
        Case{"99999999999", "0", overflow}, Case{"-3", "-3", nullptr}}) {
    SCOPED_TRACE(c.text);
    // The caption edit goes along with the index to show that one bad box does not cost the other
    // its change.
    Lines out =
        playLines({"--design"}, {"page:WizardControl1", "field:txtBackButtonCaption=Prev",
                                 std::string("field:txtBackButtonPaneIndex=") + c.text, "apply",
                                 "fields", "get:WizardControl1.BackButtonPaneIndex",
                                 "get:WizardControl1.BackButtonCaption"});
    // The box holds the property's value again and not the typed text, and Changed is False even
    // though a step was skipped.
    Lines expected =
        frameFields(true, "False",
                    {{"txtBackButtonCaption", "\"Prev\""},
                     {"txtBackButtonPaneIndex", std::string("\"") + c.applied + "\""}});
    // The apply runs before fields, so its line comes ahead of the listing. For -3 the pointer is
    // null and nothing is inserted.
    if (c.skipped) expected.insert(expected.begin(), c.skipped);
    EXPECT_EQ(out,
              concat(expected, {std::string("WizardControl1.BackButtonPaneIndex = ") + c.applied,
                                "WizardControl1.BackButtonCaption = \"Prev\""}));
  }
}

TEST_F(PlayPages, ADuplicatePaneIndexIsSkippedWithItsLineAndTheRestIsApplied) {
  // Index 1 already belongs to WizardPane1. The caption is written before the index and the finish
  // flag after it, so the two together show that the apply works on both sides of the refused
  // step.
  Lines out = playLines(
      {"--design", "--notices"},
      {"page:WizardPane2", "field:txtPaneIndex=1", "field:txtCaption=Two",
       "field:chkIsFinishPane=1", "apply", "fields", "get:WizardPane2.PaneIndex",
       "get:WizardPane2.Caption", "get:WizardPane2.IsFinishPane", "get:WizardPane1.PaneIndex"});
  // The skipped line stands exactly where the notice for PaneIndex would be, and no such notice is
  // printed. The notices after it show that the walk through the fields went on.
  Lines expected = {
      "WizardPane2 notifies \"Caption\"",
      "skipped: ppWizardPane: error 380 (WizardPane): PaneIndex must be unique",
      "WizardPane2 notifies \"AutoSizeAtDesignTime\"",
      "WizardPane2 notifies \"BorderAtDesignTime\"",
      "WizardPane2 notifies \"Style\"",
      "WizardPane2 notifies \"BackButtonPaneIndex\"",
      "WizardPane2 notifies \"BackButtonEnabled\"",
      "WizardPane2 notifies \"BackButtonVisible\"",
      "WizardPane2 notifies \"NextButtonPaneIndex\"",
      "WizardPane2 notifies \"NextButtonEnabled\"",
      "WizardPane2 notifies \"NextButtonVisible\"",
      "WizardPane2 notifies \"IsFinishPane\"",
  };
  // The table still has index 2, so this also expects the box to have dropped the refused 1.
  Lines fields = paneFields({{"txtCaption", "\"Two\""}, {"chkIsFinishPane", "1"}});
  EXPECT_EQ(out, concat(concat(expected, fields),
                        {"WizardPane2.PaneIndex = 2", "WizardPane2.Caption = \"Two\"",
                         "WizardPane2.IsFinishPane = True", "WizardPane1.PaneIndex = 1"}));
}

TEST_F(PlayPages, OnlyTheFirstSelectedControlIsShownAndChanged) {
  // Both panes are selected, but the listing and the edits concern WizardPane2 alone. The caption
  // and finish flag of WizardPane3 are read at the end to show that the apply did not reach it.
  Lines out =
      playLines({"--design"},
                {"page:WizardPane2,WizardPane3", "fields", "field:txtCaption=Edited",
                 "field:optStyle[0]=True", "field:chkIsFinishPane=1", "apply",
                 "get:WizardPane2.Caption", "get:WizardPane2.Style", "get:WizardPane2.IsFinishPane",
                 "get:WizardPane3.Caption", "get:WizardPane3.IsFinishPane"});
  // The pane's own index is refused as a duplicate too (the walk meets the pane itself), so
  // the apply skips that step.
  EXPECT_EQ(out, concat(kPane2Fields, {
                                          "skipped: ppWizardPane: error 380 (WizardPane): "
                                          "PaneIndex must be unique",
                                          "WizardPane2.Caption = \"Edited\"",
                                          "WizardPane2.Style = 0",
                                          "WizardPane2.IsFinishPane = True",
                                          "WizardPane3.Caption = \"Setup is ready to install "
                                          "Tramvel. Click Back to review your choices, or Next "
                                          "to begin.\"",
                                          "WizardPane3.IsFinishPane = False",
                                      }));
}

// ---- Keyboard ---------------------------------------------------------------------------------

TEST_F(PlayPages, FocusAndTabPrintNothingAndChangeNoField) {
  // Moving through the fields must not count as editing. Both listings end with Changed = False,
  // and nothing may be printed between them. The actions focus and tab are silent, unlike key:Tab,
  // which prints a focus line.
  Lines out = playLines({"--design"}, {"page:WizardPane2", "focus", "tab", "tab", "tab", "tab",
                                       "fields", "focus", "fields"});
  EXPECT_EQ(out, concat(kPane2Fields, kPane2Fields));
}

// ---- Failures ---------------------------------------------------------------------------------

TEST_F(PlayPages, PageActionsWithoutAPageFailAndPlayGoesOn) {
  for (const char* action :
       {"fields", "apply", "focus", "tab", "field:txtCaption=x", "field:optStyle[1]=True"}) {
    SCOPED_TRACE(action);
    // The get after the failed action must still answer, and playLines also requires status 0, so
    // the missing page is an ordinary error of one action and not the end of the run.
    EXPECT_EQ(playLines({"--design"}, {action, "get:WizardControl1.Style"}),
              (Lines{kNoPage, "WizardControl1.Style = 0"}));
  }
}

TEST_F(PlayPages, APageThatCannotOpenLeavesTheOpenOneAndAnotherReplacesIt) {
  // One unknown name is enough to refuse the whole selection, even when another name in it exists:
  // after page:WizardPane3,Nope the fields are still those of WizardPane2. Opening the frame's
  // page then replaces it without a message.
  Lines out = playLines({"--design"}, {"page:WizardPane2", "page:Nope", "page:WizardPane3,Nope",
                                       "fields", "page:WizardControl1", "fields"});
  EXPECT_EQ(out, concat(concat({"error 424 (play): No control named Nope",
                                "error 424 (play): No control named Nope"},
                               kPane2Fields),
                        frameFields(true)));
}

// A handler that the apply raises opens another page: the applying page stays alive until its
// apply returns, the rest of the apply goes on, and the new page is the open one after it.
class PageOpenedDuringApply : public PlayPages,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(PageOpenedDuringApply, TakesTheApplyingPagesPlaceAfterTheApply) {
  // The handler is added after the opening events, so those do not use it up. The apply writes
  // index 1 again, which raises the same three events from pane 1 to pane 1, hence kOpening twice.
  // During them the handler opens the second pane's page. CancelCaption is written after the
  // index, so reading Stop proves that the first page finished its work.
  Lines out = playLines(
      {}, {std::string("once:") + GetParam() + ":page:WizardPane2", "page:WizardControl1",
           "field:txtCancelCaption=Stop", "apply", "get:WizardControl1.CancelCaption", "fields"});
  EXPECT_EQ(out, concat(concat(kOpening, kOpening),
                        concat({"WizardControl1.CancelCaption = \"Stop\""}, kPane2Fields)));
}

INSTANTIATE_TEST_SUITE_P(EveryEventOfTheMove, PageOpenedDuringApply,
                         ::testing::Values("WizardControl1.BeforePaneChange",
                                           "WizardControl1.AfterPaneChange",
                                           "WizardPane1.Reposition"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // Test names cannot contain a dot, so just the part after it is used:
                           // WizardPane1.Reposition becomes Reposition. The three events must
                           // therefore differ in that part.
                           std::string name = info.param;
                           return name.substr(name.find('.') + 1);
                         });

TEST_F(PlayPages, RefusedEditsSayWhyAndLeaveTheFieldAsItWas) {
  // Five refusals of three sorts: a value the check box does not take, clearing an option button
  // directly, and names that are not fields, among them a third style button and a label. The
  // listing after them still says Changed = False, so a refused edit does not mark the page.
  Lines out = playLines({"--design"},
                        {"page:WizardPane2", "field:chkIsFinishPane=2", "field:optStyle[0]=False",
                         "field:optStyle[2]=True", "field:lblCaption=x", "field:nope=1", "fields"});
  EXPECT_EQ(out, concat({"error 380 (headless): chkIsFinishPane takes 0 or 1, not \"2\"",
                         "error 380 (headless): optStyle[0] takes True (select another button to "
                         "deselect it), not \"False\"",
                         "error 438 (headless): ppWizardPane has no field named optStyle[2]",
                         "error 438 (headless): ppWizardPane has no field named lblCaption",
                         "error 438 (headless): ppWizardPane has no field named nope"},
                        kPane2Fields));
}

TEST_F(PlayPages, MalformedPageActionsAreUsageErrorsAndNothingRuns) {
  // The cases cover missing and empty names, characters that a name may not have, quotes that are
  // left open or closed too early, and an argument given to an action that takes none.
  for (const char* action :
       {"page:", "page:WizardPane1,", "page:A,,B", "page:Wizard.Pane1", "field:txtCaption",
        "field:=x", "field:txt Caption=x", "field:txtCaption=\"open", "field:txtCaption=\"a\"b\"",
        "fields:x", "apply:now", "tab:2", "focus:txtCaption"}) {
    SCOPED_TRACE(action);
    // Two valid actions come before the bad one. That the output is empty shows that the whole
    // command line is parsed before the first action runs.
    auto r = play({}, {"page:WizardControl1", "fields", action});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("cannot parse action"), std::string::npos) << r.err;
  }
}

// ---- About ------------------------------------------------------------------------------------

TEST_F(PlayPages, AboutOfEitherControlPrintsTheBoxAndCloses) {
  using namespace tramvel::build;
  // The expected texts are put together from the build constants, so they follow a change of
  // version or title. The run of spaces before Build is part of the compared line.
  const Lines about = {
      std::string("frmAbout.Caption = \"") + kTitle + "\"",
      "frmAbout.lblVersion = \"Version " + std::to_string(kMajor) + "." + std::to_string(kMinor) +
          "          Build " + std::to_string(kRevision) + "\"",
      std::string("frmAbout.lblDisclaimer = \"") + kLegalCopyright + "\"",
  };
  // The frame and a pane print the same three lines. The next at the end would not get through if
  // a box were still open.
  Lines out = playLines({}, {"call:WizardControl1.About", "call:WizardPane1.About", "next"});
  // Play goes on after each box: it was closed.
  EXPECT_EQ(out, concat(concat(concat(kOpening, about), about),
                        {"WizardPane1.Validate(Cancel=False)",
                         "WizardControl1.BeforePaneChange(OldPane=1, NewPane=2, Cancel=False)",
                         "WizardPane2.Reposition()", "WizardControl1.AfterPaneChange(NewPane=2)"}));
  // At design time the box works the same way, without the opening events before it.
  EXPECT_EQ(playLines({"--design"}, {"call:WizardPane3.About"}), about);
}

TEST_F(PlayPages, HelpShowsThePageActionsAndTheAboutLines) {
  // Help needs no form and exits with 0. Looking for fragments leaves the layout of the text free,
  // while the action forms, the error without a page and the About line must stay mentioned.
  auto r = tramvel({"play", "--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* text : {"page:CTL[,CTL...]", "field:NAME=VALUE", "fields", "apply", "focus, tab",
                           "error 91 (play)", "frmAbout.lblVersion = \""})
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

}  // namespace
