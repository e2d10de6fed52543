// The Qt-flavoured wizard: signals, validators, mandatory fields, the focus option, and the
// window of a running form.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "tramvel/host/error.h"
#include "tramvel/qtapp/wizard.h"
#include "tramvel/standard/standard.h"
#include "wizard_fixture.h"

namespace tramvel {
namespace {

// Drives the wizard on the Qt host through its calls, its buttons and its window, and checks the
// outcome by signals, current pane and widget state. Each QtWizard test starts on a fresh form
// with a frame and three panes, the third being the finish pane, wrapped in a WizardForm and then
// in a Wizard. Signal spies are attached before the wizard is shown, so the opening of the first
// pane is recorded too. The window tests build their own WizardForm and look at window type, size
// and place. The last test loads a form from a file in place of building one.
class QtWizard : public ::testing::Test {
 protected:
  // Also called by hand inside the loops below, so it has to replace each member and not assume
  // they are empty. The form is filled before WizardForm wraps it, because a wizard cannot be made
  // on a form without a frame.
  void SetUp() override {
    host = qt::Host::create();
    auto f = host->createForm("frmSetup", true);
    test::fillWizard(*f, 3);
    form = f;
    wizard = std::make_unique<qt::Wizard>(qt::WizardForm(f));
  }
  // The wizard goes before the fixture's own pointer to the form, and flushDeletes comes last,
  // when both have let go. Resetting an empty pointer does nothing, so a test may call this itself
  // and let the framework call it again.
  void TearDown() override {
    wizard.reset();
    form.reset();
    qt::flushDeletes();
  }
  WizardControl& frame() { return *wizard->frame(); }
  // Reads the button's widget and checks on the way that the frame's property agrees. It does not
  // fit a moment when the two differ on purpose, as during an asynchronous check, where the widget
  // is disabled and the property stays on; that test reads the widgets itself.
  bool nextEnabled() {
    auto* b = static_cast<QPushButton*>(qt::qtWidget(frame().cmdNext()));
    EXPECT_EQ(b->isEnabled(), host::isTrue(frame().NextButtonEnabled()));
    return b->isEnabled();
  }

