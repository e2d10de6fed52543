// A pane's activation, its resize procedure and its identity on the form.

#include <gtest/gtest.h>

#include <climits>

#include "tests/support/host_error.h"
#include "tests/support/numbering_cases.h"
#include "tests/support/wizard_fixture.h"
#include "tramvel/host/automation.h"
#include "tramvel/host/error.h"

namespace tramvel {
namespace {

using host::Variant;
using testing::WizardForm;

struct Activation : ::testing::Test {
  // Run time, with 15 form units to a container unit. ShowPane(1500, 300) must therefore place the
  // pane at 1500 / 15 = 100 and 300 / 15 = 20. The members below are taken from w, so it has to
  // come first.
  WizardForm w{true, 15};  // a container in pixels, so places are converted
  std::shared_ptr<WizardPane> pane = w.addPane("WizardPane1");
  headless::Extender& ext = w.extender("WizardPane1");
  headless::Surface& surface = w.site("WizardPane1").surface();
};

TEST_F(Activation, ShowPanePlacesShowsRaisesRepaintsThenReports) {
  w.form->Open();
  // The pane must start hidden; otherwise the check that ShowPane makes it visible would prove
  // nothing.
  ASSERT_FALSE(host::isTrue(ext.Visible()));
  int refreshesBefore = surface.refreshCount;
  bool placedBeforeReposition = false;
  // The handler takes its sample while the event is running. It is true only if the pane is
  // already visible, in place and repainted exactly once, which fixes the order of steps and not
  // just the final state.
  pane->OnReposition([&] {
    placedBeforeReposition = host::isTrue(ext.Visible()) && ext.Left() == 100 && ext.Top() == 20 &&
                             surface.refreshCount == refreshesBefore + 1;
  });
  int64_t zBefore = ext.zorder();
  pane->ShowPane(1500, 300);
  EXPECT_TRUE(placedBeforeReposition);
  // Compared with the value before the call, since only the growth matters and not the number
  // itself. The handler does not sample it, so its place in the order is not fixed here.
  EXPECT_GT(ext.zorder(), zBefore);
  pane->HidePane();
  EXPECT_FALSE(host::isTrue(ext.Visible()));
  EXPECT_FLOAT_EQ(ext.Left(), 100);  // hiding keeps the place
}

TEST_F(Activation, WithoutAContainerSideObjectThePaneStillRepaintsAndReports) {
  // Takes away the object that ShowPane moves and shows. The error must not reach the caller:
  // placing and showing are lost, but the repaint and the event still happen once each.
  w.host->faults.arm("WizardPane1.Extender", 398, 1);
  int repositions = 0;
  pane->OnReposition([&] { ++repositions; });
  int refreshes = surface.refreshCount;
  pane->ShowPane(1500, 300);
  EXPECT_EQ(repositions, 1);
  EXPECT_EQ(surface.refreshCount, refreshes + 1);
  EXPECT_FALSE(host::isTrue(ext.Visible()) && ext.Left() == 100);
}

TEST_F(Activation, RaiseValidateHandsBackTheHandlersCancel) {
  host::Boolean cancel = host::False;
  // Without a handler the caller's value is left as it was. With one, the handler gets the same
  // variable by reference and its answer comes back through it.
  pane->RaiseValidate(cancel);
  EXPECT_EQ(cancel, host::False);
  pane->OnValidate([](host::Boolean& c) { c = host::True; });
  pane->RaiseValidate(cancel);
  EXPECT_EQ(cancel, host::True);
  pane->OnValidate([](host::Boolean&) { host::raise(5, "App", "no"); });
  // An error raised in the handler passes through RaiseValidate with its own number and source,
  // not rewritten as the pane's.
  EXPECT_HOST_ERROR(pane->RaiseValidate(cancel), 5, "App");
}

TEST_F(Activation, AtRunTimeAPaneHidesAtItsFirstResizeOnly) {
  w.form->ResizeControl("WizardPane1");
  EXPECT_FALSE(host::isTrue(ext.Visible()));
  EXPECT_TRUE(pane->hiddenOnce());
  // Shown again by hand, as ShowPane would do. If the second resize hid the pane too, an active
  // pane would vanish whenever it was resized.
  ext.SetVisible(host::True);
  w.form->ResizeControl("WizardPane1");
  EXPECT_TRUE(host::isTrue(ext.Visible()));
  // Besides hiding, the resize holds the pane at the size of style 0, 4110 by 3420.
  EXPECT_FLOAT_EQ(surface.Width(), 4110);
  EXPECT_FLOAT_EQ(surface.Height(), 3420);
}

TEST_F(Activation, StyleSetsTheSizeAtOnceAndRefitsTheLabel) {
  pane->SetStyle(1);
  EXPECT_FLOAT_EQ(surface.Width(), 6180);
  // The label is kept 2 units smaller than the pane in both directions: 6180 - 2 = 6178 and 3420 -
  // 2 = 3418. No resize is requested here; setting the style has to do it.
  EXPECT_FLOAT_EQ(pane->Label1().Width(), 6178);
  EXPECT_FLOAT_EQ(pane->Label1().Height(), 3418);
  pane->SetStyle(0);
  EXPECT_FLOAT_EQ(surface.Width(), 4110);
  EXPECT_FLOAT_EQ(pane->Label1().Width(), 4108);
  pane->SetStyle(2);  // any style other than 0 is the wide one
  EXPECT_FLOAT_EQ(surface.Width(), 6180);
  // The size is set from within the resize handling, so the flag must be down again afterwards, or
  // later resizes would be taken for nested ones.
  EXPECT_FALSE(pane->inResize());
}

TEST_F(Activation, AnUnreadableUserModeHidesThePaneAndSizesAsAtDesignTime) {
  pane->SetAutoSizeAtDesignTime(host::False);  // would keep the size at design time
  // A size that belongs to neither style, so it can survive only if the resize leaves the size
  // alone.
  surface.setSizeQuietly(1000, 1000);
  // With the mode unreadable the two decisions go different ways: the pane hides, as at run time,
  // but the size follows the design-time rule. With automatic sizing off that keeps 1000, where
  // run time would have forced 4110.
  w.host->faults.arm("WizardPane1.Ambient.UserMode", 5, 2);
  w.form->ResizeControl("WizardPane1");
  EXPECT_FALSE(host::isTrue(ext.Visible()));
  EXPECT_TRUE(pane->hiddenOnce());
  EXPECT_FLOAT_EQ(surface.Width(), 1000);
}

// ---- Identity -----------------------------------------------------------------------------------

struct Identity : ::testing::Test {
  WizardForm w{false};
};

// Returns void because FAIL needs it. FAIL leaves only this helper, so the calling test goes on
// and can report further mismatches.
void expectRefused(WizardPane& pane, int32_t value) {
  try {
    pane.SetPaneIndex(value);
    FAIL() << value;
  } catch (const host::Error& e) {
    EXPECT_EQ(e.number(), 380);
    EXPECT_EQ(e.source(), "WizardPane");
    EXPECT_EQ(e.description(), "PaneIndex must be unique");
  }
}

TEST_F(Identity, ADuplicateIndexIsRefusedAndTheOldOneStays) {
  auto a = w.addPane("WizardPane1");
  auto b = w.addPane("WizardPane2");
  w.addPane("WizardPane3");
  w.clearLog();
  // WizardPane3 took 3 when it was added. The walk does not leave out the pane being changed, so
  // writing back its present index is refused just as well.
  expectRefused(*b, 3);
  expectRefused(*b, 2);  // its own index, met in the walk
  EXPECT_EQ(b->PaneIndex(), 2);
  // A refused write sends no notice, so the form is not marked for a change that did not happen.
  EXPECT_TRUE(w.form->notices.empty());
  b->SetPaneIndex(4);
  EXPECT_EQ(w.form->notices, std::vector<std::string>{"WizardPane2.PaneIndex"});
  EXPECT_EQ(a->PaneIndex(), 1);
}

TEST_F(Identity, AllFramesShareOneIndexSpace) {
  w.addFrame("WizardControl1");
  w.addFrame("WizardControl2", 7000, 120);
  // Neither pane is tied to a frame when its index is checked: the walk covers the form, so a
  // number used under one frame is taken for the other too.
  auto a = w.addPane("WizardPane1");
  auto b = w.addPane("WizardPane2");
  expectRefused(*b, a->PaneIndex());
}

struct NumberingCase {
  // The indexes already on the form, in the order they are loaded, followed by what the new pane
  // must choose for itself.
  std::vector<int32_t> existing;
  int32_t expected, back, next;
  bool backEnabled;
};

class Numbering : public ::testing::TestWithParam<NumberingCase> {};

TEST_P(Numbering, ANewPaneTakesOneAboveTheHighest) {
  WizardForm w{false};
  int n = 0;
  for (int32_t index : GetParam().existing) {
    headless::PropertyBag bag;
    // Loading from a bag stores the index as it is, which lets a case start from values that
    // numbering would not produce.
    bag.set("PaneIndex", Variant::ofLong(index));
    w.loadPane("Old" + std::to_string(++n), bag);
  }
  auto pane = w.addPane("New");
  EXPECT_EQ(pane->PaneIndex(), GetParam().expected);
  EXPECT_EQ(pane->BackButtonPaneIndex(), GetParam().back);
  EXPECT_EQ(pane->NextButtonPaneIndex(), GetParam().next);
  EXPECT_EQ(host::isTrue(pane->BackButtonEnabled()), GetParam().backEnabled);
  EXPECT_TRUE(w.form->notices.empty());
}

// The highest decides, not the last: {5, 2, 1} gives 6, with 5 before and 7 after. {-5, -9} gives
// -4, so negative panes count. INT32_MAX cannot be exceeded, so the new pane repeats it and its
// next index is 0. INT32_MIN and the value above it number like an empty form. Back is disabled
// only where its index is 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Numbering,
    ::testing::Values(NumberingCase{{}, 1, 0, 2, false}, NumberingCase{{1, 2, 5}, 6, 5, 7, true},
                      NumberingCase{{5, 2, 1}, 6, 5, 7, true},
                      NumberingCase{{-5, -9}, -4, -5, -3, true},
                      NumberingCase{{INT32_MAX}, INT32_MAX, INT32_MAX - 1, 0, true},
                      NumberingCase{{INT32_MIN}, 1, 0, 2, false},
                      NumberingCase{{-2147483647}, 1, 0, 2, false}));

// Panes drawn one by one beside loaded ones: each new pane walks the whole form.
class DrawnNumbering : public ::testing::TestWithParam<testing::NumberingRow> {};

TEST_P(DrawnNumbering, NewPanesNumberThemselvesFromTheWalk) {
  WizardForm w{false};
  int n = 0;
  for (const std::string& word : testing::words(GetParam().panes)) {
    std::string name = "P" + std::to_string(++n);
    // A row mixes three words: "new" draws a pane that numbers itself, "unset" loads one whose bag
    // has no index, and a number loads one with that index. Their order matters, since each new
    // pane sees only those before it.
    if (word == "new") {
      w.addPane(name);
      continue;
    }
    headless::PropertyBag bag;
    if (word != "unset") bag.set("PaneIndex", Variant::ofLong(std::stoi(word)));
    w.loadPane(name, bag);
  }
  std::vector<int32_t> indexes;
  // Read after the last pane is in place, so the row also shows that later panes leave earlier
  // numbers alone.
  for (const auto& p : w.panes) indexes.push_back(p->PaneIndex());
  EXPECT_EQ(indexes, GetParam().indexes) << GetParam().panes;
}

INSTANTIATE_TEST_SUITE_P(Rows, DrawnNumbering, ::testing::ValuesIn(testing::numberingRows()));

// A control the host knows only by name that calls itself "WizardPane" is still asked for its
// type name and index; its index cannot be read, so it counts with the one read before it.
TEST_F(Identity, AForeignControlCalledWizardPaneIsAskedOnEveryWalk) {
  w.addFrame();
  w.addPane("WizardPane1", 4);
  w.form->addForeign("Impostor", "WizardPane");
  // Remembered because only the increase during the next walk is of interest; earlier steps may
  // have read type names too.
  uint64_t before = w.host->typeNameReads;
  // The walk reads 4 from WizardPane1. The foreign control's index cannot be read and counts as 4
  // again, so the new pane gets 5.
  EXPECT_EQ(w.addPane("WizardPane2")->PaneIndex(), 5);
  // Exactly one read: the foreign control is asked for its type name, while the frame and the real
  // pane beside it cost none.
  EXPECT_EQ(w.host->typeNameReads - before, 1u);
  // The frame's walk takes it as the first match for any index: no pane object, so none found.
  EXPECT_EQ(w.wizard->FindPane(5), nullptr);
}

TEST_F(Identity, AFaultyWalkRefusesDoubtfulIndexes) {
  auto a = w.addPane("WizardPane1");
  w.addPane("WizardPane2");
  w.host->faults.arm("WizardPane2.TypeName", 5);
  w.host->faults.arm("WizardPane2.get.PaneIndex", 5);
  expectRefused(*a, 99);  // an unreadable control counts as a pane holding the value
  // The second half needs a different failure, so the first faults have to go before the list of
  // controls is made unreadable.
  w.host->faults.clear();
  w.host->faults.arm("frmWizard.Controls", 5);
  // WizardPane2 holds 2, so a working walk would refuse it. One unreadable control makes the check
  // stricter, but an unreadable list switches it off.
  a->SetPaneIndex(2);  // no walk at all: stored without a check
  EXPECT_EQ(a->PaneIndex(), 2);
}

TEST_F(Identity, NumberingSkipsUnreadableIndexesAndStartsAtOneWithoutAWalk) {
  headless::PropertyBag b1, b2;
  b1.set("PaneIndex", Variant::ofLong(8));
  b2.set("PaneIndex", Variant::ofLong(3));
  w.loadPane("A", b1);
  w.loadPane("B", b2);
  w.host->faults.arm("B.get.PaneIndex", 5);
  // B's index cannot be read: it counts as the index read before it, so 8 stays the highest.
  EXPECT_EQ(w.addPane("C")->PaneIndex(), 9);
  w.host->faults.clear();
  w.host->faults.arm("frmWizard.Controls", 5);
  // A, B and C hold 8, 3 and 9, but with no list to walk the pane numbers itself as if it were the
  // first.
  EXPECT_EQ(w.addPane("D")->PaneIndex(), 1);
}

TEST_F(Identity, ThePaneIndexIsReadByName) {
  auto a = w.addPane("WizardPane1");
  EXPECT_EQ(w.extender("WizardPane1").GetProperty("paneindex").toLong(), 1);
  // The name is matched without regard to case, as the read above shows, and text is converted on
  // the way in: "12" is stored as the number 12.
  w.extender("WizardPane1").PutProperty("PaneIndex", Variant::ofString("12"));
  EXPECT_EQ(a->PaneIndex(), 12);
}

}  // namespace
}  // namespace tramvel
