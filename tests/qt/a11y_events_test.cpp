// The accessibility events of a move, as Qt hands them to the platform bridge: run on an X
// server with a session bus and the bridge forced on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON), where
// Qt sends events at all. Skipped (exit 77) elsewhere.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include "tramvel/qt/qt_host.h"
#include "wizard_fixture.h"

namespace tramvel {
namespace {

// What a reader would speak, as the bridge would be told: new descriptions, and notifications
// that show, with their texts. Stands in for the bridge while installed.
std::vector<std::string> said;

void recordSpoken(QAccessibleEvent* e) {
  QAccessibleInterface* i = e->accessibleInterface();
  if (!i) return;
  if (e->type() == QAccessible::DescriptionChanged)
    said.push_back("description: " + i->text(QAccessible::Description).toStdString());
  else if (e->type() == QAccessible::ObjectShow && i->role() == QAccessible::Notification)
    said.push_back("notification: " + i->text(QAccessible::Name).toStdString());
}

class A11yEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = QAccessible::installUpdateHandler(&recordSpoken);
    host = qt::Host::create();
    form = host->createForm("frmSetup", true);
    test::fillWizard(*form, 3);
    for (int i = 1; i <= 3; ++i) {
      auto& p = pane(i);
      p.SetBackButtonEnabled(host::True);
      p.SetBackButtonVisible(host::True);
      p.SetBackButtonPaneIndex(i - 1);
      p.SetNextButtonPaneIndex(i + 1);
    }
    form->Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->window()));
    said.clear();
  }
  void TearDown() override {
    form.reset();
    qt::flushDeletes();
    QAccessible::installUpdateHandler(previous);
    said.clear();
  }
  WizardControl& wizard() { return static_cast<WizardControl&>(*form->control("WizardControl1")); }
  WizardPane& pane(int i) {
    return static_cast<WizardPane&>(*form->control("WizardPane" + std::to_string(i)));
  }
  // What was spoken since the last look.
  std::vector<std::string> spoken() { return std::exchange(said, {}); }
  QAccessible::UpdateHandler previous = nullptr;
  std::shared_ptr<qt::Host> host;
  std::shared_ptr<qt::Form> form;
};

TEST_F(A11yEvents, ACompletedMoveIsSpokenOnceAndAnUnfinishedOneNotAtAll) {
  using Said = std::vector<std::string>;
  const Said step2 = {"description: Step 2. Step 2 of 3", "notification: Step 2. Step 2 of 3"};
  qt::click(wizard().cmdNext());
  EXPECT_EQ(spoken(), step2);

  auto veto = wizard().OnBeforePaneChange(
      [](int32_t, int32_t&, host::Boolean& cancel) { cancel = host::True; });
  qt::click(wizard().cmdNext());
  EXPECT_EQ(spoken(), Said{}) << "cancelled";
  wizard().Disconnect(veto);

  auto validate = pane(2).OnValidate([](host::Boolean& cancel) { cancel = host::True; });
  qt::click(wizard().cmdNext());
  EXPECT_EQ(spoken(), Said{}) << "not validated";
  pane(2).Disconnect(validate);

  int errors = 0;
  wizard().OnWizardPaneError([&](int32_t) { ++errors; });
  wizard().SetCurrentPaneIndex(99);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(spoken(), Said{}) << "WizardPaneError";

  // The same step again is spoken again.
  wizard().SetCurrentPaneIndex(2);
  EXPECT_EQ(spoken(), step2);
}

}  // namespace
}  // namespace tramvel

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("TRAMVEL_UNDER_XVFB") ||
      qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
    std::puts("skipped: needs xvfb-run and a session bus");
    return 77;
  }
  QApplication app(argc, argv);
  QApplication::setStyle("Fusion");
  // A screen reader would have started the accessibility bus; the bridge turns on once it has
  // reached it.
  QDBusConnection::sessionBus().interface()->startService("org.a11y.Bus");
  if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000)) {
    std::puts("skipped: the accessibility bridge is not active");
    return 77;
  }
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  tramvel::qt::flushDeletes();
  return rc;
}