  std::shared_ptr<qt::Host> host;
  std::shared_ptr<qt::Form> form;
  std::unique_ptr<qt::Wizard> wizard;
};

TEST_F(QtWizard, MovesEndsAndErrorsAreSignals) {
  QSignalSpy changed(wizard.get(), &qt::Wizard::paneChanged);
  QSignalSpy finished(wizard.get(), &qt::Wizard::finished);
  QSignalSpy cancelled(wizard.get(), &qt::Wizard::cancelled);
  QSignalSpy error(wizard.get(), &qt::Wizard::paneError);
  std::vector<int> seen;
  QObject::connect(wizard.get(), &qt::Wizard::paneChanged,
                   [&] { seen.push_back(wizard->currentPane()); });
  wizard->show();
  wizard->next();
  wizard->back();
  // There is no pane 9: the call raises paneError with the number asked for and changes no pane.
  // The recorded moves therefore run 1, 2, 1, 3, without an entry for this line.
  wizard->setCurrentPane(9);
  wizard->setCurrentPane(3);
  wizard->next();  // Finish
  // Stops the test on a wrong count, since the lines after it index into the recorded signals.
  ASSERT_EQ(changed.size(), 4);
  EXPECT_EQ(changed[0][0].toInt(), 1);
  EXPECT_EQ(changed[1][0].toInt(), 2);
  EXPECT_EQ(changed[2][0].toInt(), 1);
  EXPECT_EQ(changed[3][0].toInt(), 3);
  // Inside the signal the wizard already reports the new pane.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 1, 3}));
  ASSERT_EQ(error.size(), 1);
  EXPECT_EQ(error[0][0].toInt(), 9);
  EXPECT_EQ(finished.size(), 1);
  EXPECT_EQ(cancelled.size(), 0);
  // The form need not be closed yet when next() returns, so the event loop runs until it is.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isOpen(); }));
  EXPECT_EQ(cancelled.size(), 0);  // closing after Finish is no cancel
}

TEST_F(QtWizard, ExecTellsFinishFromCancelAndClosingTheWindow) {
  struct Case {
    const char* what;
    // Runs from inside exec(), on the wizard that is blocking there.
    std::function<void(qt::Wizard&)> user;
    int result, finished, cancelled;
  };
  const Case cases[] = {
      {"Next to the end", [](qt::Wizard& w) { w.next(), w.next(), w.next(); }, QDialog::Accepted, 1,
       0},
      {"Cancel",
       [](qt::Wizard& w) {
         // Clicks the button's own widget, so the case takes the path of a user's click and not
         // that of a method of the wizard.
         static_cast<QPushButton*>(qt::qtWidget(w.frame()->cmdCancel()))->click();
       },
       QDialog::Rejected, 0, 1},
      {"the window closed", [](qt::Wizard& w) { w.close(); }, QDialog::Rejected, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives each case its own wizard; the first call replaces the one the framework made. The
    // matching TearDown at the end of the pass leaves empty pointers for the framework's own call.
    SetUp();
    QSignalSpy finished(wizard.get(), &qt::Wizard::finished);
    QSignalSpy cancelled(wizard.get(), &qt::Wizard::cancelled);
    // Must be queued before exec(), which does not return until the wizard has ended. The zero
    // timer fires once exec() runs its event loop, and the captured references stay valid because
    // this pass is still waiting there.
    QTimer::singleShot(0, [&] { c.user(*wizard); });
    EXPECT_EQ(wizard->exec(), c.result);
    EXPECT_FALSE(form->isOpen());
    EXPECT_EQ(finished.size(), c.finished);
    EXPECT_EQ(cancelled.size(), c.cancelled);
    TearDown();
  }
}

TEST_F(QtWizard, AValidatorThatSaysFalseKeepsTheUserOnItsPane) {
  bool allow = false;
  int asked = 0;
  // The comma counts the question first and then returns the current value of allow. Both are
  // captured by reference, so the test can change the answer without setting a new validator.
  wizard->setValidator(2, [&] { return ++asked, allow; });
  wizard->show();
  wizard->next();
  wizard->next();
  EXPECT_EQ(wizard->currentPane(), 2);
  // Two calls to next() but one question: leaving pane 1 does not ask the validator of pane 2.
  EXPECT_EQ(asked, 1);
  allow = true;
  wizard->next();
  EXPECT_EQ(wizard->currentPane(), 3);
  // Back does not validate; an empty function removes the validator.
  wizard->back();
  wizard->setValidator(2, {});
  // Makes a leftover validator show itself: were it still set, it would refuse here and the wizard
  // would stay on pane 2. The count stays at 2, one refusal and one pass.
  allow = false;
  wizard->next();
  EXPECT_EQ(wizard->currentPane(), 3);
  EXPECT_EQ(asked, 2);
}

// A check that takes time: the user waits on the step, taking no input but Cancel, until the
// future says; each way it can end.
TEST_F(QtWizard, AnAsynchronousValidatorKeepsTheUserWaitingUntilItsFutureEnds) {
  enum class End { Pass, Fail, Throw, Cancel };
  for (End end : {End::Pass, End::Fail, End::Throw, End::Cancel}) {
    SCOPED_TRACE(static_cast<int>(end));
    // Lives outside the validator so that the test can end the check after next() has returned.
    // The TearDown at the end of the pass destroys the wizard, and the validator with it, before
    // this and the counter go out of scope.
    std::unique_ptr<QPromise<bool>> promise;
    int asked = 0;
    wizard->setAsyncValidator(2, [&] {
      ++asked;
      promise = std::make_unique<QPromise<bool>>();
      // The promise is started but holds no result when its future is returned, so next() comes
      // back with the check still running.
      promise->start();
      return promise->future();
    });
    QSignalSpy started(wizard.get(), &qt::Wizard::checkStarted);
    QSignalSpy finished(wizard.get(), &qt::Wizard::checkFinished);
    QSignalSpy cancelledCheck(wizard.get(), &qt::Wizard::checkCancelled);
    QSignalSpy cancelled(wizard.get(), &qt::Wizard::cancelled);
    wizard->show();
    wizard->next();
    wizard->next();
    // Everything below needs a running check; without one the promise would still be null and the
    // switch would dereference it.
    ASSERT_TRUE(wizard->isChecking());
    EXPECT_EQ(started.size(), 1);
    EXPECT_EQ(wizard->currentPane(), 2);
    auto* next = qt::qtWidget(frame().cmdNext());
    auto* back = qt::qtWidget(frame().cmdBack());
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(back->isEnabled());
    // The frame's own state is untouched, and clicks meanwhile do nothing.
    EXPECT_TRUE(host::isTrue(frame().NextButtonEnabled()));
    wizard->next();
    wizard->back();
    // Still one question: a second next() during the check does not start another.
    EXPECT_EQ(asked, 1);
    switch (end) {
      case End::Pass:
        // The result goes in before finish(), because a finished promise takes no more results.
        promise->addResult(true);
        promise->finish();
        break;
      case End::Fail:
        promise->addResult(false);
        promise->finish();
        break;
      case End::Throw:
        // An exception ends the check like a false answer: checkFinished is emitted once and the
        // user stays on pane 2. The promise still has to be finished after the exception is
        // stored.
        promise->setException(std::make_exception_ptr(QUnhandledException()));
        promise->finish();
        break;
      case End::Cancel:
        qt::click(frame().cmdCancel());
        break;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !wizard->isChecking(); }, 5000));
    // Delivers what is still queued once isChecking() has turned false, so that a late move or a
    // second signal would be caught by the checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(wizard->currentPane(), end == End::Pass ? 3 : 2);
    EXPECT_EQ(finished.size(), end == End::Cancel ? 0 : 1);
    EXPECT_EQ(cancelledCheck.size(), end == End::Cancel ? 1 : 0);
    // Cancel cancelled the check, not the wizard; the future learnt it.
    EXPECT_EQ(cancelled.size(), 0);
    EXPECT_TRUE(form->isOpen());
    if (end == End::Cancel) {
      EXPECT_TRUE(promise->isCanceled());
    }
    EXPECT_TRUE(next->isEnabled());
    EXPECT_TRUE(back->isEnabled());
    EXPECT_EQ(asked, 1);
    TearDown();
    // Leaves a new wizard for the next end, and after the last one for the framework's TearDown.
    SetUp();
  }
}

TEST_F(QtWizard, AMandatoryTextBoxKeepsNextDisabledWhileEmpty) {
  auto box = form->site("WizardPane2")->CreateTextBox("txtName");
  box->Move(0, 600, 2000, 300);
  // The return value tells whether the field was taken. An unknown control name and a pane number
  // beyond the three are both refused with false, and fieldNames() lists just the accepted one.
  EXPECT_TRUE(wizard->registerField(2, "txtName"));
  EXPECT_FALSE(wizard->registerField(2, "txtNone"));
  EXPECT_FALSE(wizard->registerField(9, "txtName"));
  EXPECT_EQ(wizard->fieldNames(2), QStringList{"txtName"});
  EXPECT_FALSE(wizard->isComplete(2));
  // A pane without mandatory fields counts as complete, even before the wizard is shown.
  EXPECT_TRUE(wizard->isComplete(1));

  wizard->show();
  EXPECT_TRUE(nextEnabled());  // the first pane has no mandatory field
  wizard->next();
  ASSERT_EQ(wizard->currentPane(), 2);
  EXPECT_FALSE(nextEnabled());
  wizard->next();  // a disabled Next does nothing
  EXPECT_EQ(wizard->currentPane(), 2);

  // Each change counts, the program's and the user's.
  box->SetText("Ada");
  EXPECT_TRUE(nextEnabled());
  box->SetText("");
  EXPECT_FALSE(nextEnabled());
  auto* edit = static_cast<QLineEdit*>(qt::qtWidget(*box));
  QTest::keyClicks(edit, "Grace");
  EXPECT_EQ(box->Text(), "Grace");
  EXPECT_TRUE(nextEnabled());
  // Empties the box with the keyboard, select all and then Delete, so the change comes from the
  // widget and not from SetText.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_FALSE(nextEnabled());

  // Back is free; returning re-evaluates the field.
  wizard->back();
  EXPECT_TRUE(nextEnabled());
  // The field is filled while pane 1 is current, so Next on pane 2 can be right only if the field
  // is looked at again on entry.
  box->SetText("Ada");
  wizard->next();
  EXPECT_TRUE(nextEnabled());
  wizard->next();
  EXPECT_EQ(wizard->currentPane(), 3);
}

TEST_F(QtWizard, FieldsNeverEnableANextThePaneDisables) {
  auto* pane2 = wizard->pane(2);
  // The pane's own refusal and the state of its fields are separate conditions, and Next needs
  // both. Further down isComplete(2) is true while Next stays disabled.
  pane2->SetNextButtonEnabled(host::False);
  QLineEdit* edit = new QLineEdit(wizard->paneWidget(2));
  // The object name is what fieldNames() reports for a field registered by its widget.
  edit->setObjectName("name");
  wizard->registerField(2, edit);
  bool filled = false;
  // The function answers whether the field is empty, hence the negation. Flipping filled tells the
  // wizard nothing, which is why the test edits the line edit afterwards to have both fields
  // looked at again.
  wizard->registerField(2, "hook", [&] { return !filled; }, {});
  wizard->show();
  wizard->next();
  edit->setText("x");
  filled = true;
  edit->setText("xy");  // re-evaluates both fields
  EXPECT_FALSE(nextEnabled());
  EXPECT_TRUE(wizard->isComplete(2));
  EXPECT_EQ(wizard->fieldNames(2), (QStringList{"name", "hook"}));
  // A field's widget that goes stops counting.
  filled = false;
  // With the edit gone the hook alone decides: unfilled it keeps the pane incomplete, filled it
  // completes it. A deleted edit counted as empty would fail the last check.
  delete edit;
  EXPECT_FALSE(wizard->isComplete(2));
  filled = true;
  EXPECT_TRUE(wizard->isComplete(2));
}

TEST_F(QtWizard, WithoutManagedPanesNextComesBackAfterThePaneWithTheField) {
  frame().SetUseWizardPanes(host::False);
  auto box = form->site("WizardPane2")->CreateTextBox("txtName");
  ASSERT_TRUE(wizard->registerField(2, "txtName"));
  wizard->show();
  wizard->setCurrentPane(2);
  EXPECT_FALSE(nextEnabled());
  // setCurrentPane() leaves pane 2 although its empty field keeps Next disabled. On arrival Next
  // must be enabled again, since it was the field that turned it off.
  wizard->setCurrentPane(3);
  EXPECT_TRUE(nextEnabled());
  // The application's own choice stays its own.
  frame().SetNextButtonEnabled(host::False);
  wizard->setCurrentPane(1);
  EXPECT_FALSE(nextEnabled());
}

TEST_F(QtWizard, TheFocusGoesToThePanesFirstControlOnlyWhenAsked) {
  auto first = form->site("WizardPane2")->CreateTextBox("txtFirst");
  auto second = form->site("WizardPane2")->CreateTextBox("txtSecond");
  // The tab order is the reverse of the order of creation, so picking the first control made would
  // focus the wrong box.
  first->SetTabIndex(1);
  second->SetTabIndex(0);
  wizard->show();
  QWidget* window = wizard->widget();
  window->activateWindow();
  // QApplication::focusWidget() reports nothing while no window of the application is active, so
  // the focus checks need this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  wizard->next();
  EXPECT_EQ(QApplication::focusWidget(), qt::qtWidget(frame().cmdNext()));
  wizard->back();
  wizard->setFocusFirstControl(true);
  EXPECT_TRUE(wizard->focusFirstControl());
  wizard->next();
  EXPECT_EQ(QApplication::focusWidget(), qt::qtWidget(*second));  // first in tab order
  // A pane without a control that takes the focus leaves it where the frame put it.
  wizard->next();
  EXPECT_EQ(QApplication::focusWidget(), qt::qtWidget(frame().cmdNext()));
}

TEST_F(QtWizard, AFormWithoutAFrameIsRefused) {
  auto empty = host->createForm("frmEmpty", true);
  EXPECT_THROW(
      {
        try {
          qt::Wizard w{qt::WizardForm(empty)};
        } catch (const host::Error& e) {
          // EXPECT_THROW looks at the type alone, so the number is checked here and the error
          // thrown on to it.
          EXPECT_EQ(e.number(), host::errc::ObjectRequired);
          throw;
        }
      },
      host::Error);
}

TEST_F(QtWizard, ControlsTakenOffTheFormLeaveNothingBehind) {
  wizard->show();
  ASSERT_TRUE(form->remove("WizardPane2"));
  ASSERT_TRUE(form->remove("WizardControl1"));
  // Lets the removed controls go while the wizard still exists, so that its destruction meets a
  // form without its frame and second pane. The test has no expectation after this; it passes by
  // getting to the end.
  qt::flushDeletes();
  wizard.reset();  // disconnects only what is still there
  form.reset();
  qt::flushDeletes();
}

TEST_F(QtWizard, AParentOwnsTheWizard) {
  auto parent = std::make_unique<QObject>();
  // A second wizard on the same form, this one with a parent. QPointer turns null when its object
  // is destroyed, which shows that deleting the parent deleted the wizard; no delete is needed
  // here.
  QPointer<qt::Wizard> w = new qt::Wizard(qt::WizardForm(form), parent.get());
  wizard.reset();
  parent.reset();
  EXPECT_TRUE(w.isNull());
}

// ---- The window of a running form -----------------------------------------------------------

TEST(RunTimeWindow, IsAFixedDialogOfTheFrameAndTheFormsMarginsCentredOnTheScreen) {
  auto host = qt::Host::create();
  struct Case {
    const char* what;
    float formWidth, formHeight, frameWidth, frameHeight;
    QSize client;
  };
  // The frame at (120, 120) twips; at run time it is 6540 x 4485 twips, 436 x 299 pixels.
  const Case cases[] = {
      {"the sample's margins", 6780, 4905, 6540, 4485, QSize(452, 327)},
      {"wide margins", 12000, 9000, 6540, 4485, QSize(800, 600)},
      {"a frame drawn larger keeps its margins", 9240, 6240, 9000, 6000, QSize(452, 315)},
      {"a form that cuts the frame off", 3000, 2000, 6540, 4485, QSize(444, 307)},
  };
  // The expected size is the left and top offset, plus the run-time frame, plus the margin drawn
  // right of and below it. For the first case the width is 8 + 436 + 8 = 452 pixels and the height
  // 8 + 299 + 20 = 327. Where the form cuts the frame off, that last margin counts as zero: 8 +
  // 436 = 444 and 8 + 299 = 307.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto f = host->createForm("frmSetup", true);
    test::fillWizard(*f, 2);
    // Overrides the sizes from fillWizard, and has to come before the WizardForm is made and
    // shown.
    f->SetFormSize(c.formWidth, c.formHeight);
    f->PlaceControl("WizardControl1", 120, 120, c.frameWidth, c.frameHeight);
    qt::WizardForm form(f);
    form.show();
    QWidget* w = form.widget();
    EXPECT_TRUE(w->windowFlags() & Qt::Dialog);
    // Qt::Dialog includes the bit of Qt::Window, so the test above holds for a plain window too;
    // windowType() compares the exact type.
    EXPECT_EQ(w->windowType(), Qt::Dialog);
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_EQ(w->size(), c.client);
    QPoint centre = w->screen()->availableGeometry().center();
    // Horizontal and vertical distance are added, and 40 pixels in all are allowed.
    EXPECT_LE((w->geometry().center() - centre).manhattanLength(), 40);
    form.close();
  }
  qt::flushDeletes();
}

