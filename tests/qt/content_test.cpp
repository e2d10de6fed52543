// The sample's own controls in Qt: typed access by name, a pane's content widget, real Qt
// widgets inside their containers, and the window's tab order.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include "tests/support/option_group_form.h"
#include "tramvel/qtapp/embed.h"
#include "tramvel/standard/standard.h"

namespace tramvel {
namespace {

class Content : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<qt::WizardForm>(
        qt::WizardForm::open(std::string(TRAMVEL_EXAMPLES) + "/setup.form.json"));
  }
  void TearDown() override {
    form.reset();
    qt::flushDeletes();
  }
  // The Qt widget that draws a standard control.
  QWidget* view(std::string_view name) {
    auto c = form->find<standard::Control>(name);
    return c ? qt::qtWidget(c->view()) : nullptr;
  }
  // The control a Qt widget draws: the innermost one whose surface holds it.
  std::string controlOf(QWidget* w) const { return w ? form->form().controlAt(w) : std::string(); }
  std::unique_ptr<qt::WizardForm> form;
};

TEST_F(Content, ControlsAreTypedQtWidgetsInTheirContainers) {
  auto folder = form->find<standard::TextBox>("txtFolder");
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(form->find<standard::CheckBox>("txtFolder"), nullptr);  // not of that class
  EXPECT_EQ(folder->Text(), "/opt/tramvel");
  EXPECT_NE(qobject_cast<QLineEdit*>(view("txtFolder")), nullptr);
  EXPECT_NE(qobject_cast<QCheckBox*>(view("chkDocs")), nullptr);
  EXPECT_NE(qobject_cast<QComboBox*>(view("cboSetupType")), nullptr);
  EXPECT_NE(qobject_cast<QGroupBox*>(view("fraComponents")), nullptr);
  EXPECT_NE(qobject_cast<QProgressBar*>(view("prgInstall")), nullptr);
  EXPECT_EQ(qobject_cast<QCheckBox*>(view("chkDocs"))->text(), "&Documentation");
  EXPECT_EQ(qobject_cast<QComboBox*>(view("cboSetupType"))->currentText(), "Typical");

  // A pane's content widget holds its controls; a frame's client holds the frame's.
  QWidget* step2 = form->content("WizardPane2");
  ASSERT_NE(step2, nullptr);
  EXPECT_TRUE(step2->isAncestorOf(view("txtFolder")));
  EXPECT_TRUE(step2->isAncestorOf(view("chkDocs")));
  EXPECT_EQ(form->content("WizardControl1"), nullptr);
  EXPECT_EQ(form->content("Nowhere"), nullptr);
}

// A combo's view takes its style when it first shows, with its pane: a drop-down list never
// makes the line edit of an editable view, and a combo made editable while hidden shows its
// text in one, which takes typing; from then on a change of style is taken at once.
TEST_F(Content, AComboTakesItsStyleWhenItsViewFirstShows) {
  auto* list = qobject_cast<QComboBox*>(view("cboSetupType"));
  ASSERT_NE(list, nullptr);
  auto cbo = form->find<standard::ComboBox>("cboSetupType");
  form->show();
  cbo->SetStyle(0);
  cbo->SetText("Everything");
  EXPECT_EQ(list->lineEdit(), nullptr);  // its pane has not shown yet
  form->wizard()->SetCurrentPaneIndex(2);
  ASSERT_TRUE(list->isVisible());
  ASSERT_NE(list->lineEdit(), nullptr);
  EXPECT_EQ(list->currentText(), "Everything");
  QTest::keyClicks(list->lineEdit(), "!");  // typing reaches the control
  EXPECT_EQ(cbo->Text(), "Everything!");
  cbo->SetStyle(2);
  EXPECT_EQ(list->lineEdit(), nullptr);
  EXPECT_EQ(list->currentText(), "Typical");
}

TEST_F(Content, AQtWidgetAddedToAPaneShowsWithThePane) {
  auto* extra = new QLabel("Added from Qt", form->content("WizardPane3"));
  form->show();
  QWidget* window = form->widget();
  EXPECT_FALSE(extra->isVisibleTo(window));
  EXPECT_FALSE(view("txtFolder")->isVisibleTo(window));
  form->wizard()->SetCurrentPaneIndex(2);
  EXPECT_TRUE(view("txtFolder")->isVisibleTo(window));
  form->wizard()->SetCurrentPaneIndex(3);
  EXPECT_TRUE(extra->isVisibleTo(window));
  EXPECT_FALSE(view("txtFolder")->isVisibleTo(window));
}

TEST_F(Content, TheTabKeyFollowsTheFormsTabOrder) {
  form->show();
  form->wizard()->SetCurrentPaneIndex(2);
  form->find<standard::Control>("txtFolder")->SetTabIndex(0);  // before the frame
  form->find<standard::Control>("chkDocs")->SetTabStop(host::False);
  std::vector<std::string> order;
  QWidget* start = view("txtFolder");
  QWidget* w = start;
  do {
    std::string name = controlOf(w);
    if (form->find<standard::Control>(name) && w->focusPolicy() & Qt::TabFocus &&
        w->isVisibleTo(form->widget()) && (order.empty() || order.back() != name))
      order.push_back(name);
    w = w->nextInFocusChain();
  } while (w && w != start);
  // By TabIndex within the pane; the frame's check boxes at the frame's place.
  EXPECT_EQ(order,
            (std::vector<std::string>{"txtFolder", "chkProgram", "chkExamples", "cboSetupType"}));
}

