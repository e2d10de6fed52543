// The frame's properties: their effects on the widgets and surface, and their notices.

#include <gtest/gtest.h>

#include "tests/support/host_error.h"
#include "tests/support/wizard_fixture.h"
#include "tramvel/host/automation.h"
#include "tramvel/host/error.h"

namespace tramvel {
namespace {

using host::Variant;
using testing::WizardForm;

// Drives a design-time frame through its setters, directly or by property name, and compares the
// widgets, the surface and the form's notices. An assignment goes to the place that holds the
// value, be it a widget, the surface or a member, and then notifies the property's name; a few
// properties notify only when the value changes. Because the notice comes after the work, a setter
// that fails on the way sends none. SetUp clears the log so that creating the frame does not
// count.
struct FrameProperties : ::testing::Test {
  WizardForm w{false};
  std::shared_ptr<WizardControl> frame = w.addFrame();
  headless::Site& site = w.site("WizardControl1");
  void SetUp() override { w.clearLog(); }
};

TEST_F(FrameProperties, ANewFrameHasItsWidgetsAsCreated) {
  // AddControl alone creates the widgets but sets no defaults, which is why the members checked
  // below are still 0, False and null, unlike those of the fixture's frame.
  auto fresh = std::static_pointer_cast<WizardControl>(
      w.form->AddControl(WizardControl::controlClass(), "WizardControl2"));
  EXPECT_EQ(fresh->cmdBack().Caption(), "< &Back");
  EXPECT_EQ(fresh->cmdNext().Caption(), "&Next >");
  EXPECT_TRUE(host::isTrue(fresh->cmdNext().Default()));
  EXPECT_EQ(fresh->cmdCancel().Caption(), "Cancel");
  EXPECT_TRUE(host::isTrue(fresh->cmdCancel().Cancel()));
  EXPECT_TRUE(host::isTrue(fresh->Image1().Stretch()));
  EXPECT_EQ(fresh->Image1().BorderStyle(), 1);
  EXPECT_EQ(fresh->Label1().Caption(), "WizardPane area");
  EXPECT_EQ(fresh->Label1().BackColor(), 0x80000010u);
  EXPECT_EQ(fresh->Label1().ForeColor(), 0x8000000Eu);
  EXPECT_EQ(fresh->Line1(0).BorderColor(), 0x80000010u);
  EXPECT_EQ(fresh->Line1(1).BorderColor(), 0x80000014u);
  // Line1(0) and Line1(1) lie 15 twips apart and are shown and hidden together by ShowGroove.
  EXPECT_FLOAT_EQ(fresh->Line1(0).Y1(), 3765);
  EXPECT_FLOAT_EQ(fresh->Line1(1).Y1(), 3780);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(host::isTrue(fresh->lineBorder(i).Visible())) << i;
    // Borders 0 and 1 take one colour, 2 and 3 the other; all four start hidden.
    EXPECT_EQ(fresh->lineBorder(i).BorderColor(), i < 2 ? 0x80000014u : 0x80000010u);
  }
  // Members start empty: an uninitialised frame does not manage panes.
  EXPECT_EQ(fresh->CurrentPaneIndex(), 0);
  EXPECT_EQ(fresh->UseWizardPanes(), host::False);
  EXPECT_EQ(fresh->frameImage(), nullptr);
  EXPECT_FLOAT_EQ(w.site("WizardControl2").Surface().Width(), 6945);
  EXPECT_FLOAT_EQ(w.site("WizardControl2").Surface().Height(), 4800);
}

// Each assignment notifies its persisted name, on every assignment.
struct NoticeCase {
  const char* property;
  Variant value;
};

// Takes the fixture from FrameProperties and adds just the parameter interface, since
// TestWithParam would bring in a second ::testing::Test base.
class FrameNotices : public FrameProperties, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(FrameNotices, EveryAssignmentNotifiesItsName) {
  const NoticeCase& c = GetParam();
  host::putProperty(*frame, c.property, c.value);
  host::putProperty(*frame, c.property, c.value);
  std::string expected = std::string("WizardControl1.") + c.property;
  EXPECT_EQ(w.form->notices, (std::vector<std::string>{expected, expected}));
}

// Stretch, Style and ShowGroove do not belong in this table: they stay silent when the same value
// is assigned again. BorderAtDesignTime is given its default True, yet notifies both times.
INSTANTIATE_TEST_SUITE_P(
    Properties, FrameNotices,
    ::testing::Values(NoticeCase{"BackStyle", Variant::ofLong(0)},
                      NoticeCase{"Palette", Variant::ofObject(host::Picture::empty())},
                      NoticeCase{"PaletteMode", Variant::ofLong(1)},
                      NoticeCase{"Picture", Variant::ofObject(host::Picture::empty())},
                      NoticeCase{"BackColor", Variant::ofColour(0xFF)},
                      NoticeCase{"Font", Variant::ofObject(host::Font::make("Arial", 10))},
                      NoticeCase{"Image", Variant::ofObject(host::Picture::empty())},
                      NoticeCase{"AutoSizeAtDesignTime", Variant::ofBool(false)},
                      NoticeCase{"BorderAtDesignTime", Variant::ofBool(true)},
                      NoticeCase{"CurrentPaneIndex", Variant::ofLong(4)},
                      NoticeCase{"UseWizardPanes", Variant::ofBool(false)},
                      NoticeCase{"BackButtonCaption", Variant::ofString("Back")},
                      NoticeCase{"BackButtonEnabled", Variant::ofBool(false)},
                      NoticeCase{"BackButtonPaneIndex", Variant::ofLong(3)},
                      NoticeCase{"BackButtonVisible", Variant::ofBool(false)},
                      NoticeCase{"NextButtonCaption", Variant::ofString("Next")},
                      NoticeCase{"NextButtonEnabled", Variant::ofBool(false)},
                      NoticeCase{"NextButtonPaneIndex", Variant::ofLong(3)},
                      NoticeCase{"NextButtonVisible", Variant::ofBool(false)},
                      NoticeCase{"IsFinishPane", Variant::ofBool(true)},
                      NoticeCase{"FinishCaption", Variant::ofString("Done")},
                      NoticeCase{"CancelCaption", Variant::ofString("Stop")}),
    [](const auto& p) { return std::string(p.param.property); });

TEST_F(FrameProperties, StyleAndShowGrooveNotifyOnlyOnChangeButApplyEveryTime) {
  frame->SetStyle(0);
  frame->SetShowGroove(host::True);
  EXPECT_TRUE(w.form->notices.empty());
  // Hidden behind the frame's back, so their return must come from the setters, which apply an
  // unchanged value although they do not notify it.
  frame->Image1().SetVisible(host::False);
  frame->Line1(0).SetVisible(host::False);
  frame->SetStyle(0);
  frame->SetShowGroove(host::True);
  EXPECT_TRUE(host::isTrue(frame->Image1().Visible()));  // laid out again
  EXPECT_TRUE(host::isTrue(frame->Line1(0).Visible()));
  frame->SetStyle(1);
  frame->SetShowGroove(host::False);
  // One notice each, from the real changes 0 to 1 and True to False; the repeated assignments
  // above added none.
  EXPECT_EQ(w.form->notices,
            (std::vector<std::string>{"WizardControl1.Style", "WizardControl1.ShowGroove"}));
  EXPECT_FALSE(host::isTrue(frame->Line1(0).Visible()));
  EXPECT_FALSE(host::isTrue(frame->Line1(1).Visible()));
}

TEST_F(FrameProperties, StyleArrangesTheClientArea) {
  frame->SetStyle(1);
  // Without the picture the area starts at 165 and is 6180 wide; with it, the values are 2235 and
  // 4110. Both end at 6345, so the picture's room is taken from the left.
  EXPECT_EQ((std::vector<float>{frame->ClientLeft(), frame->ClientTop(), frame->ClientWidth(),
                                frame->ClientHeight()}),
            (std::vector<float>{165, 165, 6180, 3420}));
  EXPECT_FALSE(host::isTrue(frame->Image1().Visible()));
  frame->SetStyle(0);
  EXPECT_EQ((std::vector<float>{frame->ClientLeft(), frame->ClientTop(), frame->ClientWidth(),
                                frame->ClientHeight()}),
            (std::vector<float>{2235, 165, 4110, 3420}));
  EXPECT_TRUE(host::isTrue(frame->Image1().Visible()));
  frame->SetStyle(7);  // any other value lays out as without a picture
  EXPECT_FLOAT_EQ(frame->ClientLeft(), 165);
}

TEST_F(FrameProperties, NextCaptionFollowsTheFinishFlag) {
  frame->SetIsFinishPane(host::True);
  EXPECT_EQ(frame->cmdNext().Caption(), "&Finish");
  // While the finish flag is set the button shows the finish caption, so the new Next caption is
  // stored and appears when the flag is cleared. FinishCaption waits in the same way while the
  // flag is off.
  frame->SetNextButtonCaption("Onward");
  EXPECT_EQ(frame->cmdNext().Caption(), "&Finish");
  EXPECT_EQ(frame->NextButtonCaption(), "Onward");
  frame->SetFinishCaption("Done");
  EXPECT_EQ(frame->cmdNext().Caption(), "Done");
  frame->SetIsFinishPane(host::False);
  EXPECT_EQ(frame->cmdNext().Caption(), "Onward");
  frame->SetFinishCaption("Later");
  EXPECT_EQ(frame->cmdNext().Caption(), "Onward");
}

TEST_F(FrameProperties, StretchRuleResetsTheImageBoxOnlyOnChange) {
  // An odd size that shows whether the box was reset: it stays 100 wide while Stretch is unchanged
  // and returns to 1800 by 3420 when it changes.
  frame->Image1().Move(165, 165, 100, 100);
  frame->SetStretch(host::True);  // already stretching: nothing but the member
  EXPECT_TRUE(w.form->notices.empty());
  EXPECT_FLOAT_EQ(frame->Image1().Width(), 100);
  EXPECT_EQ(frame->frameStretch(), host::True);
  frame->SetStretch(host::False);
  EXPECT_EQ(w.form->notices, std::vector<std::string>{"WizardControl1.Stretch"});
  EXPECT_FALSE(host::isTrue(frame->Image1().Stretch()));
  EXPECT_FLOAT_EQ(frame->Image1().Width(), 1800);
  EXPECT_FLOAT_EQ(frame->Image1().Height(), 3420);
  EXPECT_EQ(frame->frameStretch(), host::False);
}

TEST_F(FrameProperties, ImageAndResetImage) {
  auto own = host::Picture::make(host::PictureFormat::Png, {1}, 1, 1);
  auto other = host::Picture::make(host::PictureFormat::Png, {2}, 1, 1);
  frame->SetImage(own);
  EXPECT_EQ(frame->Image(), own);
  EXPECT_EQ(frame->frameImage(), own);
  // Image reads the box, frameImage the member set through SetImage. Writing to the box directly
  // leaves the member alone, and ResetImage restores from the member, together with the frame's
  // stretch mode.
  frame->Image1().SetPicture(other);  // what a pane's activation shows
  frame->Image1().SetStretch(host::False);
  EXPECT_EQ(frame->Image(), other);
  frame->ResetImage();
  EXPECT_EQ(frame->Image(), own);
  EXPECT_TRUE(host::isTrue(frame->Stretch()));
}

// SetFont shares one font object among its targets. Font reads back from Cancel, so changing that
// button directly changes the getter's answer while the surface keeps its font.
TEST_F(FrameProperties, FontGoesToFiveTargetsAndReadsFromCancel) {
  auto font = host::Font::make("Tahoma", 9);
  frame->SetFont(font);
  EXPECT_EQ(frame->cmdBack().Font(), font);
  EXPECT_EQ(frame->cmdNext().Font(), font);
  EXPECT_EQ(frame->cmdCancel().Font(), font);
  EXPECT_EQ(site.Surface().Font(), font);
  EXPECT_EQ(frame->Label1().Font(), font);
  auto other = host::Font::make("Arial", 12);
  frame->cmdCancel().SetFont(other);
  EXPECT_EQ(frame->Font(), other);  // the Cancel button's, not the surface's
}

TEST_F(FrameProperties, BackColorGoesToTheSurfaceAndTheButtons) {
  frame->SetBackColor(0x00FF00FF);
  for (auto* b : {&frame->cmdBack(), &frame->cmdNext(), &frame->cmdCancel()})
    EXPECT_EQ(b->BackColor(), 0x00FF00FFu);
  EXPECT_EQ(frame->BackColor(), 0x00FF00FFu);
}

TEST_F(FrameProperties, SixteenBitNarrowingFailsBeforeAnythingChanges) {
  for (const char* prop : {"BackStyle", "PaletteMode"}) {
    // 40000 is above the 16-bit limit of 32767. The conversion fails before a value is stored or
    // notified, so the earlier one is read back.
    Variant before = host::getProperty(*frame, prop);
    try {
      host::putProperty(*frame, prop, Variant::ofLong(40000));
      FAIL() << prop;
    } catch (const host::Error& e) {
      EXPECT_EQ(e.number(), host::errc::Overflow);
    }
    EXPECT_EQ(host::getProperty(*frame, prop), before);
  }
  EXPECT_TRUE(w.form->notices.empty());
}

TEST_F(FrameProperties, ARefusedWidgetStepEndsTheSetterWithEarlierStepsDone) {
  // The setter reaches the surface and Back before Next, and Cancel after it. The refused Next
  // step ends it: the first two keep the new colour, Cancel keeps its old one, and the notice is
  // not reached. Nothing is rolled back.
  w.host->faults.arm("WizardControl1.cmdNext.BackColor.set", 380);
  EXPECT_HOST_ERROR(frame->SetBackColor(0x123456), 380, "headless");
  EXPECT_EQ(site.Surface().BackColor(), 0x123456u);
  EXPECT_EQ(frame->cmdBack().BackColor(), 0x123456u);
  EXPECT_NE(frame->cmdCancel().BackColor(), 0x123456u);
  EXPECT_TRUE(w.form->notices.empty());
}

TEST_F(FrameProperties, ButtonPropertiesLiveInTheButtons) {
  frame->SetBackButtonEnabled(host::False);
  frame->SetNextButtonVisible(host::False);
  frame->SetBackButtonCaption("Zur&ück");
  frame->SetCancelCaption("Abbrechen");
  EXPECT_FALSE(host::isTrue(frame->cmdBack().Enabled()));
  EXPECT_FALSE(host::isTrue(frame->cmdNext().Visible()));
  EXPECT_EQ(frame->cmdBack().Caption(), "Zur&ück");
  EXPECT_EQ(frame->CancelCaption(), "Abbrechen");
}

TEST_F(FrameProperties, ClientAreaIsReadOnlyByName) {
  try {
    // A known name that cannot be assigned gives PropertyReadOnly, while an unknown one gives 438.
    // Lookup ignores case, as clientleft shows.
    host::putProperty(*frame, "ClientLeft", Variant::ofSingle(0));
    FAIL();
  } catch (const host::Error& e) {
    EXPECT_EQ(e.number(), host::errc::PropertyReadOnly);
  }
  EXPECT_FLOAT_EQ(host::getProperty(*frame, "clientleft").toSingle(), 2235);
  EXPECT_HOST_ERROR(host::getProperty(*frame, "NoSuchThing"), 438, host::kRuntimeSource);
}

TEST_F(FrameProperties, DesignFlagsLayOutAtDesignTimeOnly) {
  // Widened first so that the automatic size has something to correct: at design time the
  // assignment brings the width from 9000 to 6540.
  site.Surface().SetWidth(9000);
  frame->SetAutoSizeAtDesignTime(host::True);
  EXPECT_FLOAT_EQ(site.Surface().Width(), 6540);

  WizardForm run{true};
  auto running = run.addFrame();
  // On a running form the same assignment leaves the surface alone, so the width is still 9000
  // afterwards.
  run.site("WizardControl1").surface().setSizeQuietly(9000, 9000);
  running->SetAutoSizeAtDesignTime(host::True);
  EXPECT_FLOAT_EQ(run.site("WizardControl1").Surface().Width(), 9000);
}

}  // namespace
}  // namespace tramvel
