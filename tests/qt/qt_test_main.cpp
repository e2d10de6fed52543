// Runs the Qt host's tests in a QApplication, on the offscreen platform unless told otherwise.
// A test that leaves a top-level window behind fails: every form, dialog and view a test opens
// must be gone when it ends, as the library promises its users.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "tramvel/qt/qt_host.h"

namespace {

class NoWindowLeftBehind : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    tramvel::qt::flushDeletes();
    QStringList left;
    for (QWidget* w : QApplication::topLevelWidgets())
      left << (w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName());
    if (left.isEmpty()) return;
    ADD_FAILURE() << "the test left " << left.size()
                  << " top-level window(s): " << left.join(", ").toStdString();
    for (QWidget* w : QApplication::topLevelWidgets()) delete w;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Forms open in the user's language: the tests expect the forms' own texts, whatever the
  // language of the machine that runs them.
  for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) qunsetenv(v);
  qputenv("LANG", "C.UTF-8");
  QApplication app(argc, argv);
  QApplication::setStyle("Fusion");
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new NoWindowLeftBehind);
  int rc = RUN_ALL_TESTS();
  tramvel::qt::flushDeletes();
  return rc;
}