TEST_F(Content, ALabelsAccessKeyFocusesTheControlAfterIt) {
  form->show();
  form->wizard()->SetCurrentPaneIndex(2);
  ASSERT_TRUE(QTest::qWaitForWindowActive(form->widget()));
  QTest::keyClick(form->widget(), Qt::Key_F, Qt::AltModifier);  // "Install &folder:"
  EXPECT_TRUE(QTest::qWaitFor([&] { return view("txtFolder")->hasFocus(); }, 5000));
  QTest::keyClick(form->widget(), Qt::Key_T, Qt::AltModifier);  // "Setup &type:"
  EXPECT_TRUE(QTest::qWaitFor([&] { return view("cboSetupType")->hasFocus(); }, 5000));
  // On the last step the folder's label is hidden: Alt+F is Finish's again.
  int finished = 0;
  form->wizard()->OnFinishClick([&] { ++finished; });
  form->wizard()->SetCurrentPaneIndex(4);
  QTest::keyClick(form->widget(), Qt::Key_F, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return finished == 1; }, 5000));
}

// What a reader finds of the sample's content: each control named by the label before it,
// never by its value, labelled by that label; a hidden step's list items not on view.
TEST_F(Content, ControlsAreNamedByTheirLabelsNotByTheirValues) {
  form->show();
  form->wizard()->SetCurrentPaneIndex(2);
  auto iface = [&](std::string_view name) {
    return QAccessible::queryAccessibleInterface(view(name));
  };
  struct Case {
    const char* control;
    const char* name;
    const char* label;  // null: named by its own caption
  };
  const Case cases[] = {
      {"txtFolder", "Install folder:", "lblFolder"},
      {"cboSetupType", "Setup type:", "lblSetupType"},
      {"prgInstall", "Installed: 100%", "lblProgress"},
      {"chkDocs", "Documentation", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    QAccessibleInterface* i = iface(c.control);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->text(QAccessible::Name), c.name);
    auto labels = i->relations(QAccessible::Label);
    if (!c.label) continue;
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].first->object(), view(c.label));
    // The label tells who it names.
    auto named = iface(c.label)->relations(QAccessible::Labelled);
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(named[0].first->object(), view(c.control));
  }
  // The combo box's items are listed while it is on view, and not after the step is left.
  EXPECT_GT(iface("cboSetupType")->childCount(), 0);
  form->wizard()->SetCurrentPaneIndex(3);
  EXPECT_EQ(iface("cboSetupType")->childCount(), 0);
  EXPECT_TRUE(iface("cboSetupType")->state().invisible);
  // A label's new caption is its control's new name.
  form->find<standard::Label>("lblFolder")->SetCaption("&Target folder:");
  EXPECT_EQ(iface("txtFolder")->text(QAccessible::Name), "Target folder:");
}

// Option buttons of one frame are one Tab stop, the arrows move and check within them, and each
// access key still checks its button: Qt alone makes each button a stop and moves by no arrow
// between buttons of different controls.
TEST(ContentKeyboard, OptionButtonsOfAFrameAreOneTabStopWithArrowsInside) {
  const char* json = testing::kSizeForm;
  auto file =
      std::filesystem::temp_directory_path() /
      ("tramvel-options-" + std::to_string(QCoreApplication::applicationPid()) + ".form.json");
  { std::ofstream(file) << json; }
  {
    auto form = qt::WizardForm::open(file);
    std::filesystem::remove(file);
    auto view = [&](std::string_view name) {
      auto c = form.find<standard::Control>(name);
      return c ? qt::qtWidget(c->view()) : nullptr;
    };
    auto checked = [&](std::string_view name) {
      return host::isTrue(form.find<standard::OptionButton>(name)->Value());
    };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.widget()));
    view("txtName")->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view("txtName")->hasFocus(); }, 5000));
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
      QTest::keyClick(QApplication::focusWidget(), key, mods);
    };
    press(Qt::Key_Tab);
    EXPECT_TRUE(view("optMedium")->hasFocus()) << "Tab goes to the checked button";
    press(Qt::Key_Tab);
    EXPECT_TRUE(view("chkGift")->hasFocus()) << "and leaves the group at the next Tab";
    press(Qt::Key_Backtab);
    EXPECT_TRUE(view("optMedium")->hasFocus());
    press(Qt::Key_Down);
    EXPECT_TRUE(view("optLarge")->hasFocus());
    EXPECT_TRUE(checked("optLarge"));
    EXPECT_FALSE(checked("optMedium"));
    press(Qt::Key_Down);  // round to the first
    EXPECT_TRUE(view("optSmall")->hasFocus());
    EXPECT_TRUE(checked("optSmall"));
    press(Qt::Key_Up);
    EXPECT_TRUE(checked("optLarge"));
    // The stop follows the checked button.
    press(Qt::Key_Backtab);
    EXPECT_TRUE(view("txtName")->hasFocus());
    press(Qt::Key_Tab);
    EXPECT_TRUE(view("optLarge")->hasFocus());
    press(Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return checked("optMedium"); }, 5000));
    form.close();
  }
  qt::flushDeletes();
}

}  // namespace
}  // namespace tramvel
