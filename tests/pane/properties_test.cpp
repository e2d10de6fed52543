// The pane's properties and the forwarding of its caption label's events.

#include <gtest/gtest.h>

#include "tests/support/host_error.h"
#include "tests/support/wizard_fixture.h"
#include "tramvel/host/automation.h"
#include "tramvel/host/error.h"

namespace tramvel {
namespace {

using host::Variant;
using testing::WizardForm;

// Calls AddControl directly instead of the fixture's addPane, so the pane gets no index, no
// neighbours and no caption from the designer. What remains are the values that loading falls back
// on when an entry cannot be used.
TEST(PaneCreation, AnUninitialisedPaneHasItsCreationValues) {
  WizardForm w{true};
  auto pane =
      std::static_pointer_cast<WizardPane>(w.form->AddControl(WizardPane::controlClass(), "P"));
  EXPECT_EQ(pane->PaneIndex(), -2147483647);
  EXPECT_EQ(pane->Style(), 0);
  for (host::Boolean b : {pane->BackButtonEnabled(), pane->BackButtonVisible(),
                          pane->NextButtonEnabled(), pane->NextButtonVisible(), pane->Stretch(),
                          pane->AutoSizeAtDesignTime(), pane->BorderAtDesignTime()})
    EXPECT_EQ(b, host::True);
  EXPECT_EQ(pane->IsFinishPane(), host::False);
  // A pane without an image holds an empty picture object, not a null pointer.
  ASSERT_NE(pane->Image(), nullptr);
  EXPECT_TRUE(pane->Image()->isEmpty());
  EXPECT_EQ(pane->Caption(), "Label1");
  EXPECT_FLOAT_EQ(pane->Label1().Left(), 120);
  EXPECT_FLOAT_EQ(pane->Label1().Width(), 3330);
  EXPECT_EQ(pane->Label1().BackStyle(), 0);
  EXPECT_TRUE(host::isTrue(pane->Label1().WordWrap()));
  EXPECT_FLOAT_EQ(w.site("P").Surface().Width(), 4800);
  EXPECT_FLOAT_EQ(w.site("P").Surface().Height(), 3450);
}

// A run-mode form with one pane, built anew for each test. The form must be declared before the
// pane, because the pane's initialiser uses it. SetUp clears the log so that tests count only the
// notices they cause themselves.
struct PaneProperties : ::testing::Test {
  WizardForm w{true};
  std::shared_ptr<WizardPane> pane = w.addPane("WizardPane1");
  void SetUp() override { w.clearLog(); }
};

struct PaneNoticeCase {
  const char* property;
  Variant value;
};

// WithParamInterface does not derive from Test, so it can be added to a fixture that already does.
class PaneNotices : public PaneProperties, public ::testing::WithParamInterface<PaneNoticeCase> {};

// Assigns by name, as a script would, and does it twice with the same value. The second assignment
// changes nothing and must still notify, so a setter may not return early when the value is equal.
// For Caption the expected list is "WizardPane1.Caption" two times.
TEST_P(PaneNotices, EveryAssignmentNotifiesAndReadsBack) {
  const PaneNoticeCase& c = GetParam();
  host::putProperty(*pane, c.property, c.value);
  host::putProperty(*pane, c.property, c.value);
  std::string expected = std::string("WizardPane1.") + c.property;
  EXPECT_EQ(w.form->notices, (std::vector<std::string>{expected, expected}));
  EXPECT_EQ(testing::describe(host::getProperty(*pane, c.property)), testing::describe(c.value));
}

// The lambda makes the property name the test's suffix, so each property can appear only once
// here. The pane indexes -3 and 9 match no pane on the form, and are still stored and read back as
// given.
INSTANTIATE_TEST_SUITE_P(
    Properties, PaneNotices,
    ::testing::Values(PaneNoticeCase{"BackColor", Variant::ofColour(0xFF)},
                      PaneNoticeCase{"BackStyle", Variant::ofLong(0)},
                      PaneNoticeCase{"Picture", Variant::ofObject(host::Picture::empty())},
                      PaneNoticeCase{"Palette", Variant::ofObject(host::Picture::empty())},
                      PaneNoticeCase{"PaletteMode", Variant::ofLong(1)},
                      PaneNoticeCase{"Caption", Variant::ofString("Welcome")},
                      PaneNoticeCase{"Font", Variant::ofObject(host::Font::make("Arial", 10))},
                      PaneNoticeCase{"ForeColor", Variant::ofColour(0x80000012)},
                      PaneNoticeCase{"AutoSizeAtDesignTime", Variant::ofBoolean(host::False)},
                      PaneNoticeCase{"BorderAtDesignTime", Variant::ofBoolean(host::False)},
                      PaneNoticeCase{"Image", Variant::ofObject(host::Picture::empty())},
                      PaneNoticeCase{"IsFinishPane", Variant::ofBoolean(host::True)},
                      PaneNoticeCase{"Style", Variant::ofLong(1)},
                      PaneNoticeCase{"Stretch", Variant::ofBoolean(host::False)},
                      PaneNoticeCase{"BackButtonEnabled", Variant::ofBoolean(host::False)},
                      PaneNoticeCase{"BackButtonPaneIndex", Variant::ofLong(-3)},
                      PaneNoticeCase{"BackButtonVisible", Variant::ofBoolean(host::False)},
                      PaneNoticeCase{"NextButtonEnabled", Variant::ofBoolean(host::False)},
                      PaneNoticeCase{"NextButtonPaneIndex", Variant::ofLong(9)},
                      PaneNoticeCase{"NextButtonVisible", Variant::ofBoolean(host::False)}),
    [](const auto& p) { return std::string(p.param.property); });

TEST_F(PaneProperties, ValuesAreStoredUncheckedButNarrowed) {
  pane->SetStyle(2);
  EXPECT_EQ(pane->Style(), 2);
  pane->SetStyle(-5);
  EXPECT_EQ(pane->Style(), -5);  // widened with its sign
  // A Boolean keeps whatever number it is given; 5 is not turned into True.
  pane->SetBackButtonEnabled(5);
  EXPECT_EQ(pane->BackButtonEnabled(), 5);
  // The setters above sent notices; clearing them lets the last check count only the refused
  // assignments.
  w.clearLog();
  for (const char* prop : {"Style", "BackStyle", "PaletteMode"}) {
    // Read in each round because the values differ by now: Style, for one, is -5 from the lines
    // above.
    Variant before = host::getProperty(*pane, prop);
    try {
      // 40000 does not fit in 16 bits, where the limit is 32767. The conversion raises Overflow
      // before the property is touched, so the old value stays and no notice goes out.
      host::putProperty(*pane, prop, Variant::ofLong(40000));
      FAIL() << prop;
    } catch (const host::Error& e) {
      EXPECT_EQ(e.number(), host::errc::Overflow);
    }
    EXPECT_EQ(host::getProperty(*pane, prop), before) << prop;
  }
  EXPECT_TRUE(w.form->notices.empty());
}

TEST_F(PaneProperties, ObjectsAreHeldByReference) {
  auto font = host::Font::make("Tahoma", 8);
  pane->SetFont(font);
  EXPECT_EQ(pane->Font(), font);
  // The pane passes its font on to the caption label, and both hold the same object.
  EXPECT_EQ(pane->Label1().Font(), font);
  auto pic = host::Picture::make(host::PictureFormat::Png, {1}, 1, 1);
  pane->SetImage(pic);
  EXPECT_EQ(pane->Image(), pic);
}

TEST_F(PaneProperties, ASurfaceThatRefusesLeavesTheOldValueAndSendsNoNotice) {
  try {
    pane->SetBackStyle(2);  // the surface knows only transparent and opaque
    FAIL();
  } catch (const host::Error& e) {
    EXPECT_EQ(e.number(), host::errc::InvalidPropertyValue);
  }
  // The surface has to accept the value before the notice is sent. With the order reversed,
  // listeners would hear of a change that never happened.
  EXPECT_EQ(pane->BackStyle(), 1);
  EXPECT_TRUE(w.form->notices.empty());
}

TEST_F(PaneProperties, DesignFlagsOnlyStoreAtRunTime) {
  auto& s = w.site("WizardPane1").surface();
  // A size that differs from the 4110 which automatic sizing gives in the design-time test below,
  // so an unwanted resize at run time would show.
  s.setSizeQuietly(1000, 1000);
  pane->SetBorderAtDesignTime(host::False);
  pane->SetAutoSizeAtDesignTime(host::True);
  EXPECT_FLOAT_EQ(s.Width(), 1000);
  EXPECT_EQ(s.BorderStyle(), 0);
}

TEST_F(PaneProperties, DesignFlagsResizeAndBorderAtDesignTime) {
  // The fixture's own form is in run mode, where these flags only store, so this test builds a
  // second one in design mode.
  WizardForm d{false};
  auto p = d.addPane("WizardPane1");
  auto& s = d.site("WizardPane1").surface();
  EXPECT_EQ(s.BorderStyle(), 1);
  // Automatic sizing has to be off before the width is set, since it imposes its own width.
  // Turning it on again at the end resizes at once, from 5000 to 4110.
  p->SetAutoSizeAtDesignTime(host::False);
  s.SetWidth(5000);
  EXPECT_FLOAT_EQ(s.Width(), 5000);  // the designer's size survives
  p->SetBorderAtDesignTime(host::False);
  EXPECT_EQ(s.BorderStyle(), 0);
  // The label follows the surface's width less 2, here 4998.
  EXPECT_FLOAT_EQ(p->Label1().Width(), 5000 - 2);
  p->SetAutoSizeAtDesignTime(host::True);
  EXPECT_FLOAT_EQ(s.Width(), 4110);
}

TEST_F(PaneProperties, LabelEventsBecomeThePanesWithTheirArgumentsByReference) {
  std::vector<std::string> seen;
  // The parameters are references to the caller's variables. The text is built before b is
  // overwritten, so seen holds the original button 1, while the form's event log shows 4.
  pane->OnMouseDown([&](int16_t& b, int16_t& s, float& x, float& y) {
    seen.push_back(std::to_string(b) + "," + std::to_string(s) + "," + host::formatNumber(x) + "," +
                   host::formatNumber(y));
    b = 4;
  });
  pane->OnClick([&] { seen.push_back("click"); });
  pane->OnDblClick([&] { seen.push_back("dblclick"); });
  // Named variables, because the handlers take non-const references, which cannot bind to
  // literals.
  int16_t button = 1, shift = 2;
  float x = 10.5f, y = 20;
  // The label's own handler is what the host calls with the label's argument variables.
  w.site("WizardPane1").widgets();
  headless::mouse(pane->Label1(), 3, button, shift, x, y);
  headless::click(pane->Label1());
  headless::dblClick(pane->Label1());
  EXPECT_EQ(seen, (std::vector<std::string>{"1,2,10.5,20", "click", "dblclick"}));
  // Button=4 shows that the form records the event after the pane's handler has run, from the same
  // variables.
  EXPECT_EQ(w.events.front(), "WizardPane1.MouseDown(Button=4, Shift=2, X=10.5, Y=20)");
}

// The error passes through the pane's forwarding and out of the label's event with its number and
// source unchanged.
TEST_F(PaneProperties, AFailingHandlerReachesTheLabelsCaller) {
  pane->OnClick([] { host::raise(5, "App", "no"); });
  EXPECT_HOST_ERROR(headless::click(pane->Label1()), 5, "App");
}

}  // namespace
}  // namespace tramvel
