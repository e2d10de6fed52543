// Moving between panes: assignments, Back, Next, Cancel and the first Show, with their events.

#include <gtest/gtest.h>

#include <climits>

#include "tests/support/host_error.h"
#include "tests/support/wizard_fixture.h"
#include "tramvel/headless/headless.h"
#include "tramvel/host/error.h"
#include "tramvel/host/guard.h"

namespace tramvel {
namespace {

using host::Boolean;
using host::Variant;
using Events = std::vector<std::string>;
using testing::WizardForm;

// A running form: a frame and three panes numbered 1, 2, 3 by drawing, the last a finish step.
struct Navigation : ::testing::Test {
  // Members are built in declaration order, so the form must come first: the frame and the panes
  // are drawn on it. True makes it a running form; with false a move would act as at design time.
  WizardForm w{true};
  std::shared_ptr<WizardControl> frame = w.addFrame();
  std::shared_ptr<WizardPane> p1 = w.addPane("WizardPane1");
  std::shared_ptr<WizardPane> p2 = w.addPane("WizardPane2");
  std::shared_ptr<WizardPane> p3 = w.addPane("WizardPane3");

  void SetUp() override {
    // Set before the form opens on pane 1, so the frame takes up the finish flag when it moves to
    // pane 3. Clearing the log last removes what the first Show recorded.
    p3->SetIsFinishPane(host::True);
    w.open();
    w.clearLog();
  }
  void click(host::Widget& b) { headless::click(b); }
};

// The fixture's form is already open, so a second one is built to watch the first Show. It counts
// as a move from the loaded index 1 to itself: BeforePaneChange, Reposition and AfterPaneChange
// run, but no Validate.
TEST_F(Navigation, FirstShowMakesTheLoadedIndexCurrent) {
  WizardForm fresh{true};
  auto f = fresh.addFrame();
  fresh.addPane("WizardPane1");
  fresh.addPane("WizardPane2");
  fresh.open();
  EXPECT_EQ(fresh.events,
            (Events{"WizardControl1.BeforePaneChange(OldPane=1, NewPane=1, Cancel=False)",
                    "WizardPane1.Reposition()", "WizardControl1.AfterPaneChange(NewPane=1)"}));
  EXPECT_EQ(fresh.visiblePanes(), std::vector<std::string>{"WizardPane1"});
  EXPECT_TRUE(f->hasBeenShown());
  fresh.events.clear();
  f->Show();  // only the first Show moves
  EXPECT_TRUE(fresh.events.empty());
}

TEST_F(Navigation, OfTwoPanesWithOneIndexTheFirstInFormOrderIsShown) {
  WizardForm fresh{true};
  auto f = fresh.addFrame();
  // Loading does not refuse a duplicate index as an assignment does.
  headless::PropertyBag bag;
  bag.set("PaneIndex", Variant::ofLong(1));
  fresh.loadPane("First", bag);
  fresh.loadPane("Second", bag);
  fresh.open();
  EXPECT_EQ(fresh.visiblePanes(), std::vector<std::string>{"First"});
  EXPECT_EQ(fresh.events[1], "First.Reposition()");
}

TEST_F(Navigation, FirstShowFallsBackToTheFirstPaneInFormOrder) {
  WizardForm fresh{true};
  auto f = fresh.addFrame();
  fresh.addPane("WizardPane1", 5);
  fresh.addPane("WizardPane2", 9);
  f->SetCurrentPaneIndex(0);  // not yet shown: a real move, but to a missing pane
  fresh.events.clear();
  // The loaded index is 7; no pane has it.
  WizardForm loaded{true};
  auto g = loaded.addFrame();
  headless::PropertyBag bag;
  g->WriteProperties(bag);
  bag.set("CurrentPaneIndex", Variant::ofLong(7));
  auto h = std::static_pointer_cast<WizardControl>(
      loaded.form->AddControl(WizardControl::controlClass(), "WizardControl2"));
  h->ReadProperties(bag);
  loaded.form->remove("WizardControl1");
  loaded.addPane("WizardPane1", 5);
  loaded.addPane("WizardPane2", 9);
  loaded.open();
  // The fallback is chosen before the event is raised: OldPane is the loaded 7, but NewPane is
  // already 5, the index of the first pane, and the move then completes with 5 current.
  EXPECT_EQ(loaded.events.front(),
            "WizardControl2.BeforePaneChange(OldPane=7, NewPane=5, Cancel=False)");
  EXPECT_EQ(h->CurrentPaneIndex(), 5);
}

// Next raises Validate on the pane being left before the frame raises BeforePaneChange, so the
// pane can refuse before the frame's handler is asked.
TEST_F(Navigation, NextAndBackMoveBetweenPanes) {
  click(frame->cmdNext());
  EXPECT_EQ(w.events,
            (Events{"WizardPane1.Validate(Cancel=False)",
                    "WizardControl1.BeforePaneChange(OldPane=1, NewPane=2, Cancel=False)",
                    "WizardPane2.Reposition()", "WizardControl1.AfterPaneChange(NewPane=2)"}));
  EXPECT_EQ(frame->CurrentPaneIndex(), 2);
  EXPECT_EQ(w.visiblePanes(), std::vector<std::string>{"WizardPane2"});
  EXPECT_EQ(frame->BackButtonPaneIndex(), 1);
  EXPECT_EQ(frame->NextButtonPaneIndex(), 3);
  w.clearLog();
  click(frame->cmdBack());  // Back never validates
  EXPECT_EQ(w.events,
            (Events{"WizardControl1.BeforePaneChange(OldPane=2, NewPane=1, Cancel=False)",
                    "WizardPane1.Reposition()", "WizardControl1.AfterPaneChange(NewPane=1)"}));
  EXPECT_EQ(w.form->notices, Events{"WizardControl1.CurrentPaneIndex"});
}

// Values set on pane 2 while pane 1 is current wait in the pane; the move copies them to the frame
// and its buttons. Targets are copied as they are, even though no pane has index 11 or 12.
TEST_F(Navigation, TheNewPanesSettingsReachTheFrame) {
  p2->SetBackButtonEnabled(host::False);
  p2->SetNextButtonVisible(host::False);
  p2->SetBackButtonPaneIndex(11);
  p2->SetNextButtonPaneIndex(12);
  p2->SetStyle(1);
  frame->SetCurrentPaneIndex(2);
  EXPECT_FALSE(host::isTrue(frame->cmdBack().Enabled()));
  EXPECT_FALSE(host::isTrue(frame->cmdNext().Visible()));
  EXPECT_EQ(frame->BackButtonPaneIndex(), 11);
  EXPECT_EQ(frame->NextButtonPaneIndex(), 12);
  EXPECT_EQ(frame->Style(), 1);
  EXPECT_FALSE(host::isTrue(frame->Image1().Visible()));
  EXPECT_FLOAT_EQ(frame->ClientLeft(), 2235);  // the label keeps its place
  // Placed 165 twips right of the frame for a style without picture, 165 below its top.
  EXPECT_FLOAT_EQ(w.extender("WizardPane2").Left(), 120 + 165);
  EXPECT_FLOAT_EQ(w.extender("WizardPane2").Top(), 120 + 165);
  frame->SetCurrentPaneIndex(3);
  EXPECT_FLOAT_EQ(w.extender("WizardPane3").Left(), 120 + 2235);
  EXPECT_EQ(frame->cmdNext().Caption(), "&Finish");
  EXPECT_EQ(frame->IsFinishPane(), host::True);
}

TEST_F(Navigation, NonCanonicalFinishFlagsBecomeCanonical) {
  p2->SetIsFinishPane(5);
  frame->SetCurrentPaneIndex(2);
  EXPECT_EQ(frame->IsFinishPane(), host::True);
  EXPECT_EQ(frame->cmdNext().Caption(), "&Finish");
}

TEST_F(Navigation, FocusGoesToNextOrElseBack) {
  auto& focus = w.site("WizardControl1").widgets();
  frame->SetCurrentPaneIndex(2);
  EXPECT_EQ(focus.focused(), &frame->cmdNext());
  p1->SetNextButtonEnabled(host::False);
  p1->SetBackButtonEnabled(host::True);
  frame->SetCurrentPaneIndex(1);
  EXPECT_EQ(focus.focused(), &frame->cmdBack());
}

TEST_F(Navigation, ARefusedFocusIsIgnored) {
  p2->SetNextButtonEnabled(host::False);
  p2->SetBackButtonVisible(host::False);  // neither button can take the focus
  frame->SetCurrentPaneIndex(2);
  EXPECT_EQ(frame->CurrentPaneIndex(), 2);
  EXPECT_EQ(w.events.back(), "WizardControl1.AfterPaneChange(NewPane=2)");
}

TEST_F(Navigation, BeforePaneChangeCanCancel) {
  frame->OnBeforePaneChange([](int32_t, int32_t&, Boolean& cancel) { cancel = host::True; });
  click(frame->cmdNext());
  EXPECT_EQ(frame->CurrentPaneIndex(), 1);
  EXPECT_EQ(w.visiblePanes(), std::vector<std::string>{"WizardPane1"});
  // The log shows the arguments as the handler left them, hence Cancel=True. The flag is checked
  // before anything is hidden or stored, so pane 1 stays up and no notice goes out.
  EXPECT_EQ(w.events.back(), "WizardControl1.BeforePaneChange(OldPane=1, NewPane=2, Cancel=True)");
  EXPECT_TRUE(w.form->notices.empty());
}

TEST_F(Navigation, BeforePaneChangeCanRedirect) {
  frame->OnBeforePaneChange([](int32_t, int32_t& newPane, Boolean&) { newPane = 3; });
  frame->SetCurrentPaneIndex(2);
  EXPECT_EQ(w.events,
            (Events{"WizardControl1.BeforePaneChange(OldPane=1, NewPane=3, Cancel=False)",
                    "WizardPane3.Reposition()", "WizardControl1.AfterPaneChange(NewPane=3)"}));
  EXPECT_EQ(frame->CurrentPaneIndex(), 3);
}

// The new index is stored after AfterPaneChange returns, so the three handlers read 1 during a
// move from 1 to 2. A frame handler that needs the new index must take it from its argument.
TEST_F(Navigation, CurrentPaneIndexReadsTheOldValueInsideTheHandlers) {
  std::vector<int32_t> seen;
  frame->OnBeforePaneChange(
      [&](int32_t, int32_t&, Boolean&) { seen.push_back(frame->CurrentPaneIndex()); });
  p2->OnReposition([&] {
    seen.push_back(frame->CurrentPaneIndex());
    // The pane is already placed, visible and in front.
    EXPECT_TRUE(host::isTrue(w.extender("WizardPane2").Visible()));
    EXPECT_FLOAT_EQ(w.extender("WizardPane2").Left(), 2355);
  });
  frame->OnAfterPaneChange([&](int32_t) { seen.push_back(frame->CurrentPaneIndex()); });
  frame->SetCurrentPaneIndex(2);
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 1, 1}));
}

