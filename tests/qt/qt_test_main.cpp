// Runs the Qt host's tests in a QApplication, on the offscreen platform unless told otherwise.

#include <gtest/gtest.h>

#include <QApplication>

#include "tramvel/qt/qt_host.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setStyle("Fusion");
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  tramvel::qt::flushDeletes();
  return rc;
}
