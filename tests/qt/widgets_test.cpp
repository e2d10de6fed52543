// Qt widgets of the host: what a user does reaches the controls' handlers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "tramvel/qt/qt_host.h"
#include "wizard_fixture.h"

namespace tramvel {
namespace {

class Widgets : public ::testing::Test {
 protected:
  void SetUp() override {
    host = qt::Host::create();
    host->setTwipsPerPixel(15);
    form = host->createForm("Form1", true);
    test::fillWizard(*form, 2);
    form->Open();
    pane = std::static_pointer_cast<WizardPane>(form->control("WizardPane1"));
  }
  void TearDown() override {
    pane.reset();
    form.reset();
    qt::flushDeletes();
  }
  std::shared_ptr<qt::Host> host;
  std::shared_ptr<qt::Form> form;
  std::shared_ptr<WizardPane> pane;
};

TEST_F(Widgets, MouseOnThePaneCaptionBecomesThePanesEvents) {
  std::vector<std::string> seen;
  int16_t downButton = 0, downShift = 0;
  float downX = 0, downY = 0;
  pane->OnMouseDown([&](int16_t& b, int16_t& s, float& x, float& y) {
    seen.push_back("MouseDown");
    downButton = b, downShift = s, downX = x, downY = y;
  });
  pane->OnMouseUp([&](int16_t&, int16_t&, float&, float&) { seen.push_back("MouseUp"); });
  pane->OnClick([&] { seen.push_back("Click"); });
  pane->OnDblClick([&] { seen.push_back("DblClick"); });
  QWidget* label = qt::qtWidget(pane->Label1());
  QTest::mouseClick(label, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 4));
  EXPECT_EQ(seen, (std::vector<std::string>{"MouseDown", "MouseUp", "Click"}));
  EXPECT_EQ(downButton, 1);
  EXPECT_EQ(downShift, 1);
  EXPECT_FLOAT_EQ(downX, 150);  // twips
  EXPECT_FLOAT_EQ(downY, 60);
  seen.clear();
  // A double click: press, release, then the second press arrives as the double click.
  QTest::mousePress(label, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
  QTest::mouseRelease(label, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(3, 3), label->mapToGlobal(QPointF(3, 3)),
                  Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(label, &dbl);
  QTest::mouseRelease(label, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
  EXPECT_EQ(seen,
            (std::vector<std::string>{"MouseDown", "MouseUp", "Click", "DblClick", "MouseUp"}));
  EXPECT_EQ(downButton, 2);
}

TEST_F(Widgets, TypingAndCheckingRaiseTheirEvents) {
  auto& site = *form->site("WizardPane1");
  auto t = site.CreateTextBox("txt");
  t->Move(0, 0, 1500, 300);
  int changes = 0;
  t->OnChange([&] { ++changes; });
  auto* edit = static_cast<QLineEdit*>(qt::qtWidget(*t));
  edit->show();
  QTest::keyClicks(edit, "42");
  EXPECT_EQ(t->Text(), "42");
  EXPECT_EQ(changes, 2);
  edit->selectAll();
  EXPECT_EQ(t->SelStart(), 0);
  EXPECT_EQ(t->SelLength(), 2);

  auto c = site.CreateCheckBox("chk");
  c->Move(0, 400, 1500, 300);
  c->SetValue(2);
  int clicks = 0;
  c->OnClick([&] { ++clicks; });
  auto* box = static_cast<QCheckBox*>(qt::qtWidget(*c));
  box->show();
  box->click();  // greyed goes to checked, never back to greyed by a click
  EXPECT_EQ(c->Value(), 1);
  box->click();
  EXPECT_EQ(c->Value(), 0);
  box->click();
  EXPECT_EQ(c->Value(), 1);
  EXPECT_EQ(clicks, 3);
}

TEST_F(Widgets, WidgetsThatOutliveTheirFormKeepTheirValues) {
  auto frame = std::static_pointer_cast<WizardControl>(form->control("WizardControl1"));
  form.reset();
  qt::flushDeletes();
  EXPECT_EQ(qt::qtWidget(frame->cmdNext()), nullptr);
  frame->cmdNext().SetCaption("Later");
  EXPECT_EQ(frame->cmdNext().Caption(), "Later");
  frame.reset();
  pane.reset();
}

TEST_F(Widgets, AHandlerMayCloseTheFormFromInsideAClick) {
  auto frame = std::static_pointer_cast<WizardControl>(form->control("WizardControl1"));
  frame->OnCancelClick([&] { form.reset(); });
  QPushButton* cancel = static_cast<QPushButton*>(qt::qtWidget(frame->cmdCancel()));
  frame.reset();
  pane.reset();
  cancel->click();  // the form and its widgets go while the click is delivered
  EXPECT_EQ(form, nullptr);
  qt::flushDeletes();
}

}  // namespace
}  // namespace tramvel
