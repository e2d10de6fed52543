// The frame's layout: fixed run-time size, design-time placeholder, auto-size and border.

#include <gtest/gtest.h>

#include "tests/support/wizard_fixture.h"

namespace tramvel {
namespace {

using testing::WizardForm;

// Checks where the wizard frame puts itself, its border and its inner controls after a resize, at
// run time and at design time. Each test calls make first, since the other helpers use the form
// and frame it creates. A layout pass is then started by changing the surface's size, by
// ResizeControl or by a property setter, and the resulting positions are read back. Faults armed
// on the host show that a pass carries on when one of its steps fails.
struct Layout : ::testing::Test {
  void make(bool userMode) {
    w = std::make_unique<WizardForm>(userMode);
    frame = w->addFrame();
  }
  headless::Surface& surface() { return w->site("WizardControl1").surface(); }
  std::vector<float> line(int i) {
    host::Line& l = frame->lineBorder(i);
    return {l.X1(), l.Y1(), l.X2(), l.Y2()};
  }
  std::unique_ptr<WizardForm> w;
  std::shared_ptr<WizardControl> frame;
};

// Only the width is changed, but the pass settles both sides. The placeholder label and the border
// belong to design time and stay hidden.
TEST_F(Layout, AtRunTimeEveryResizeEndsAtTheFixedSize) {
  make(true);
  surface().SetWidth(9000);  // the notification comes at once and snaps the size back
  EXPECT_FLOAT_EQ(surface().Width(), 6540);
  EXPECT_FLOAT_EQ(surface().Height(), 4485);
  EXPECT_FALSE(host::isTrue(frame->Label1().Visible()));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(host::isTrue(frame->lineBorder(i).Visible()));
}

TEST_F(Layout, RunTimeAppliesTheLoadedStyle) {
  make(true);
  headless::PropertyBag bag;
  // Filling the bag from a real frame gives the load a full set of properties, of which only Style
  // is then replaced.
  frame->WriteProperties(bag);
  bag.set("Style", host::Variant::ofLong(1));
  auto loaded = std::static_pointer_cast<WizardControl>(
      w->form->AddControl(WizardControl::controlClass(), "WizardControl2"));
  loaded->ReadProperties(bag);
  EXPECT_FLOAT_EQ(loaded->ClientLeft(), 2235);  // loading does not arrange the areas
  // The loaded style takes effect here: the client area moves from 2235 to 165 and Image1 is
  // hidden.
  w->form->ResizeControl("WizardControl2");
  EXPECT_FLOAT_EQ(loaded->ClientLeft(), 165);
  EXPECT_FALSE(host::isTrue(loaded->Image1().Visible()));
}

TEST_F(Layout, DesignTimeShowsThePlaceholderAndARaisedBorder) {
  make(false);
  w->form->ResizeControl("WizardControl1");
  EXPECT_TRUE(host::isTrue(frame->Label1().Visible()));
  EXPECT_EQ(frame->Label1().Caption(), "WizardPane area");
  EXPECT_FLOAT_EQ(surface().Width(), 6540);
  // The lines run left, top, right, bottom. Their far ends lie 15 inside the surface, so that they
  // stay visible: 6540 - 15 = 6525 and 4485 - 15 = 4470.
  EXPECT_EQ(line(0), (std::vector<float>{0, 0, 0, 4470}));
  EXPECT_EQ(line(1), (std::vector<float>{0, 0, 6525, 0}));
  EXPECT_EQ(line(2), (std::vector<float>{6525, 0, 6525, 4470}));
  EXPECT_EQ(line(3), (std::vector<float>{6525, 4470, 0, 4470}));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(host::isTrue(frame->lineBorder(i).Visible()));
}

// The border follows the new size with the same inset of 15, so 8000 x 5000 gives 7985 and 4985,
// while the Cancel button and the client area keep their places.
TEST_F(Layout, WithoutAutoSizeTheDesignerSizeStaysAndOnlyTheBorderFollows) {
  make(false);
  frame->SetAutoSizeAtDesignTime(host::False);
  surface().SetWidth(8000);
  surface().SetHeight(5000);
  EXPECT_FLOAT_EQ(surface().Width(), 8000);
  EXPECT_EQ(line(2), (std::vector<float>{7985, 0, 7985, 4985}));
  EXPECT_FLOAT_EQ(frame->cmdCancel().Left(), 5235);
  EXPECT_FLOAT_EQ(frame->ClientLeft(), 2235);
  frame->SetAutoSizeAtDesignTime(host::True);  // snaps back at once
  EXPECT_FLOAT_EQ(surface().Width(), 6540);
}

// After the first pass the border changes with the property alone, without another ResizeControl.
TEST_F(Layout, BorderFlagShowsOrHidesTheBorderAtOnce) {
  make(false);
  w->form->ResizeControl("WizardControl1");
  frame->SetBorderAtDesignTime(host::False);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(host::isTrue(frame->lineBorder(i).Visible()));
  frame->SetBorderAtDesignTime(host::True);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(host::isTrue(frame->lineBorder(i).Visible()));
}

TEST_F(Layout, DesignTimeStyleArrangesWithoutNotifying) {
  make(false);
  frame->SetStyle(1);
  // Cleared after SetStyle, so that the check at the end counts only what the layout pass raises.
  w->clearLog();
  frame->Label1().SetLeft(0);
  w->form->ResizeControl("WizardControl1");
  EXPECT_FLOAT_EQ(frame->ClientLeft(), 165);
  EXPECT_FLOAT_EQ(frame->ClientWidth(), 6180);
  EXPECT_TRUE(w->form->notices.empty());
}

// The form is at run time, but the mode cannot be read, so the pass must show the design-time
// parts instead of stopping.
TEST_F(Layout, AnUnreadableUserModeLaysOutAsAtDesignTime) {
  make(true);
  w->host->faults.arm("WizardControl1.Ambient.UserMode", 5, 2);
  w->form->ResizeControl("WizardControl1");
  EXPECT_TRUE(host::isTrue(frame->Label1().Visible()));
  EXPECT_TRUE(host::isTrue(frame->lineBorder(0).Visible()));
}

// The failed width stays at 9000 while the height, a separate step, still reaches 4485. If the
// failure left the guard set, the second pass would do nothing and the width would remain 9000.
TEST_F(Layout, AFailingStepIsSkippedAndInResizeIsClearedAnyway) {
  make(true);
  w->host->faults.arm("WizardControl1.Surface.Width.set", 380, 1);
  surface().setSizeQuietly(9000, 9000);
  w->form->ResizeControl("WizardControl1");
  EXPECT_FLOAT_EQ(surface().Width(), 9000);
  EXPECT_FLOAT_EQ(surface().Height(), 4485);
  w->form->ResizeControl("WizardControl1");  // the next pass runs: the guard was cleared
  EXPECT_FLOAT_EQ(surface().Width(), 6540);
}

// A run-time pass must not bring a hidden groove back. The right edge of Cancel is checked as a
// sum: 6360 leaves 180 to the frame's edge at 6540.
TEST_F(Layout, GrooveStaysAndButtonsKeepTheirPlaces) {
  make(true);
  frame->SetShowGroove(host::False);
  w->form->ResizeControl("WizardControl1");
  EXPECT_FALSE(host::isTrue(frame->Line1(0).Visible()));
  EXPECT_FLOAT_EQ(frame->cmdBack().Left(), 2835);
  EXPECT_FLOAT_EQ(frame->cmdNext().Left(), 3960);
  EXPECT_FLOAT_EQ(frame->cmdCancel().Left() + frame->cmdCancel().Width(), 6360);
}

}  // namespace
}  // namespace tramvel
