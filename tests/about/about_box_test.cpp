// The About box: its widgets, its texts from the application object, and how it closes.

#include <gtest/gtest.h>

#include <set>

#include "tramvel/about/about_box.h"
#include "tramvel/about/icon_p.h"
#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/host/automation.h"
#include "tramvel/pane/wizard_pane.h"
#include "tramvel/version.h"

namespace tramvel::testing {
namespace {

// Tests the About box as two controls on a headless form open it. The fixture gives the
// application object known figures and installs a modal handler that plays the user: it copies the
// box's texts into shown while the box is open, then calls close, which a test may replace. The
// box tests call About and afterwards check shown, or the box itself through the host's
// modalHistory. The version line and the icon's bytes are tested directly, without a box.
struct VersionCase {
  int32_t major, minor, revision;
  const char* line;
};
// The test framework finds this by argument type and prints a failing case as 2.5.13 instead of as
// raw bytes.
void PrintTo(const VersionCase& c, std::ostream* os) {
  *os << c.major << '.' << c.minor << '.' << c.revision;
}

class AboutVersionLine : public ::testing::TestWithParam<VersionCase> {};

TEST_P(AboutVersionLine, IsPlainDecimalWithTenSpacesBeforeBuild) {
  const VersionCase& c = GetParam();
  EXPECT_EQ(aboutVersionLine(c.major, c.minor, c.revision), c.line);
}

// The cases show that a zero build number is still printed and that a major version of two digits
// needs no other layout.
INSTANTIATE_TEST_SUITE_P(Figures, AboutVersionLine,
                         ::testing::Values(VersionCase{2, 5, 13, "Version 2.5          Build 13"},
                                           VersionCase{2, 5, 0, "Version 2.5          Build 0"},
                                           VersionCase{10, 0, 7, "Version 10.0          Build 7"}));

// What the box showed while it was open.
struct Shown {
  std::string caption, title, version, disclaimer;
  bool openWhileShown = false;
};

class AboutBox : public ::testing::Test {
 protected:
  void SetUp() override {
    host->app.title = "Tramvel Test";
    host->app.major = 2;
    host->app.minor = 5;
    host->app.revision = 13;
    host->app.legalCopyright = "(c) Test";
    frame = form->AddControl(WizardControl::controlClass(), "WizardControl1");
    frame->InitProperties();
    pane = form->AddControl(WizardPane::controlClass(), "WizardPane1");
    pane->InitProperties();
    // The handler looks up close when it runs, so a test can assign another function after SetUp.
    host->modalHandler = [this](headless::ModalForm& box) {
      Shown s;
      s.caption = box.Caption();
      s.title = caption(box, "lblTitle");
      s.version = caption(box, "lblVersion");
      s.disclaimer = caption(box, "lblDisclaimer");
      // Read before close runs, since afterwards the box would count as closed.
      s.openWhileShown = box.isOpen();
      shown.push_back(s);
      close(box);
    };
  }

  // A label that is absent or of another type gives a marker text, so the test fails on a readable
  // comparison instead of a null pointer.
  static std::string caption(headless::ModalForm& box, std::string_view name) {
    auto* l = dynamic_cast<host::Label*>(box.widgets().find(name).get());
    return l ? l->Caption() : "<missing>";
  }
  // Returns a reference and so has no null to give back; a missing or differently typed widget
  // throws, which the framework reports as a failure.
  template <class T>
  static T& widget(headless::ModalForm& box, std::string_view name) {
    auto* w = dynamic_cast<T*>(box.widgets().find(name).get());
    if (!w) throw std::runtime_error("no widget " + std::string(name));
    return *w;
  }

  // Members are initialised in the order they are declared, so host has to stand before form,
  // which is created from it.
  std::shared_ptr<headless::Host> host = headless::Host::create();
  std::shared_ptr<headless::Form> form = host->createForm("Form1", false);
  std::shared_ptr<host::UserControl> frame, pane;
  std::vector<Shown> shown;
  std::function<void(headless::ModalForm&)> close = [](headless::ModalForm& box) {
    headless::click(*box.widgets().find("cmdClose"));
  };
};

TEST_F(AboutBox, ShowsTheApplicationObjectsFigures) {
  static_cast<WizardControl&>(*frame).About();

  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].openWhileShown);
  EXPECT_EQ(shown[0].caption, "Tramvel Test");
  EXPECT_EQ(shown[0].title, "Tramvel Test");
  EXPECT_EQ(shown[0].version, "Version 2.5          Build 13");
  EXPECT_EQ(shown[0].disclaimer, "(c) Test");
  // The history still holds the box after it has closed, so its final state can be checked.
  EXPECT_FALSE(host->modalHistory.back()->isOpen());
}

