// Qt widgets of the host: what a user does reaches the controls' handlers.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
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

// An option button alone in its widgets and one beside another of its group: neither a click
// nor a reader's toggle takes the check off the checked one; a click on the other moves it.
TEST_F(Widgets, TheCheckedOptionButtonKeepsItsCheck) {
  for (int buttons : {1, 2}) {
    SCOPED_TRACE(buttons);
    auto& site = *form->site("WizardPane" + std::to_string(buttons));
    std::vector<std::shared_ptr<host::OptionButton>> options;
    for (int i = 0; i < buttons; ++i) {
      options.push_back(site.CreateOptionButton("opt" + std::to_string(i), "Group"));
      options.back()->Move(0, 400.0f * static_cast<float>(i), 1500, 300);
    }
    auto* first = static_cast<QRadioButton*>(qt::qtWidget(*options[0]));
    first->click();
    ASSERT_EQ(options[0]->Value(), host::True);
    first->click();
    EXPECT_TRUE(first->isChecked());
    EXPECT_EQ(options[0]->Value(), host::True);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(first);
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(reader->actionInterface(), nullptr);
    reader->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(first->isChecked());
    EXPECT_EQ(options[0]->Value(), host::True);
    // The control may still take its own check off.
    options[0]->SetValue(host::False);
    EXPECT_FALSE(first->isChecked());
    first->click();
    if (buttons == 2) {
      auto* second = static_cast<QRadioButton*>(qt::qtWidget(*options[1]));
      second->click();
      EXPECT_TRUE(second->isChecked());
      EXPECT_FALSE(first->isChecked());
      EXPECT_EQ(options[0]->Value(), host::False);
      EXPECT_EQ(options[1]->Value(), host::True);
    }
  }
}

// A surface's first border comes after its widgets: they stay where they were inside it,
// hidden or shown as they were, and the border stays on top of them; widgets made later join
// them there.
TEST_F(Widgets, ABorderComesBetweenTheSurfaceAndTheWidgetsMadeBeforeIt) {
  auto& site = *form->site("WizardPane1");
  auto& surface = static_cast<qt::Site&>(site).surface();
  surface.SetBackColor(0x00FFFFFF);
  auto cover = site.CreateLabel("lblCover");
  cover->SetBackColor(0x000000FF);  // red
  cover->Move(0, 0, surface.Width(), surface.Height());
  auto hidden = site.CreateLabel("lblHidden");
  hidden->SetVisible(host::False);
  QWidget* coverView = qt::qtWidget(*cover);
  const QPoint place = coverView->pos();
  ASSERT_EQ(surface.client(), surface.widget());

  surface.SetBorderStyle(1);
  ASSERT_NE(surface.client(), surface.widget());
  EXPECT_EQ(coverView->parentWidget(), surface.client());
  EXPECT_EQ(coverView->pos(), place);
  EXPECT_TRUE(coverView->isVisibleTo(surface.widget()));
  EXPECT_FALSE(qt::qtWidget(*hidden)->isVisibleTo(surface.widget()));
  QImage shot = surface.widget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(0, 0), surface.widget()->palette().color(QPalette::WindowText));
  EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(Qt::red));
  auto later = site.CreateLabel("lblLater");
  EXPECT_EQ(qt::qtWidget(*later)->parentWidget(), surface.client());
}

// A label in the system's colours shows them whatever happens around it: disabled, and under
// a parent that takes other colours.
TEST_F(Widgets, ALabelKeepsItsColoursDisabledAndUnderOtherColours) {
  auto& site = *form->site("WizardPane1");
  auto label = site.CreateLabel("lblText");
  label->Move(0, 0, 1500, 300);
  label->SetCaption("Label text");
  QWidget* view = qt::qtWidget(*label);
  const QImage shown = view->grab().toImage();
  label->SetEnabled(host::False);
  EXPECT_TRUE(view->grab().toImage() == shown) << "disabled";
  label->SetEnabled(host::True);
  QWidget* parent = view->parentWidget();
  QPalette other = parent->palette();
  other.setColor(QPalette::Window, Qt::darkBlue);
  other.setColor(QPalette::WindowText, Qt::yellow);
  parent->setPalette(other);
  EXPECT_TRUE(view->grab().toImage() == shown) << "under other colours";
  parent->setEnabled(false);
  EXPECT_TRUE(view->grab().toImage() == shown) << "under a disabled parent";
}

}  // namespace
}  // namespace tramvel