TEST_F(Navigation, AMoveToAMissingPaneReportsItAndChangesNothing) {
  frame->SetCurrentPaneIndex(2);
  w.clearLog();
  frame->SetCurrentPaneIndex(7);
  // The lookup follows BeforePaneChange, so that event is still raised; then the missing pane is
  // reported, and neither Reposition nor AfterPaneChange follows.
  EXPECT_EQ(w.events, (Events{"WizardControl1.BeforePaneChange(OldPane=2, NewPane=7, Cancel=False)",
                              "WizardControl1.WizardPaneError(ErrorPane=7)"}));
  EXPECT_EQ(frame->CurrentPaneIndex(), 2);
  EXPECT_EQ(w.visiblePanes(), std::vector<std::string>{"WizardPane2"});
  EXPECT_TRUE(w.form->notices.empty());
  // Fallback targets: index plus or minus one when a pane has it, else the first pane.
  EXPECT_EQ(frame->NextButtonPaneIndex(), 1);
  EXPECT_EQ(frame->BackButtonPaneIndex(), 1);
  frame->SetCurrentPaneIndex(4);
  // For 7 above, neither 8 nor 6 exists, so both buttons lead to pane 1. For 4, there is no pane
  // 5, so Next leads to pane 1, while 3 exists and becomes the Back target.
  EXPECT_EQ(frame->NextButtonPaneIndex(), 1);
  EXPECT_EQ(frame->BackButtonPaneIndex(), 3);
}