TEST(RunTimeWindow, ResizableForAnApplicationsOwnWindowButNeverSmallerThanTheWizard) {
  auto host = qt::Host::create();
  {
    auto f = host->createForm("frmSetup", true);
    test::fillWizard(*f, 2);
    qt::WizardForm form(f, {.resizable = true, .owner = nullptr});
    form.show();
    QWidget* w = form.widget();
    EXPECT_EQ(w->windowType(), Qt::Window);
    // The same 452 x 327 as for the fixed dialog, here as a lower bound with room to grow.
    EXPECT_EQ(w->minimumSize(), QSize(452, 327));
    EXPECT_GT(w->maximumSize().width(), 452);
    form.close();
  }
  {
    // Inside the application's window: a widget its layout keeps whole.
    QWidget app;
    // The application's widget is passed as parent when the form is created, which makes the
    // form's widget a child and not a window.
    auto f = host->createForm("frmSetup", true, 1, &app);
    test::fillWizard(*f, 2);
    qt::WizardForm form(f);
    form.show();
    EXPECT_FALSE(form.widget()->isWindow());
    EXPECT_EQ(form.widget()->minimumSize(), QSize(452, 327));
    EXPECT_EQ(form.widget()->maximumSize(), QSize(452, 327));
  }
  {
    // Centred on the window it belongs to.
    QWidget owner;
    owner.setGeometry(100, 100, 900, 700);
    owner.show();
    auto f = host->createForm("frmSetup", true);
    test::fillWizard(*f, 2);
    // An owner, unlike a parent given to createForm, leaves the form a window of its own and sets
    // where it is centred.
    qt::WizardForm form(f, {.resizable = false, .owner = &owner});
    form.show();
    EXPECT_EQ(form.widget()->parentWidget(), &owner);
    EXPECT_TRUE(form.widget()->isWindow());
    EXPECT_LE(
        (form.widget()->geometry().center() - owner.frameGeometry().center()).manhattanLength(),
        40);
    form.close();
  }
  qt::flushDeletes();
}

}  // namespace
}  // namespace tramvel