TEST_F(AboutBox, TheDefaultFiguresAreTheLibrarysBuild) {
  // Discards the figures from SetUp, so the expected texts are the library's build constants.
  host->app = headless::Application();
  static_cast<WizardPane&>(*pane).About();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].version, aboutVersionLine(build::kMajor, build::kMinor, build::kRevision));
  EXPECT_EQ(shown[0].title, build::kTitle);
  EXPECT_EQ(shown[0].disclaimer, build::kLegalCopyright);
}

// Two controls, each called directly and by method name, make the four boxes expected below.
TEST_F(AboutBox, BothControlsAndTheirAutomationMethodShowIt) {
  static_cast<WizardControl&>(*frame).About();
  static_cast<WizardPane&>(*pane).About();
  host::callMethod(*frame, "About");
  host::callMethod(*pane, "About");
  ASSERT_EQ(shown.size(), 4u);
  for (const Shown& s : shown) EXPECT_EQ(s.version, "Version 2.5          Build 13");
}

TEST_F(AboutBox, TwoCallsShowTwoFreshBoxesWithTheSameTexts) {
  static_cast<WizardControl&>(*frame).About();
  static_cast<WizardControl&>(*frame).About();
  ASSERT_EQ(host->modalHistory.size(), 2u);
  EXPECT_NE(host->modalHistory[0], host->modalHistory[1]);
  // Different handles show that each box has a picture of its own rather than sharing one.
  EXPECT_NE(widget<host::ImageBox>(*host->modalHistory[0], "imgIcon").Picture()->Handle(),
            widget<host::ImageBox>(*host->modalHistory[1], "imgIcon").Picture()->Handle());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].title, shown[1].title);
  EXPECT_EQ(shown[0].version, shown[1].version);
  EXPECT_EQ(shown[0].disclaimer, shown[1].disclaimer);
}

TEST_F(AboutBox, ClosesByCloseButtonEscOrCloseCommand) {
  using Close = std::function<void(headless::ModalForm&)>;
  for (const Close& how :
       {Close([](headless::ModalForm& b) { headless::click(*b.widgets().find("cmdClose")); }),
        Close([](headless::ModalForm& b) { b.pressEscape(); }),
        Close([](headless::ModalForm& b) { b.closeCommand(); })}) {
    bool closedByUser = false;
    // The state is taken inside the handler, directly after the user's action, so it is this
    // action that must have closed the box.
    close = [&](headless::ModalForm& box) {
      how(box);
      closedByUser = !box.isOpen();
    };
    static_cast<WizardControl&>(*frame).About();
    EXPECT_TRUE(closedByUser);
  }
  // shown is not cleared between the rounds, so it counts one box for each way of closing.
  EXPECT_EQ(shown.size(), 3u);
}

TEST_F(AboutBox, UnreachableApplicationLeavesTheDesignTextsAndStillOpens) {
  for (int way = 0; way < 2; ++way) {
    shown.clear();
    if (way == 0)
      host->appReachable = false;
    else {
      // Made reachable again so that the second round depends on the armed fault alone.
      host->appReachable = true;
      // Armed without a count, the fault has to hit every read of App, as all four texts are
      // expected to stay as designed.
      host->faults.arm("WizardControl1.App", 424);
    }
    static_cast<WizardControl&>(*frame).About();
    ASSERT_EQ(shown.size(), 1u) << way;
    EXPECT_TRUE(shown[0].openWhileShown);
    EXPECT_EQ(shown[0].caption, "About");
    EXPECT_EQ(shown[0].title, "Application Title");
    EXPECT_EQ(shown[0].version, "Version");
    EXPECT_EQ(shown[0].disclaimer,
              "This software is provided as is, without warranty of any kind.");
  }
}

TEST_F(AboutBox, EachLoadingStepIsSkippedOnItsOwn) {
  // Only the caption keeps its design text: one failed read must not stop the steps that follow
  // it.
  host->faults.arm("WizardControl1.App", 424, 1);  // the first step's read only
  static_cast<WizardControl&>(*frame).About();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "About");
  EXPECT_EQ(shown[0].title, "Tramvel Test");
  EXPECT_EQ(shown[0].version, "Version 2.5          Build 13");
  EXPECT_EQ(shown[0].disclaimer, "(c) Test");
}