// A move on a form without panes and the targets expected after it. Next comes before Back here,
// the reverse of CountingCase, which matters when adding a row.
struct FallbackCase {
  int32_t newPane;
  int32_t next, back;
};

class FallbackOnEmptyForm : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(FallbackOnEmptyForm, TargetsAreTheNeighboursOrUnchangedAtTheEdges) {
  WizardForm w{true};
  auto f = w.addFrame();
  // Marker values that tell a target left alone from a computed one. With no pane on the form
  // there is no first pane to fall back on, so the plain neighbours are used.
  f->SetNextButtonPaneIndex(100);
  f->SetBackButtonPaneIndex(-100);
  f->SetCurrentPaneIndex(GetParam().newPane);
  EXPECT_EQ(f->NextButtonPaneIndex(), GetParam().next);
  EXPECT_EQ(f->BackButtonPaneIndex(), GetParam().back);
  EXPECT_EQ(w.events.back(),
            "WizardControl1.WizardPaneError(ErrorPane=" + std::to_string(GetParam().newPane) + ")");
}

// 5 gives 6 and 4. At INT32_MAX, index plus one would overflow, so Next keeps its 100; at
// INT32_MIN the same holds for Back and its -100.
INSTANTIATE_TEST_SUITE_P(Edges, FallbackOnEmptyForm,
                         ::testing::Values(FallbackCase{5, 6, 4},
                                           FallbackCase{INT32_MAX, 100, INT32_MAX - 1},
                                           FallbackCase{INT32_MIN, INT32_MIN + 1, -100}));

