// ppWizardControl: fill from the first selected frame, apply every field back to it.

#include <algorithm>

#include "page_fixture.h"

namespace tramvel::testing {
namespace {

using host::False;
using host::True;

// Adds two helpers to the page fixture: a frame filled with telling values, and the list of
// notices that a complete apply makes. The tests compare the page with the first and form->notices
// with the second.
class FramePage : public PageFixture {
 protected:
  // A frame with a value of its own in every field of the page.
  WizardControl& distinctFrame(const std::string& name) {
    WizardControl& w = addFrame(name);
    w.SetCurrentPaneIndex(4);
    w.SetCancelCaption("Abort");
    w.SetAutoSizeAtDesignTime(False);
    w.SetBorderAtDesignTime(True);
    w.SetUseWizardPanes(False);
    w.SetStyle(1);
    w.SetBackButtonCaption("< Prev");
    w.SetBackButtonPaneIndex(3);
    // Enabled and Visible are opposite on each button, and Back's pair is opposite to Next's. A
    // fill that mixes up the two properties, or the two buttons, therefore shows a wrong value.
    w.SetBackButtonEnabled(False);
    w.SetBackButtonVisible(True);
    w.SetNextButtonCaption("Fwd >");
    w.SetNextButtonPaneIndex(-5);
    w.SetNextButtonEnabled(True);
    w.SetNextButtonVisible(False);
    w.SetFinishCaption("Done");
    w.SetIsFinishPane(True);
    return w;
  }

