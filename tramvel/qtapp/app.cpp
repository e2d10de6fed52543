// The application object of programs that have none of their own.

#include "tramvel/qtapp/app.h"

#include <QApplication>

namespace tramvel::qt {

bool displayAvailable() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

std::unique_ptr<QApplication> makeApplication(bool offscreenWithoutDisplay) {
  if (offscreenWithoutDisplay && !displayAvailable()) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps references to these for its whole life.
  static int argc = 1;
  static char name[] = "tramvel";
  static char* argv[] = {name, nullptr};
  auto app = std::make_unique<QApplication>(argc, argv);
  QApplication::setApplicationName("tramvel");
  QApplication::setStyle("Fusion");
  return app;
}

}  // namespace tramvel::qt