struct CountingCase {
  int32_t newPane;
  int32_t back, next;
};

class CountingMode : public ::testing::TestWithParam<CountingCase> {};

// With UseWizardPanes off the frame is a plain counter: the index moves without looking for a
// pane, although one is on the form, and the targets become index minus one and index plus one.
TEST_P(CountingMode, OnlyTheTargetsFollowTheIndex) {
  WizardForm w{true};
  auto f = w.addFrame();
  w.addPane("WizardPane1");
  f->SetUseWizardPanes(host::False);
  w.open();
  f->SetBackButtonPaneIndex(-100);
  f->SetNextButtonPaneIndex(100);
  w.clearLog();
  f->SetCurrentPaneIndex(GetParam().newPane);
  EXPECT_EQ(f->BackButtonPaneIndex(), GetParam().back);
  EXPECT_EQ(f->NextButtonPaneIndex(), GetParam().next);
  EXPECT_EQ(f->CurrentPaneIndex(), GetParam().newPane);
  EXPECT_EQ(w.events.size(), 2u);  // Before and After only
  EXPECT_EQ(f->cmdNext().Caption(), "&Next >");
  EXPECT_TRUE(w.visiblePanes().empty());
}

// The limits take effect one step earlier than in the fallback. -2147483647 minus one would still
// fit, yet Back keeps -100, and 2147483646 leaves Next at 100. The opposite neighbour is computed
// as usual, for example 2147483645.
INSTANTIATE_TEST_SUITE_P(Boundaries, CountingMode,
                         ::testing::Values(CountingCase{5, 4, 6},
                                           CountingCase{-2147483647, -100, -2147483646},
                                           CountingCase{2147483646, 2147483645, 100},
                                           CountingCase{INT32_MIN, -100, INT32_MIN + 1}));