TEST_F(AboutBox, WidgetsArePlacedAndColouredAsDrawn) {
  static_cast<WizardControl&>(*frame).About();
  headless::ModalForm& box = *host->modalHistory.back();
  EXPECT_TRUE(box.dialogFrame);
  EXPECT_EQ(box.ClientWidth(), 6780);
  EXPECT_EQ(box.ClientHeight(), 3975);

  auto& title = widget<host::Label>(box, "lblTitle");
  EXPECT_EQ(title.AutoSize(), host::True);
  EXPECT_EQ(title.ForeColor(), 0x000000u);
  EXPECT_EQ(std::pair(title.Left(), title.Top()), std::pair(1305.0f, 150.0f));
  auto& disclaimer = widget<host::Label>(box, "lblDisclaimer");
  EXPECT_EQ(disclaimer.WordWrap(), host::True);
  EXPECT_EQ(disclaimer.ForeColor(), 0x000000u);

  // Each groove is a pair of lines, a grey one and a thicker white one 15 units further right and
  // down, such as (1110, 780) and (1125, 795). All of them end at 6674.
  struct Groove {
    const char* name;
    float x1, y;
    uint32_t colour;
    int16_t width;
  };
  for (const Groove& g :
       {Groove{"Line1[2]", 1110, 780, 0x808080, 1}, Groove{"Line1[3]", 1125, 795, 0xFFFFFF, 2},
        Groove{"Line1[1]", 1110, 3360, 0x808080, 1}, Groove{"Line1[0]", 1125, 3375, 0xFFFFFF, 2}}) {
    auto& line = widget<host::Line>(box, g.name);
    EXPECT_EQ((std::vector<float>{line.X1(), line.Y1(), line.X2(), line.Y2()}),
              (std::vector<float>{g.x1, g.y, 6674, g.y}))
        << g.name;
    EXPECT_EQ(line.BorderColor(), g.colour) << g.name;
    EXPECT_EQ(line.BorderWidth(), g.width) << g.name;
  }

  auto& close = widget<host::CommandButton>(box, "cmdClose");
  EXPECT_EQ(close.Caption(), "Close");
  // The cancel button is the one that Esc clicks, so this property belongs to closing the box by
  // key.
  EXPECT_EQ(close.Cancel(), host::True);
  EXPECT_EQ((std::vector<float>{close.Left(), close.Top(), close.Width(), close.Height()}),
            (std::vector<float>{5265, 3540, 1260, 345}));

  auto picture = widget<host::ImageBox>(box, "imgIcon").Picture();
  ASSERT_TRUE(picture);
  EXPECT_FALSE(picture->isEmpty());
  EXPECT_EQ(picture->format(), host::PictureFormat::Bmp);
  EXPECT_EQ(picture->data(), libraryIconBmp());
}

// A BMP a reader takes: header fields consistent with the pixel data that follows.
TEST(LibraryIcon, IsAWellFormedBmp) {
  const std::vector<uint8_t> bmp = libraryIconBmp();
  // Reads four bytes with the lowest first, so 54, 0, 0, 0 gives 54. The top byte is made unsigned
  // before its shift, because a value of 128 or more would not fit a signed int.
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 |
                                 static_cast<uint32_t>(bmp[at + 3]) << 24);
  };
  auto u16 = [&](size_t at) { return static_cast<uint16_t>(bmp[at] | bmp[at + 1] << 8); };
  // Stops the test here if the two headers, 14 and 40 bytes, are not all there; the reads below
  // would otherwise run past the end.
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(u32(2), bmp.size());
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(18), static_cast<uint32_t>(kIconSize));
  EXPECT_EQ(u32(22), static_cast<uint32_t>(kIconSize));
  EXPECT_EQ(u16(26), 1);
  EXPECT_EQ(u16(28), 24);
  EXPECT_EQ(u32(30), 0u);
  // BMP rows are padded to a multiple of four bytes, so this exact size fits only a width that
  // needs no padding: 32 pixels, for example, take 96 bytes.
  EXPECT_EQ(bmp.size() - 54, static_cast<size_t>(kIconSize * kIconSize * 3));
  // Not a blank square: the drawing uses several colours.
  std::set<uint32_t> colours;
  // Skips the headers and takes three bytes per pixel, joined into one number so that the set
  // counts distinct colours.
  for (size_t i = 54; i + 2 < bmp.size(); i += 3)
    colours.insert(static_cast<uint32_t>(bmp[i] | bmp[i + 1] << 8 | bmp[i + 2] << 16));
  EXPECT_GE(colours.size(), 5u);
}

}  // namespace
}  // namespace tramvel::testing
