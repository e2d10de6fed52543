// A real window on an X server (run under xvfb-run): it maps at the frame's size and takes keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "tramvel/qt/qt_host.h"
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
