// A real window on an X server (run under xvfb-run): it maps at the frame's size and takes keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPromise>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <set>

#include "tramvel/qt/qt_host.h"
#include "tramvel/qtapp/wizard.h"
#include "wizard_fixture.h"

namespace tramvel {
namespace {

TEST(RealWindow, MapsAtTheFrameSizeAndTakesTheKeyboard) {
  auto host = qt::Host::create();
  {
    auto form = host->createForm("frmSetup", true);
    test::fillWizard(*form, 2);
    form->Open();
    QWidget* window = form->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto& w = static_cast<WizardControl&>(*form->control("WizardControl1"));
    QWidget* frame = form->site("WizardControl1")->surface().widget();
    EXPECT_EQ(frame->width(), host->toPixels(6540));
    EXPECT_EQ(frame->height(), host->toPixels(4485));
    EXPECT_EQ(QApplication::focusWidget(), qt::qtWidget(w.cmdNext()));
    int finished = 0;
    w.OnFinishClick([&] { ++finished; });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w.CurrentPaneIndex(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(finished, 1);
  }
  qt::flushDeletes();
}

// Everything a user needs is reached with Tab and worked with keys, and the part that has the
// focus shows it, also when the frame put the focus there rather than the Tab key.
TEST(RealWindow, EveryButtonIsReachedByTabAndShowsItsFocus) {
  auto host = qt::Host::create();
  {
    auto form = host->createForm("frmSetup", true);
    test::fillWizard(*form, 3);
    auto& middle = static_cast<WizardPane&>(*form->control("WizardPane2"));
    middle.SetBackButtonEnabled(host::True);
    middle.SetBackButtonVisible(host::True);
    middle.SetBackButtonPaneIndex(1);
    middle.SetNextButtonPaneIndex(3);
    form->Open();
    QWidget* window = form->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto& w = static_cast<WizardControl&>(*form->control("WizardControl1"));
    w.SetCurrentPaneIndex(2);
    QWidget* back = qt::qtWidget(w.cmdBack());
    QWidget* next = qt::qtWidget(w.cmdNext());
    QWidget* cancel = qt::qtWidget(w.cmdCancel());
    ASSERT_EQ(QApplication::focusWidget(), next);

    // Something else to hold the focus, so that a button looks the same but for its focus (a
    // focused auto-default button takes the default look from Next).
    auto* elsewhere = new QLineEdit(window);
    elsewhere->setGeometry(0, 0, 10, 10);
    elsewhere->show();
    auto unfocused = [&](QWidget* b) {
      elsewhere->setFocus(Qt::OtherFocusReason);
      return b->grab().toImage();
    };

    // The frame's own focus shows before any key was pressed.
    QImage before = unfocused(next);
    next->setFocus(Qt::OtherFocusReason);
    EXPECT_NE(next->grab().toImage(), before) << "no focus indicator on Next";

    // Tab goes round the three buttons, each showing the focus when it has it.
    std::set<QWidget*> reached;
    QWidget* b = back;
    for (int i = 0; i < 3; ++i) {
      QImage without = unfocused(b);
      b->setFocus(Qt::TabFocusReason);
      reached.insert(b);
      EXPECT_NE(b->grab().toImage(), without) << b->objectName().toStdString();
      QTest::keyClick(b, Qt::Key_Tab);
      b = QApplication::focusWidget();
    }
    EXPECT_EQ(reached, (std::set<QWidget*>{back, next, cancel}));

    // Space works the focused button.
    next->setFocus(Qt::TabFocusReason);
    QTest::keyClick(next, Qt::Key_Space);
    EXPECT_EQ(w.CurrentPaneIndex(), 3);
  }
  qt::flushDeletes();
}

// Enter pressed twice, for real, while a slow check runs: a Validate that holds the thread up,
// and an asynchronous check that is pending. Neither press is delivered afterwards, so the
// wizard stays on the step after the checked one and never reaches the last.
TEST(RealWindow, EnterPressedTwiceDuringASlowCheckNeverSkipsAStep) {
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
  auto pressEnterTwice = [] {
    QProcess::startDetached("xdotool",
                            {"sleep", "0.2", "key", "--delay", "150", "Return", "Return"});
  };
  for (bool async : {false, true}) {
    SCOPED_TRACE(async ? "asynchronous check" : "Validate that holds the thread");
    auto host = qt::Host::create();
    {
      auto f = host->createForm("frmSetup", true);
      test::fillWizard(*f, 4);
      qt::Wizard wizard{qt::WizardForm(f)};
      int checks = 0;
      if (async)
        wizard.setAsyncValidator(2, [&] {
          ++checks;
          auto promise = std::make_shared<QPromise<bool>>();
          promise->start();
          pressEnterTwice();
          QTimer::singleShot(1500, [promise] {
            promise->addResult(true);
            promise->finish();
          });
          return promise->future();
        });
      else
        wizard.setValidator(2, [&] {
          ++checks;
          pressEnterTwice();
          QThread::msleep(1500);
          return true;
        });
      wizard.show();
      QWidget* window = wizard.widget();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
      window->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(window));
      wizard.setCurrentPane(2);
      QWidget* next = qt::qtWidget(wizard.frame()->cmdNext());
      next->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return next->hasFocus(); }, 2000));
      // The user's own Enter starts the check.
      QProcess::execute("xdotool", {"key", "Return"});
      EXPECT_TRUE(QTest::qWaitFor([&] { return wizard.currentPane() == 3; }, 8000));
      // Long enough for anything held back to have been delivered.
      QTest::qWait(1500);
      EXPECT_EQ(wizard.currentPane(), 3);
      EXPECT_EQ(checks, 1);
      EXPECT_TRUE(next->isEnabled());
      wizard.close();
    }
    qt::flushDeletes();
  }
}

}  // namespace
}  // namespace tramvel

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("TRAMVEL_UNDER_XVFB")) {
    std::puts("skipped: needs xvfb-run");
    return 77;
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