// Reaching pane 3 gives the frame its finish flag. Next then validates that pane and raises
// FinishClick in place of a move, so there is no BeforePaneChange and the index stays 3.
TEST_F(Navigation, NextOnAFinishStepValidatesThenFinishes) {
  frame->SetCurrentPaneIndex(3);
  w.clearLog();
  int finishes = 0;
  frame->OnFinishClick([&] { ++finishes; });
  click(frame->cmdNext());
  EXPECT_EQ(w.events,
            (Events{"WizardPane3.Validate(Cancel=False)", "WizardControl1.FinishClick()"}));
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(frame->CurrentPaneIndex(), 3);
}

TEST_F(Navigation, ACancelledValidateStopsNext) {
  p1->OnValidate([](Boolean& cancel) { cancel = host::True; });
  click(frame->cmdNext());
  EXPECT_EQ(w.events, Events{"WizardPane1.Validate(Cancel=True)"});
  EXPECT_EQ(frame->CurrentPaneIndex(), 1);
}

TEST_F(Navigation, NextWithoutACurrentPaneReportsTheCurrentIndex) {
  p1->SetPaneIndex(10);  // the current index 1 now names no pane
  // Even on a finish step the current pane is looked up first. Index 1 names no pane after the
  // renumbering, so the click reports 1 and raises neither Validate nor FinishClick.
  frame->SetIsFinishPane(host::True);
  w.clearLog();
  click(frame->cmdNext());
  EXPECT_EQ(w.events, Events{"WizardControl1.WizardPaneError(ErrorPane=1)"});
}

TEST_F(Navigation, CancelOnlyReports) {
  int cancels = 0;
  frame->OnCancelClick([&] { ++cancels; });
  click(frame->cmdCancel());
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(w.events, Events{"WizardControl1.CancelClick()"});
  EXPECT_EQ(w.visiblePanes(), std::vector<std::string>{"WizardPane1"});
}

// Equal indexes are no shortcut; the whole sequence runs. Hiding must come before showing, or pane
// 1 would end up hidden.
TEST_F(Navigation, MovingToTheCurrentIndexHidesAndShowsItAgain) {
  frame->SetCurrentPaneIndex(1);
  EXPECT_EQ(w.events,
            (Events{"WizardControl1.BeforePaneChange(OldPane=1, NewPane=1, Cancel=False)",
                    "WizardPane1.Reposition()", "WizardControl1.AfterPaneChange(NewPane=1)"}));
  EXPECT_EQ(w.visiblePanes(), std::vector<std::string>{"WizardPane1"});
}

TEST_F(Navigation, APaneWithoutImageKeepsThePreviousPicture) {
  auto welcome = host::Picture::make(host::PictureFormat::Png, {1}, 1, 1);
  p2->SetImage(welcome);
  p2->SetStretch(host::False);
  frame->SetCurrentPaneIndex(2);
  EXPECT_EQ(frame->Image(), welcome);
  EXPECT_FALSE(host::isTrue(frame->Stretch()));
  EXPECT_EQ(frame->frameStretch(), host::True);  // the pane's mode never becomes the frame's
  frame->SetCurrentPaneIndex(3);                 // an empty picture
  EXPECT_EQ(frame->Image(), welcome);
  p3->SetImage(nullptr);
  frame->SetCurrentPaneIndex(3);  // no picture at all
  EXPECT_EQ(frame->Image(), welcome);
  frame->ResetImage();
  EXPECT_EQ(frame->Image(), frame->frameImage());
  EXPECT_TRUE(host::isTrue(frame->Stretch()));
}

TEST_F(Navigation, AtDesignTimeOnlyTheNumberIsRecorded) {
  WizardForm d{false};
  auto f = d.addFrame();
  d.addPane("WizardPane1");
  d.addPane("WizardPane2");
  d.open();
  d.clearLog();
  f->SetCurrentPaneIndex(2);
  EXPECT_TRUE(d.events.empty());
  EXPECT_EQ(d.form->notices, Events{"WizardControl1.CurrentPaneIndex"});
  EXPECT_EQ(d.visiblePanes(), (std::vector<std::string>{"WizardPane1", "WizardPane2"}));
  EXPECT_TRUE(f->hasBeenShown());
}

