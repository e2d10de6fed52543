// What assistive technology sees of a wizard on the Qt host, through Qt's own accessibility
// interfaces: names and roles, the step announced after each completed move, labels that name
// the widget after them, and the keyboard.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "qt_fixture.h"
#include "tramvel/designer/design.h"
#include "tramvel/host/error.h"
#include "tramvel/qt/accessibility_p.h"
#include "tramvel/qt/qt_host.h"
#include "wizard_fixture.h"

namespace tramvel {
namespace {

std::shared_ptr<host::Picture> solidPicture() {
  QImage img(10, 10, QImage::Format_RGB32);
  img.fill(Qt::darkCyan);
  return test::pngPicture(img);
}

class Accessible : public test::QtForm {
 protected:
  // Three panes, the middle one with a caption of two lines and a picture of its own.
  WizardControl& open() {
    form = host->createForm("frmSetup", true);
    test::fillWizard(*form, 3);
    pane(1).SetCaption("Welcome");
    pane(2).SetCaption("Choose components\nPick what to install.\nThen click Next.");
    pane(2).SetImage(solidPicture());
    pane(3).SetCaption("Ready");
    form->Open();
    wizard().OnFinishClick([] {});
    return wizard();
  }
  WizardControl& wizard() { return static_cast<WizardControl&>(*form->control("WizardControl1")); }
  WizardPane& pane(int i) {
    return static_cast<WizardPane&>(*form->control("WizardPane" + std::to_string(i)));
  }
  QAccessibleInterface* of(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }
  QAccessibleInterface* of(const host::Widget& w) { return of(qt::qtWidget(w)); }
  QAccessibleInterface* paneIface(int i) {
    return of(form->site("WizardPane" + std::to_string(i))->surface().widget());
  }
  // What the focused widget says of the step (events need a live bridge: see the test under
  // Xvfb with a session bus).
  QString announced() {
    QWidget* focus = form->window()->focusWidget();
    return focus ? of(focus)->text(QAccessible::Description) : QString("(no focus)");
  }
  static void click(host::Widget& w) { qt::click(w); }
};

TEST_F(Accessible, EveryPartHasItsNameAndRole) {
  WizardControl& w = open();
  QAccessibleInterface* window = of(form->window());
  EXPECT_EQ(window->text(QAccessible::Name), "Setup");
  QAccessibleInterface* frame = of(form->site("WizardControl1")->surface().widget());
  EXPECT_EQ(frame->role(), QAccessible::Grouping);
  EXPECT_EQ(frame->text(QAccessible::Name), "Setup");
  EXPECT_EQ(frame->parent()->object(), form->window());

  click(w.cmdNext());
  QAccessibleInterface* page = paneIface(2);
  EXPECT_EQ(page->role(), QAccessible::PropertyPage);
  EXPECT_EQ(page->text(QAccessible::Name), "Choose components");
  EXPECT_EQ(page->text(QAccessible::Description), "Pick what to install. Then click Next.");
  EXPECT_FALSE(page->state().invisible);
  EXPECT_TRUE(paneIface(1)->state().invisible);  // hidden panes are not read
  EXPECT_EQ(paneIface(1)->text(QAccessible::Name), "Welcome");

  // The image area shows the pane's picture under the pane's name.
  QAccessibleInterface* image = of(w.Image1());
  EXPECT_EQ(image->role(), QAccessible::Graphic);
  EXPECT_EQ(image->text(QAccessible::Name), "Choose components");
  EXPECT_FALSE(image->state().invisible);

  // One separator for the two lines of the groove.
  EXPECT_EQ(of(w.Line1(0))->role(), QAccessible::Separator);
  EXPECT_FALSE(of(w.Line1(0))->state().invisible);
  EXPECT_TRUE(of(w.Line1(1))->state().invisible);

  struct Button {
    const host::Widget* widget;
    const char* name;
  };
  // Named without the arrows, which stay on the screen.
  for (Button b : {Button{&w.cmdBack(), "Back"}, Button{&w.cmdNext(), "Next"},
                   Button{&w.cmdCancel(), "Cancel"}}) {
    EXPECT_EQ(of(*b.widget)->role(), QAccessible::Button) << b.name;
    EXPECT_EQ(of(*b.widget)->text(QAccessible::Name), b.name);
  }
  EXPECT_EQ(qobject_cast<QPushButton*>(qt::qtWidget(w.cmdNext()))->text(), "&Next >");
  w.SetCurrentPaneIndex(3);
  EXPECT_EQ(of(w.cmdNext())->text(QAccessible::Name), "Finish");
}

TEST_F(Accessible, APartAskedForBeforeTheFormOpenedGetsItsRoleAllTheSame) {
  form = host->createForm("frmSetup", true);
  test::fillWizard(*form, 1);
  QWidget* frame = form->site("WizardControl1")->surface().widget();
  EXPECT_EQ(of(frame)->role(), QAccessible::Client);  // Qt's own, for a plain widget
  form->Open();
  EXPECT_EQ(of(frame)->role(), QAccessible::Grouping);
  EXPECT_EQ(of(frame)->text(QAccessible::Name), "Setup");
}

TEST_F(Accessible, AnEmptyImageAreaIsIgnoredAndTheFramesPictureHasTheFormsName) {
  WizardControl& w = open();
  QAccessibleInterface* image = of(w.Image1());
  EXPECT_EQ(image->role(), QAccessible::Graphic);
  EXPECT_TRUE(image->state().invisible);
  EXPECT_TRUE(image->text(QAccessible::Name).isEmpty());

  w.SetImage(solidPicture());
  qt::describeForm(*form);
  EXPECT_FALSE(image->state().invisible);
  EXPECT_EQ(image->text(QAccessible::Name), "Setup");
}

TEST_F(Accessible, ACompletedMoveAnnouncesTheStepOnTheFocusedButton) {
  WizardControl& w = open();
  // The first showing made pane 1 current.
  EXPECT_EQ(announced(), "Welcome. Step 1 of 3");
  click(w.cmdNext());
  EXPECT_EQ(form->window()->focusWidget(), qt::qtWidget(w.cmdNext()));
  EXPECT_EQ(announced(), "Choose components. Step 2 of 3");
  // The same words as a notification of the window, for readers that speak it at once.
  auto* notice = form->window()->findChild<QWidget*>("tramvelStepNotice");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(of(notice)->role(), QAccessible::Notification);
  EXPECT_EQ(of(notice)->text(QAccessible::Name), "Choose components. Step 2 of 3");
  EXPECT_EQ(notice->focusPolicy(), Qt::NoFocus);
  click(w.cmdNext());
  EXPECT_EQ(announced(), "Ready. Step 3 of 3");
  // On the finish step with Next disabled the focus goes to Back, which takes the text; Next
  // gets its own description back.
  pane(2).SetNextButtonEnabled(host::False);
  click(w.cmdBack());
  EXPECT_EQ(form->window()->focusWidget(), qt::qtWidget(w.cmdBack()));
  EXPECT_EQ(announced(), "Choose components. Step 2 of 3");
  EXPECT_TRUE(of(w.cmdNext())->text(QAccessible::Description).isEmpty());
}

TEST_F(Accessible, StepsCountPanesInPaneIndexOrderNotFormOrder) {
  form = host->createForm("frmSetup", true);
  test::fillWizard(*form, 3);
  pane(1).SetPaneIndex(30);
  pane(3).SetPaneIndex(10);
  pane(2).SetPaneIndex(20);
  wizard().SetCurrentPaneIndex(10);
  form->Open();
  EXPECT_EQ(announced(), "Step 3. Step 1 of 3");
  wizard().SetCurrentPaneIndex(20);
  EXPECT_EQ(announced(), "Step 2. Step 2 of 3");
  wizard().SetCurrentPaneIndex(30);
  EXPECT_EQ(announced(), "Step 1. Step 3 of 3");
}

TEST_F(Accessible, ACancelledOrFailedMoveAnnouncesNothing) {
  WizardControl& w = open();
  click(w.cmdNext());
  ASSERT_EQ(announced(), "Choose components. Step 2 of 3");
  struct Case {
    const char* what;
    std::function<void()> move;
  };
  host::Connection veto, validate;
  const Case cases[] = {
      {"BeforePaneChange cancels",
       [&] {
         veto = w.OnBeforePaneChange(
             [](int32_t, int32_t&, host::Boolean& cancel) { cancel = host::True; });
         click(w.cmdBack());
         w.Disconnect(veto);
       }},
      {"Validate cancels",
       [&] {
         validate = pane(2).OnValidate([](host::Boolean& cancel) { cancel = host::True; });
         click(w.cmdNext());
         pane(2).Disconnect(validate);
       }},
      {"no pane has the index (WizardPaneError)", [&] { w.SetCurrentPaneIndex(99); }},
  };
  for (const Case& c : cases) {
    c.move();
    EXPECT_EQ(w.CurrentPaneIndex(), 2) << c.what;
    EXPECT_EQ(announced(), "Choose components. Step 2 of 3") << c.what;
  }
}

TEST_F(Accessible, StepAnnouncementJoinsNameAndStep) {
  EXPECT_EQ(qt::stepAnnouncement("Welcome", 1, 4), "Welcome. Step 1 of 4");
  EXPECT_EQ(qt::stepAnnouncement("Click Next to continue.", 2, 4),
            "Click Next to continue. Step 2 of 4");
  EXPECT_EQ(qt::stepAnnouncement("", 3, 4), "Step 3 of 4");
}

// A label names the widget after it in tab order when that one has no caption of its own, and
// its access key moves the focus there.
TEST_F(Accessible, ALabelNamesTheWidgetAfterItAndLendsItsAccessKey) {
  QWidget window;
  qt::WidgetSet set(host, &window);
  auto lblName = set.CreateLabel("lblName");
  auto txtName = set.CreateTextBox("txtName");
  auto lblAgree = set.CreateLabel("lblAgree");
  auto chkAgree = set.CreateCheckBox("chkAgree");
  auto lblOrphan = set.CreateLabel("lblOrphan");
  auto lblPlace = set.CreateLabel("lblPlace");
  auto txtPlace = set.CreateTextBox("txtPlace");
  int tab = 0;
  for (host::BoxWidget* b : std::initializer_list<host::BoxWidget*>{
           lblName.get(), txtName.get(), lblAgree.get(), chkAgree.get(), lblOrphan.get(),
           lblPlace.get(), txtPlace.get()})
    b->SetTabIndex(tab++);
  lblName->SetCaption("&Name:");
  lblAgree->SetCaption("Terms");
  chkAgree->SetCaption("I &agree");
  lblOrphan->SetCaption("&Orphan");
  lblPlace->SetCaption("Rock && &Roll:");
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  EXPECT_EQ(of(*txtName)->text(QAccessible::Name), "Name:");
  EXPECT_EQ(of(*chkAgree)->text(QAccessible::Name), "I agree");  // its own caption
  // The label just before wins; a label followed by a label names nothing.
  EXPECT_EQ(of(*txtPlace)->text(QAccessible::Name), "Rock & Roll:");
  auto rel = of(*txtName)->relations(QAccessible::Label);
  ASSERT_EQ(rel.size(), 1);
  EXPECT_EQ(rel[0].first->object(), qt::qtWidget(*lblName));

  QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), qt::qtWidget(*txtName));
  QTest::keyClick(&window, Qt::Key_R, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), qt::qtWidget(*txtPlace));
  QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);  // names nothing: focus stays
  EXPECT_EQ(QApplication::focusWidget(), qt::qtWidget(*txtPlace));

  // A new caption renames; a check box without one takes the label's name.
  lblName->SetCaption("&Full name:");
  EXPECT_EQ(of(*txtName)->text(QAccessible::Name), "Full name:");
  chkAgree->SetCaption("");
  EXPECT_EQ(of(*chkAgree)->text(QAccessible::Name), "Terms");
  chkAgree->SetCaption("I agree");
  EXPECT_EQ(of(*chkAgree)->text(QAccessible::Name), "I agree");
}

