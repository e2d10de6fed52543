// The pane's 21 saved entries: initialising, saving and loading.

#include <gtest/gtest.h>

#include "tests/support/wizard_fixture.h"

namespace tramvel {
namespace {

using host::Variant;
using testing::describe;
using testing::WizardForm;

// Lists the bag's keys in stored order with any repeats kept, so one comparison with savedKeys()
// checks order, count and duplicates together.
std::vector<std::string> keys(const headless::PropertyBag& bag) {
  std::vector<std::string> k;
  for (const auto& [key, value] : bag.entries) k.push_back(key);
  return k;
}

TEST(PanePersistence, SavesTheTwentyOneEntriesInOrder) {
  WizardForm w{false};
  auto pane = w.addPane("WizardPane1");
  headless::PropertyBag bag;
  pane->WriteProperties(bag);
  // The keys are the control's own table; each is written once, in its order.
  EXPECT_EQ(keys(bag), std::vector<std::string>(WizardPane::savedKeys().begin(),
                                                WizardPane::savedKeys().end()));
  EXPECT_EQ(describe(*bag.find("PaneIndex")), "1");
  EXPECT_EQ(describe(*bag.find("Caption")), "\"WizardPane1\"");  // the designer's display name
  // A pane is created with this flag True; adding it as the form's first pane turned it off. The
  // saved next index, 2, is one past the pane's own index 1.
  EXPECT_EQ(describe(*bag.find("BackButtonEnabled")), "False");
  EXPECT_EQ(describe(*bag.find("NextButtonPaneIndex")), "2");
}

TEST(PanePersistence, InitPropertiesDiffersByModeOnlyInBorderAndCaption) {
  WizardForm design{false}, run{true};
  auto d = design.addPane("WizardPane1");
  auto r = run.addPane("WizardPane1");
  EXPECT_EQ(design.site("WizardPane1").Surface().BorderStyle(), 1);
  EXPECT_EQ(run.site("WizardPane1").Surface().BorderStyle(), 0);
  EXPECT_EQ(d->Caption(), "WizardPane1");
  EXPECT_EQ(r->Caption(), "");
  EXPECT_EQ(d->Font(), design.host->ambientFont);
  // Initialising sets the caption and font without sending change notices.
  EXPECT_TRUE(design.form->notices.empty());
}

TEST(PanePersistence, AnUnreadableUserModeInitialisesAsAtDesignTime) {
  WizardForm w{true};
  // The fault has to be armed before addPane, which is when the mode is read. The form itself is
  // in run mode, so border 1 and the display name as caption can only come from the fallback to
  // design time.
  w.host->faults.arm("WizardPane1.Ambient.UserMode", 5);
  auto pane = w.addPane("WizardPane1");
  EXPECT_EQ(w.site("WizardPane1").Surface().BorderStyle(), 1);
  EXPECT_EQ(pane->Caption(), "WizardPane1");
}

TEST(PanePersistence, SaveAndLoadGiveTheSamePane) {
  WizardForm w{false};
  auto pane = w.addPane("WizardPane1");
  w.addPane("WizardPane2");
  pane->SetCaption("Welcome");
  pane->SetStyle(1);
  pane->SetIsFinishPane(host::True);
  pane->SetForeColor(0x000000FF);
  pane->SetImage(host::Picture::make(host::PictureFormat::Png, {1}, 1, 1));
  headless::PropertyBag bag;
  pane->WriteProperties(bag);
  // Drops the notices of the setters above, so the check further down sees only what loading
  // sends.
  w.clearLog();
  auto loaded = w.loadPane("Copy", bag);  // a copy keeps the index: loading does not check it
  EXPECT_EQ(loaded->PaneIndex(), pane->PaneIndex());
  EXPECT_EQ(loaded->Caption(), "Welcome");
  EXPECT_EQ(loaded->Style(), 1);
  EXPECT_EQ(loaded->IsFinishPane(), host::True);
  // The pane was created with True here, so False proves that the value came from the bag.
  EXPECT_EQ(loaded->BackButtonEnabled(), host::False);
  EXPECT_EQ(loaded->Image(), pane->Image());
  EXPECT_TRUE(w.form->notices.empty());
  EXPECT_FLOAT_EQ(w.site("Copy").Surface().Width(), 4800);  // loading does not resize
  headless::PropertyBag again;
  loaded->WriteProperties(again);
  // Both saves write the same fixed keys in the same order, so position i holds the same key in
  // both bags.
  for (size_t i = 0; i < bag.entries.size(); ++i)
    EXPECT_EQ(describe(again.entries[i].second), describe(bag.entries[i].second))
        << bag.entries[i].first;
}

TEST(PanePersistence, AnEmptyBagGivesAPaneWithoutIndexAndAnEmptyCaption) {
  WizardForm w{false};
  headless::PropertyBag empty;
  auto pane = w.loadPane("P", empty);
  // No entry means the index keeps its creation value, one above the smallest 32-bit integer. The
  // caption differs: a missing entry loads as empty text and replaces the created "Label1".
  EXPECT_EQ(pane->PaneIndex(), -2147483647);
  EXPECT_EQ(pane->Caption(), "");
  // A missing BorderAtDesignTime counts as True, and this form is in design mode.
  EXPECT_EQ(w.site("P").Surface().BorderStyle(), 1);
  EXPECT_EQ(pane->Font(), w.host->ambientFont);
}

TEST(PanePersistence, ALoadedPaneHasABorderOnlyAtDesignTimeWhenAskedFor) {
  for (bool userMode : {false, true}) {
    for (bool border : {false, true}) {
      WizardForm w{userMode};
      headless::PropertyBag bag;
      bag.set("BorderAtDesignTime", Variant::ofBool(border));
      w.loadPane("P", bag);
      // Of the four combinations only design mode with the flag set gives 1. On failure the two
      // flags are printed, user mode first.
      EXPECT_EQ(w.site("P").Surface().BorderStyle(), (!userMode && border) ? 1 : 0)
          << userMode << border;
    }
  }
}

TEST(PanePersistence, UnusableEntriesAreSkippedAndTheRestLoads) {
  WizardForm w{true};
  headless::PropertyBag bag;
  // 40000 is above 32767, the largest 16-bit value, so Style stays at its created 0. The entries
  // after it fail in other ways: a background style the surface does not know, no object where
  // text belongs, and a number where a font belongs.
  bag.set("Style", Variant::ofLong(40000));
  bag.set("BackStyle", Variant::ofLong(3));
  bag.set("Caption", Variant::nothing());
  bag.set("Font", Variant::ofLong(1));
  bag.set("PaneIndex", Variant::ofLong(4));
  auto pane = w.loadPane("P", bag);
  EXPECT_EQ(pane->Style(), 0);
  EXPECT_EQ(pane->BackStyle(), 1);
  EXPECT_EQ(pane->Caption(), "Label1");  // as created
  EXPECT_EQ(pane->Font(), w.host->ambientFont);
  EXPECT_EQ(pane->PaneIndex(), 4);
}

}  // namespace
}  // namespace tramvel