TEST_F(Navigation, TwoFramesShareThePanes) {
  // Both frames find the same panes on the form, but each keeps its own current index and places a
  // pane by its own position: 7000 + 2235 = 9235.
  auto second = w.addFrame("WizardControl2", 7000, 120);
  second->SetCurrentPaneIndex(3);
  EXPECT_FLOAT_EQ(w.extender("WizardPane3").Left(), 7000 + 2235);
  EXPECT_EQ(frame->CurrentPaneIndex(), 1);
  EXPECT_EQ(second->CurrentPaneIndex(), 3);
}

TEST_F(Navigation, ContainerUnitsAreConvertedToTwipsForThePlace) {
  WizardForm px{true, 15};  // a container in pixels
  auto f = px.addFrame("WizardControl1", 8, 8);
  px.addPane("WizardPane1");
  px.open();
  // The frame's 8 pixels become 120 twips before the client offset is added: 2355 twips, or 157
  // pixels. For the top, 120 + 165 = 285 twips gives 19 pixels.
  EXPECT_FLOAT_EQ(px.extender("WizardPane1").Left(), (8 * 15 + 2235) / 15.0f);
  EXPECT_FLOAT_EQ(px.extender("WizardPane1").Top(), (8 * 15 + 165) / 15.0f);
  EXPECT_EQ(f->CurrentPaneIndex(), 1);
}

// ---- Re-entry -------------------------------------------------------------------------------

TEST_F(Navigation, AHandlerMayRunACompleteNestedMove) {
  bool once = true;
  frame->OnBeforePaneChange([&](int32_t, int32_t&, Boolean&) {
    // The flag is cleared before the nested move starts; that move raises BeforePaneChange too,
    // and with the flag still set it would nest again without end.
    if (std::exchange(once, false)) frame->SetCurrentPaneIndex(3);
  });
  frame->SetCurrentPaneIndex(2);
  // The nested move appears first because an event is logged after its handler returns. The outer
  // one still says OldPane=1, the value it took before the nested move made 3 current.
  EXPECT_EQ(w.events,
            (Events{"WizardControl1.BeforePaneChange(OldPane=1, NewPane=3, Cancel=False)",
                    "WizardPane3.Reposition()", "WizardControl1.AfterPaneChange(NewPane=3)",
                    "WizardControl1.BeforePaneChange(OldPane=1, NewPane=2, Cancel=False)",
                    "WizardPane2.Reposition()", "WizardControl1.AfterPaneChange(NewPane=2)"}));
  // The outer move hid pane 1 (its old index), so pane 3 of the nested move stays up too.
  EXPECT_EQ(frame->CurrentPaneIndex(), 2);
}

TEST_F(Navigation, EndlessReentryStopsWithOutOfStackSpace) {
  std::vector<int32_t> refusals;
  frame->OnBeforePaneChange([&](int32_t, int32_t& newPane, Boolean&) {
    try {
      frame->SetCurrentPaneIndex(newPane == 2 ? 3 : 2);
    } catch (const host::Error& e) {
      // The deepest handler catches first, so front() is the refusal of the move that went too
      // deep. Rethrowing makes that handler fail, which the enclosing move survives, so the chain
      // unwinds.
      refusals.push_back(e.number());
      throw;
    }
  });
  frame->SetCurrentPaneIndex(2);
  ASSERT_FALSE(refusals.empty());
  EXPECT_EQ(refusals.front(), host::errc::OutOfStackSpace);
  // Nested moves must give their levels back while unwinding; a count left above 0 would shorten
  // the nesting allowed to later moves.
  EXPECT_EQ(host::NestingGuard::depth(), 0);
  EXPECT_TRUE(frame->CurrentPaneIndex() == 2 || frame->CurrentPaneIndex() == 3);
}

TEST_F(Navigation, AHandlerThatRemovesTheFrameDoesNotFreeItUnderTheMove) {
  frame->OnBeforePaneChange([&](int32_t, int32_t&, Boolean&) { w.form->clear(); });
  std::weak_ptr<WizardControl> weak = frame;
  auto raw = frame.get();
  // The fixture's own references have to go, or they would keep the frame alive and clearing the
  // form in the handler would not release it.
  frame.reset();
  p1.reset(), p2.reset(), p3.reset();
  w.wizard.reset();
  w.panes.clear();
  raw->SetCurrentPaneIndex(2);  // still alive through the move; no pane left to find
  EXPECT_TRUE(weak.expired());
}