TEST_F(Accessible, ThePanesGeneralPageNamesItsFieldsByTheirLabels) {
  qt::DesignView view(
      [this](QWidget* parent) {
        auto f = host->createForm("frmSetup", false, 1, parent);
        test::fillWizard(*f, 1);
        return f;
      },
      "/nonexistent-tramvel-folder/unsaved.form.json");
  view.show();
  view.select("WizardPane1");
  auto dialog = view.properties();
  ASSERT_FALSE(dialog->pages().empty());
  qt::PropertyPageWidget* general = dialog->pages()[0];
  dialog->show();
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  struct Field {
    const char* name;
    const char* accessibleName;
    Qt::Key key;
  };
  for (Field f :
       {Field{"txtCaption", "Caption:", Qt::Key_C}, Field{"txtPaneIndex", "PaneIndex:", Qt::Key_I},
        Field{"txtNextButtonPaneIndex", "PaneIndex:", Qt::Key_X}}) {
    auto* edit = general->findChild<QLineEdit*>(f.name);
    ASSERT_NE(edit, nullptr) << f.name;
    EXPECT_EQ(of(edit)->text(QAccessible::Name), f.accessibleName) << f.name;
    EXPECT_EQ(of(edit)->relations(QAccessible::Label).size(), 1) << f.name;
    QTest::keyClick(QApplication::focusWidget(), f.key, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), edit) << f.name;
  }
  // Check boxes and option buttons keep their own captions.
  for (QCheckBox* c : general->findChildren<QCheckBox*>())
    EXPECT_EQ(of(c)->text(QAccessible::Name), c->text().remove('&'))
        << c->objectName().toStdString();
}

}  // namespace
}  // namespace tramvel