namespace tramvel {
namespace {

// The sample's own controls as mandatory fields: its folder text box and its setup-type list.
TEST(QtWizardContent, TheFormsStandardControlsAreMandatoryFieldsByName) {
  {
    // The inner scope destroys the wizard before flushDeletes runs at the end of the test.
    qt::Wizard wizard(QString(TRAMVEL_EXAMPLES) + "/setup.form.json");
    auto* folder = wizard.form().find<standard::TextBox>("txtFolder");
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(wizard.registerField(2, "txtFolder"));
    EXPECT_FALSE(wizard.registerField(2, "chkDocs"));  // a check box is never empty
    EXPECT_EQ(wizard.fieldNames(2), QStringList{"txtFolder"});
    // Asks the button control for its state, where the fixture's helper asks the Qt widget.
    auto nextEnabled = [&] { return host::isTrue(wizard.frame()->cmdNext().Enabled()); };

    wizard.show();
    wizard.next();
    ASSERT_EQ(wizard.currentPane(), 2);
    EXPECT_TRUE(nextEnabled());  // the sample's folder is filled in
    folder->SetText("");
    EXPECT_FALSE(nextEnabled());
    wizard.next();
    EXPECT_EQ(wizard.currentPane(), 2);
    folder->SetText("/srv/app");
    EXPECT_TRUE(nextEnabled());
    wizard.next();
    EXPECT_EQ(wizard.currentPane(), 3);
  }
  qt::flushDeletes();
}

}  // namespace
}  // namespace tramvel