// ---- Injected faults ------------------------------------------------------------------------

TEST_F(Navigation, AnUnreadableUserModeMakesTheMoveADesignTimeOne) {
  // Fails once, on the read that tells run time from design time. The move does not pass error 5
  // on; it stores 2 and leaves pane 1 visible.
  w.host->faults.arm("WizardControl1.Ambient.UserMode", 5, 1);
  frame->SetCurrentPaneIndex(2);
  EXPECT_TRUE(w.events.empty());
  EXPECT_EQ(frame->CurrentPaneIndex(), 2);
  EXPECT_EQ(w.visiblePanes(), std::vector<std::string>{"WizardPane1"});
}

TEST_F(Navigation, AnUnwalkableFormHasNoPanes) {
  // The walk over the form's controls fails. The move takes this as an empty result, so it ends as
  // for a missing pane and the caller gets no error.
  w.host->faults.arm("frmWizard.Controls", 5);
  frame->SetCurrentPaneIndex(2);
  EXPECT_EQ(w.events.back(), "WizardControl1.WizardPaneError(ErrorPane=2)");
  EXPECT_EQ(frame->CurrentPaneIndex(), 1);
}

TEST_F(Navigation, AnUnreadablePaneSettingLeavesTheFramesAndTheRestApplies) {
  frame->SetBackButtonPaneIndex(42);
  w.host->faults.arm("WizardControl1.cmdBack.Visible.set", 380, 1);
  p2->SetBackButtonVisible(host::False);
  p2->SetNextButtonPaneIndex(9);
  frame->SetCurrentPaneIndex(2);
  EXPECT_TRUE(host::isTrue(frame->cmdBack().Visible()));  // the refused step
  EXPECT_EQ(frame->NextButtonPaneIndex(), 9);             // later steps still ran
  EXPECT_EQ(frame->CurrentPaneIndex(), 2);
}

TEST_F(Navigation, AFailingHandlerSkipsItsStepWithTheValuesItLeft) {
  frame->OnBeforePaneChange([](int32_t, int32_t& newPane, Boolean&) {
    // NewPane is written before the error is raised. The move drops the error, keeps the 3 and
    // goes on, so a handler that fails halfway can still redirect it.
    newPane = 3;
    host::raise(5, "App", "handler failed");
  });
  frame->SetCurrentPaneIndex(2);
  EXPECT_EQ(frame->CurrentPaneIndex(), 3);
  EXPECT_EQ(w.visiblePanes(), std::vector<std::string>{"WizardPane3"});
}

TEST_F(Navigation, ADispatchSinkThatFailsKeepsWhatItLeftInTheArguments) {
  w.site("WizardControl1").Events().connect([](int32_t id, std::span<Variant> a) {
    // A sink receives the control's other events as well. AfterPaneChange has one argument, so
    // a[1] would be out of range there.
    if (id != WizardControl::kBeforePaneChange) return;
    a[1] = Variant::ofLong(3);
    host::raise(5, "Script", "failed");
  });
  frame->SetCurrentPaneIndex(2);
  EXPECT_EQ(frame->CurrentPaneIndex(), 3);
}

TEST_F(Navigation, BackAndShowPassTheirFailuresOn) {
  WizardForm fresh{true};
  auto f = fresh.addFrame();
  fresh.host->faults.arm("WizardControl1.Ambient.UserMode", 5, 1);
  // Show passes on the fault that an index assignment takes as design time. The frame stays marked
  // as not shown, which lets the second Show do the work.
  EXPECT_HOST_ERROR(f->Show(), 5, "headless");
  EXPECT_FALSE(f->hasBeenShown());
  f->Show();  // tries again
  EXPECT_TRUE(f->hasBeenShown());
}

}  // namespace
}  // namespace tramvel