  // The properties in the order in which apply writes them. The tests compare the whole list with
  // form->notices, so a changed order fails as much as a missing write does. The frame under test
  // must be named WizardControl1.
  static std::vector<std::string> allWrites() {
    std::vector<std::string> v;
    for (const char* p :
         {"CurrentPaneIndex", "CancelCaption", "AutoSizeAtDesignTime", "BorderAtDesignTime",
          "UseWizardPanes", "Style", "BackButtonCaption", "BackButtonPaneIndex",
          "BackButtonEnabled", "BackButtonVisible", "NextButtonCaption", "NextButtonPaneIndex",
          "NextButtonEnabled", "NextButtonVisible", "FinishCaption", "IsFinishPane"})
      v.push_back(std::string("WizardControl1.") + p);
    return v;
  }
};

TEST_F(FramePage, FillShowsTheFirstSelectedFrameAndClearsChanged) {
  distinctFrame("WizardControl1");
  addFrame("WizardControl2");
  addFrame("WizardControl3");
  // Just the first of the three selected frames has the special values, so a fill that read one of
  // the others would show up below.
  auto page =
      open(ppWizardControl::pageClass(), {"WizardControl1", "WizardControl2", "WizardControl3"});

  EXPECT_FALSE(page->fillFailure());
  EXPECT_EQ(text("txtCurrentPaneIndex").Text(), "4");
  EXPECT_EQ(text("txtCancelCaption").Text(), "Abort");
  EXPECT_EQ(check("chkAutoSizeAtDesignTime").Value(), 0);
  EXPECT_EQ(check("chkBorderAtDesignTime").Value(), 1);
  EXPECT_EQ(check("chkUseWizardPanes").Value(), 0);
  // The index in optStyle is the Style value: Style 1 turns optStyle[1] on and optStyle[0] off.
  // Options hold True or False, while the check boxes hold 0 or 1.
  EXPECT_EQ(option("optStyle[0]").Value(), False);
  EXPECT_EQ(option("optStyle[1]").Value(), True);
  EXPECT_EQ(text("txtBackButtonCaption").Text(), "< Prev");
  EXPECT_EQ(text("txtBackButtonPaneIndex").Text(), "3");
  EXPECT_EQ(check("chkBackButtonEnabled").Value(), 0);
  EXPECT_EQ(check("chkBackButtonVisible").Value(), 1);
  EXPECT_EQ(text("txtNextButtonCaption").Text(), "Fwd >");
  EXPECT_EQ(text("txtNextButtonPaneIndex").Text(), "-5");
  EXPECT_EQ(check("chkNextButtonEnabled").Value(), 1);
  EXPECT_EQ(check("chkNextButtonVisible").Value(), 0);
  EXPECT_EQ(text("txtFinishCaption").Text(), "Done");
  EXPECT_EQ(check("chkIsFinishPane").Value(), 1);
  // Every field was set, which raised its change or click, yet the page is unchanged.
  EXPECT_FALSE(page->changed());
}

TEST_F(FramePage, ApplyChangesTheFirstFrameAloneAndLeavesTheOthers) {
  addFrame("WizardControl1");
  WizardControl& second = distinctFrame("WizardControl2");
  WizardControl& third = addFrame("WizardControl3");
  auto page =
      open(ppWizardControl::pageClass(), {"WizardControl1", "WizardControl2", "WizardControl3"});
  auto& first = static_cast<WizardControl&>(*form->control("WizardControl1"));

  page->setField("txtCancelCaption", "Stop");
  page->setField("chkUseWizardPanes", "0");
  // Drops the notices that the setup made, so the list holds just those of the apply.
  form->notices.clear();
  EXPECT_FALSE(page->apply());

  EXPECT_EQ(first.CancelCaption(), "Stop");
  EXPECT_EQ(first.UseWizardPanes(), False);
  EXPECT_EQ(second.CancelCaption(), "Abort");
  // Apply writes unedited fields too, so a write that reached the second frame would have replaced
  // its 4 with the 1 that the page shows for the first.
  EXPECT_EQ(second.CurrentPaneIndex(), 4);
  EXPECT_EQ(third.CancelCaption(), "Cancel");
  EXPECT_EQ(third.UseWizardPanes(), True);
  // Tests that each notice starts with the first frame's name. An empty list would pass as well;
  // the values checked above show that writes took place.
  EXPECT_TRUE(std::all_of(form->notices.begin(), form->notices.end(), [](const std::string& n) {
    return n.rfind("WizardControl1.", 0) == 0;
  })) << ::testing::PrintToString(form->notices);
}

TEST_F(FramePage, ApplyWritesEveryFieldInOrderAfterASingleEdit) {
  addFrame("WizardControl1");
  auto page = open(ppWizardControl::pageClass(), {"WizardControl1"});
  page->setField("optStyle[1]", "True");  // Style notifies only on a change: make it one
  EXPECT_TRUE(page->changed());
  form->notices.clear();

  EXPECT_FALSE(page->apply());

  // One edited field leads to sixteen writes. The other fifteen properties give notice even though
  // their value stays the same.
  EXPECT_EQ(form->notices, allWrites());
  EXPECT_FALSE(page->changed());
}

TEST_F(FramePage, ApplyWritesTheValuesShown) {
  WizardControl& w = addFrame("WizardControl1");
  auto page = open(ppWizardControl::pageClass(), {"WizardControl1"});
  page->setField("txtCurrentPaneIndex", "-3");
  page->setField("txtCancelCaption", "  spaced  ");
  page->setField("chkAutoSizeAtDesignTime", "0");
  page->setField("txtBackButtonPaneIndex", "12");
  page->setField("chkBackButtonVisible", "0");
  page->setField("txtNextButtonCaption", "Go");
  // An empty caption is a value like any other and is written, unlike an empty pane index, which
  // does not convert to a number.
  page->setField("txtFinishCaption", "");
  page->setField("chkIsFinishPane", "1");
  check("chkNextButtonEnabled").SetValue(2);  // greyed is not checked

  EXPECT_FALSE(page->apply());

  EXPECT_EQ(w.CurrentPaneIndex(), -3);
  EXPECT_EQ(w.CancelCaption(), "  spaced  ");  // no trimming
  EXPECT_EQ(w.AutoSizeAtDesignTime(), False);
  EXPECT_EQ(w.BackButtonPaneIndex(), 12);
  EXPECT_EQ(w.BackButtonVisible(), False);
  EXPECT_EQ(w.NextButtonCaption(), "Go");
  EXPECT_EQ(w.NextButtonEnabled(), False);
  EXPECT_EQ(w.FinishCaption(), "");
  EXPECT_EQ(w.IsFinishPane(), True);
  EXPECT_EQ(text("txtCurrentPaneIndex").Text(), "-3");
}

TEST_F(FramePage, StyleAndUseWizardPanesRoundTrip) {
  WizardControl& w = addFrame("WizardControl1");
  w.SetStyle(1);
  auto page = open(ppWizardControl::pageClass(), {"WizardControl1"});
  EXPECT_EQ(option("optStyle[1]").Value(), True);
  EXPECT_EQ(check("chkUseWizardPanes").Value(), 1);

  page->setField("optStyle[0]", "True");
  page->setField("chkUseWizardPanes", "0");
  // Choosing one option clears the other on the page at once; the frame's Style follows with the
  // apply.
  EXPECT_EQ(option("optStyle[1]").Value(), False);
  EXPECT_FALSE(page->apply());

  EXPECT_EQ(w.Style(), 0);
  EXPECT_EQ(w.UseWizardPanes(), False);
}

// A pane-index text that does not convert: that one write is skipped, the rest applied, and
// the box shows the frame's unchanged value again.
class FrameUnconvertible : public FramePage, public ::testing::WithParamInterface<const char*> {};

TEST_P(FrameUnconvertible, SkipsTheWriteAndShowsTheFrameValue) {
  WizardControl& w = addFrame("WizardControl1");
  // The 7 also tests "7x": a conversion that stopped at the x would write the same 7 and leave the
  // value looking right. The missing notice at the end is what proves that the write was skipped.
  w.SetBackButtonPaneIndex(7);
  auto page = open(ppWizardControl::pageClass(), {"WizardControl1"});
  page->setField("txtBackButtonPaneIndex", GetParam());
  page->setField("txtCancelCaption", "Quit");
  form->notices.clear();

  EXPECT_FALSE(page->apply());  // a skipped step is no failure of the event

  EXPECT_EQ(w.BackButtonPaneIndex(), 7);
  EXPECT_EQ(w.CancelCaption(), "Quit");
  EXPECT_EQ(text("txtBackButtonPaneIndex").Text(), "7");
  EXPECT_FALSE(page->changed());
  auto expected = allWrites();
  expected.erase(std::find(expected.begin(), expected.end(), "WizardControl1.BackButtonPaneIndex"));
  // Style is written with the value it already has and so gives no notice, which leaves fourteen
  // of the sixteen.
  expected.erase(std::find(expected.begin(), expected.end(), "WizardControl1.Style"));
  EXPECT_EQ(form->notices, expected);
}

// 2147483648 and -2147483649 lie one beyond either end of the 32-bit range. "1,5" and "7x" start
// with digits, so the whole text has to convert, not just its beginning.
INSTANTIATE_TEST_SUITE_P(Texts, FrameUnconvertible,
                         ::testing::Values("abc", "", "2147483648", "-2147483649", "1,5", "7x"));

TEST_F(FramePage, StoredStyleTwoStopsFillAtTheStyle) {
  distinctFrame("WizardControl1");
  WizardControl& odd = addFrame("WizardControl2");
  odd.SetStyle(2);
  odd.SetCancelCaption("Odd");
  // Opening on a good frame first gives each field a known value, so the fields that the failed
  // fill does not reach can be told from those it has set.
  auto page = open(ppWizardControl::pageClass(), {"WizardControl1"});
  ASSERT_FALSE(page->fillFailure());

  // select() fills the page anew and returns the failure, which fillFailure() then keeps as well.
  // The frame itself accepts Style 2; the error arises when the page tries to show it.
  auto failure = page->select({form->control("WizardControl2")});

  EXPECT_TRUE(isError(failure, 340, "ppWizardControl"));
  EXPECT_TRUE(isError(page->fillFailure(), 340, "ppWizardControl"));
  // The first five fields show the odd frame ...
  EXPECT_EQ(text("txtCurrentPaneIndex").Text(), "1");
  EXPECT_EQ(text("txtCancelCaption").Text(), "Odd");
  EXPECT_EQ(check("chkAutoSizeAtDesignTime").Value(), 1);
  EXPECT_EQ(check("chkUseWizardPanes").Value(), 1);
  // ... the rest what they showed before, and the page stays changed.
  EXPECT_EQ(option("optStyle[1]").Value(), True);
  EXPECT_EQ(text("txtBackButtonCaption").Text(), "< Prev");
  EXPECT_EQ(text("txtNextButtonPaneIndex").Text(), "-5");
  EXPECT_EQ(text("txtFinishCaption").Text(), "Done");
  // Setting the first five fields marked the page as changed, and the fill stopped before the
  // point where it clears that mark.
  EXPECT_TRUE(page->changed());
}

TEST_F(FramePage, FillStopsAtAFieldThatCannotBeSet) {
  distinctFrame("WizardControl1");
  // The fault must be armed before open(), because opening the page is what runs the fill. The key
  // names page, control, property and direction.
  host->faults.arm("ppWizardControl.txtBackButtonCaption.Text.set", 7);
  auto page = open(ppWizardControl::pageClass(), {"WizardControl1"});

  EXPECT_TRUE(isError(page->fillFailure(), 7, "headless"));
  EXPECT_EQ(option("optStyle[1]").Value(), True);
  EXPECT_EQ(text("txtBackButtonCaption").Text(), "");
  // Style comes before the Back caption and is filled; the pane index comes after it and stays
  // empty. A failed field ends the fill, whereas a failed write in apply is passed over.
  EXPECT_EQ(text("txtBackButtonPaneIndex").Text(), "");
}

TEST_F(FramePage, WithoutSelectionFillFailsAndApplyWritesNothing) {
  addFrame("WizardControl1");
  auto page = open(ppWizardControl::pageClass(), {});
  // With nothing selected there is no first frame to read, so the fill fails with a subscript
  // error. The page still opens and its fields can be edited.
  EXPECT_TRUE(isError(page->fillFailure(), host::errc::SubscriptOutOfRange, "Tramvel"));

  page->setField("txtCurrentPaneIndex", "9");
  page->setField("txtCancelCaption", "x");
  form->notices.clear();
  EXPECT_FALSE(page->apply());

  EXPECT_TRUE(form->notices.empty());
  // The typed texts stay, as there is no frame from which the boxes could be refilled.
  EXPECT_EQ(text("txtCurrentPaneIndex").Text(), "9");
  EXPECT_EQ(text("txtCancelCaption").Text(), "x");
  EXPECT_FALSE(page->changed());
}

TEST_F(FramePage, AFailingWriteIsSkippedAndTheRestApplied) {
  WizardControl& w = addFrame("WizardControl1");
  auto page = open(ppWizardControl::pageClass(), {"WizardControl1"});
  page->setField("txtNextButtonCaption", "Onward");
  page->setField("txtFinishCaption", "End");
  // The Next caption's setter fails on its button.
  host->faults.arm("WizardControl1.cmdNext.Caption.set", 5);

  EXPECT_FALSE(page->apply());

  // The Finish caption is written after the Next caption, so "End" arriving shows that apply went
  // on past the failed write.
  EXPECT_EQ(w.FinishCaption(), "End");
  EXPECT_FALSE(page->changed());
}

// ---- A page closed by what its apply raises ---------------------------------------------------

// The designer closes the page from a handler of the move that its apply makes: the page lives
// until its apply has returned, and the rest of the apply goes on.
enum class MoveEvent { BeforePaneChange, AfterPaneChange, Reposition };

// Stands apart from PageFixture so that the test itself holds the page in a unique_ptr, which an
// event handler can reset while apply is still running.
class PageClosedDuringApply : public ::testing::TestWithParam<MoveEvent> {};

TEST_P(PageClosedDuringApply, LivesUntilItsApplyReturns) {
  auto host = headless::Host::create();
  auto form = host->createForm("Form1", /*userMode=*/true);
  auto frame = std::static_pointer_cast<WizardControl>(
      form->AddControl(WizardControl::controlClass(), "WizardControl1"));
  frame->InitProperties();
  auto pane = std::static_pointer_cast<WizardPane>(
      form->AddControl(WizardPane::controlClass(), "WizardPane1"));
  pane->InitProperties();
  form->Open();

  const std::string names[] = {"WizardControl1"};
  auto page = std::make_unique<headless::PageSession>(*form, names, ppWizardControl::pageClass());
  // Resets the session while its own apply() is on the call stack. A second call does no harm,
  // since resetting an empty unique_ptr does nothing.
  auto close = [&] { page.reset(); };
  switch (GetParam()) {
    case MoveEvent::BeforePaneChange:
      frame->OnBeforePaneChange([&](int32_t, int32_t&, host::Boolean&) { close(); });
      break;
    case MoveEvent::AfterPaneChange:
      frame->OnAfterPaneChange([&](int32_t) { close(); });
      break;
    case MoveEvent::Reposition:
      pane->OnReposition(close);
      break;
  }
  page->setField("txtCancelCaption", "Stop");
  // Keeps a plain pointer for the call, because page becomes null during it. It must not be used
  // after apply() returns, when the session may be gone.
  headless::PageSession* applying = page.get();
  EXPECT_FALSE(applying->apply());
  // A null page proves that the chosen event fired; without this check the test would pass even if
  // no handler ran.
  EXPECT_EQ(page, nullptr);
  // CancelCaption is written after CurrentPaneIndex, whose write makes the move. "Stop" arriving
  // thus shows that the writes went on after the page was closed.
  EXPECT_EQ(frame->CancelCaption(), "Stop");
}

INSTANTIATE_TEST_SUITE_P(EveryEventOfTheMove, PageClosedDuringApply,
                         ::testing::Values(MoveEvent::BeforePaneChange, MoveEvent::AfterPaneChange,
                                           MoveEvent::Reposition),
                         [](const auto& info) {
                           // Names the cases in the test output; the names must differ and contain
                           // no spaces. Reposition leaves the switch and takes the return below
                           // it, so the function ends in a return on each path.
                           switch (info.param) {
                             case MoveEvent::BeforePaneChange:
                               return "BeforePaneChange";
                             case MoveEvent::AfterPaneChange:
                               return "AfterPaneChange";
                             case MoveEvent::Reposition:
                               break;
                           }
                           return "Reposition";
                         });

}  // namespace
}  // namespace tramvel::testing
