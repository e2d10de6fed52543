// The frame and its panes as Qt widgets: pixels, keys, access keys, pictures.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "qt_fixture.h"
#include "tramvel/qt/qt_host.h"
#include "wizard_fixture.h"

namespace tramvel {
namespace {

class FrameView : public test::QtForm {
 protected:
  WizardControl& open(bool userMode, int panes = 3) {
    form = host->createForm("frmSetup", userMode);
    test::fillWizard(*form, panes);
    form->Open();
    return static_cast<WizardControl&>(*form->control("WizardControl1"));
  }
  QWidget* view(const host::Widget& w) { return qt::qtWidget(w); }
  QWidget* frameWidget() { return form->site("WizardControl1")->surface().widget(); }
  QWidget* paneWidget(int i) {
    return form->site("WizardPane" + std::to_string(i))->surface().widget();
  }
};

TEST_F(FrameView, GeometryInPixelsAtNinetySixDpi) {
  WizardControl& w = open(true);
  EXPECT_EQ(frameWidget()->size(), QSize(436, 299));
  EXPECT_EQ(frameWidget()->pos(), QPoint(8, 8));
  EXPECT_EQ(form->window()->size(), QSize(452, 327));
  struct Case {
    const host::Widget* widget;
    QRect rect;
  };
  const Case cases[] = {
      {&w.Image1(), QRect(11, 11, 120, 228)},  {&w.cmdBack(), QRect(189, 265, 75, 23)},
      {&w.cmdNext(), QRect(264, 265, 75, 23)}, {&w.cmdCancel(), QRect(349, 265, 75, 23)},
      {&w.Label1(), QRect(149, 11, 274, 228)},
  };
  for (const Case& c : cases) EXPECT_EQ(view(*c.widget)->geometry(), c.rect) << c.widget->Name();
  // The groove: two adjacent one-pixel rows, dark above light.
  EXPECT_EQ(view(w.Line1(0))->geometry().top(), 251);
  EXPECT_EQ(view(w.Line1(1))->geometry().top(), 252);
  // The current pane sits over the pane area, in front of the frame.
  EXPECT_EQ(paneWidget(1)->geometry(), QRect(8 + 149, 8 + 11, 274, 228));
  EXPECT_TRUE(paneWidget(1)->isVisible());
  EXPECT_FALSE(paneWidget(2)->isVisible());
  EXPECT_FALSE(view(w.Label1())->isVisible());
}

TEST_F(FrameView, ScreenDpiSetsTheScale) {
  host->setTwipsPerPixel(10);  // 144 DPI
  open(true);
  EXPECT_EQ(frameWidget()->size(), QSize(654, 449));
}

TEST_F(FrameView, EnterClicksNextAndEscapeClicksCancel) {
  WizardControl& w = open(true);
  int cancels = 0;
  std::vector<int32_t> moves;
  w.OnCancelClick([&] { ++cancels; });
  w.OnAfterPaneChange([&](int32_t p) { moves.push_back(p); });
  QTest::keyClick(form->window(), Qt::Key_Return);
  EXPECT_EQ(moves, std::vector<int32_t>{2});
  // With the focus on Back, Enter still clicks Next.
  QTest::keyClick(form->window(), Qt::Key_Tab, Qt::ShiftModifier);
  view(w.cmdBack())->setFocus();
  QTest::keyClick(view(w.cmdBack()), Qt::Key_Escape);
  EXPECT_EQ(cancels, 1);
  // A hidden or disabled default button takes no Enter.
  w.SetNextButtonEnabled(host::False);
  QTest::keyClick(form->window(), Qt::Key_Enter);
  EXPECT_EQ(moves, std::vector<int32_t>{2});
}

TEST_F(FrameView, AccessKeysComeFromTheCaptions) {
  WizardControl& w = open(true);
  std::vector<int32_t> moves;
  w.OnAfterPaneChange([&](int32_t p) { moves.push_back(p); });
  auto* next = static_cast<QPushButton*>(view(w.cmdNext()));
  EXPECT_EQ(next->text(), "&Next >");
  EXPECT_EQ(next->shortcut(), QKeySequence(QKeySequence::mnemonic("&Next >")));
  // Access keys go through the platform's focus window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form->window()));
  // An access key presses its button visibly: the click follows a moment later.
  auto press = [&](Qt::Key key, size_t expected) {
    QTest::keyClick(form->window(), key, Qt::AltModifier);
    return QTest::qWaitFor([&] { return moves.size() == expected; }, 5000);
  };
  EXPECT_TRUE(press(Qt::Key_N, 1));
  EXPECT_TRUE(press(Qt::Key_B, 2));
  EXPECT_EQ(moves, (std::vector<int32_t>{2, 1}));
  // On the first step Back is disabled: its access key does nothing.
  EXPECT_EQ(w.BackButtonEnabled(), host::False);
  QTest::keyClick(form->window(), Qt::Key_B, Qt::AltModifier);
  QTest::qWait(200);
  EXPECT_EQ(moves.size(), 2u);

  // A label underlines its access key instead of showing the ampersand.
  auto label = form->site("WizardPane1")->CreateLabel("lblName");
  label->SetCaption("&Name && more");
  auto* ql = static_cast<QLabel*>(view(*label));
  EXPECT_EQ(ql->text(), "<u>N</u>ame &amp; more");
}

TEST_F(FrameView, DesignTimeShowsEveryPaneWithItsBorderAndThePlaceholder) {
  WizardControl& w = open(false, 2);
  EXPECT_TRUE(view(w.Label1())->isVisible());
  EXPECT_EQ(static_cast<QLabel*>(view(w.Label1()))->text(), "WizardPane area");
  EXPECT_TRUE(view(w.lineBorder(0))->isVisible());
  for (int i = 1; i <= 2; ++i) {
    EXPECT_TRUE(paneWidget(i)->isVisible()) << i;
    // The caption label fills the pane inside its border.
    auto& pane = static_cast<WizardPane&>(*form->control("WizardPane" + std::to_string(i)));
    EXPECT_EQ(static_cast<QLabel*>(view(pane.Label1()))->text().toStdString(),
              "Step " + std::to_string(i));
    EXPECT_TRUE(static_cast<QLabel*>(view(pane.Label1()))->wordWrap());
    EXPECT_FALSE(view(pane.Label1())->autoFillBackground());  // transparent
  }
}

QImage grab(QWidget* w) { return w->grab().toImage(); }

std::shared_ptr<host::Picture> solid(QColor c, int wpx, int hpx) {
  QImage img(wpx, hpx, QImage::Format_RGB32);
  img.fill(c);
  return test::pngPicture(img);
}

TEST_F(FrameView, TheImageBoxStretchesOrShowsThePictureAsItIs) {
  WizardControl& w = open(true);
  w.SetImage(solid(Qt::red, 10, 10));
  QWidget* box = view(w.Image1());
  w.SetStretch(host::True);
  QImage stretched = grab(box);
  EXPECT_EQ(stretched.pixelColor(60, 200), QColor(Qt::red));
  w.SetStretch(host::False);
  QImage plain = grab(box);
  EXPECT_EQ(plain.pixelColor(5, 5), QColor(Qt::red));
  EXPECT_NE(plain.pixelColor(60, 200), QColor(Qt::red));
  EXPECT_EQ(box->size(), QSize(120, 228));  // a change of stretch mode keeps the box's size
}

// The stretched picture is scaled once and kept: a new picture, a new size or a new mode
// each draw afresh.
TEST_F(FrameView, TheStretchedPictureFollowsItsPictureSizeAndMode) {
  WizardControl& w = open(true);
  QWidget* box = view(w.Image1());
  w.SetStretch(host::True);
  w.SetImage(solid(Qt::red, 10, 10));
  QImage first = grab(box);
  EXPECT_EQ(first.pixelColor(1, 1), QColor(Qt::red));  // just inside the border
  EXPECT_EQ(first.pixelColor(118, 226), QColor(Qt::red));
  EXPECT_NE(first.pixelColor(0, 0), QColor(Qt::red));  // the border
  w.Image1().Move(165, 165, 900, 1500);
  QImage smaller = grab(box);
  ASSERT_EQ(smaller.size(), QSize(60, 100));
  EXPECT_EQ(smaller.pixelColor(58, 98), QColor(Qt::red));
  EXPECT_NE(smaller.pixelColor(59, 99), QColor(Qt::red));
  w.SetImage(solid(Qt::blue, 10, 10));
  EXPECT_EQ(grab(box).pixelColor(30, 50), QColor(Qt::blue));
  w.SetStretch(host::False);
  EXPECT_EQ(grab(box).pixelColor(5, 5), QColor(Qt::blue));
  EXPECT_NE(grab(box).pixelColor(30, 50), QColor(Qt::blue));
}

TEST_F(FrameView, ClosingTheWindowIsReported) {
  open(true);
  int closed = 0;
  form->onClosed = [&] { ++closed; };
  form->close();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(form->isOpen());
}

}  // namespace
}  // namespace tramvel
