// The application object of programs that have none of their own.

#include "tramvel/qtapp/app.h"

#include <algorithm>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>

namespace tramvel::qt {

namespace {

// Qt warns on stderr when the session names no runtime folder, then uses
// TEMP/runtime-USER. That folder, made as Qt makes it (owned by the user, mode 0700), is named
// for it; where it cannot be made or is not the user's own, Qt's warning stands.
void provideRuntimeFolder() {
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
  QByteArray user = qgetenv("USER");
  if (user.isEmpty()) user = QByteArray::number(static_cast<qulonglong>(getuid()));
  QByteArray path = QFile::encodeName(QDir::tempPath()) + "/runtime-" + user;
  mkdir(path.constData(), 0700);
  struct stat st {};
  if (lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return;
  if ((st.st_mode & 0777) != 0700 && chmod(path.constData(), 0700) != 0) return;
  qputenv("XDG_RUNTIME_DIR", path);
}

// Platforms without window managers (offscreen, minimal) say on every sized window that they
// ignore its size hints: nothing the user did or could change.
QtMessageHandler qtHandler = nullptr;
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg &&
      message == QLatin1String("This plugin does not support propagateSizeHints()"))
    return;
  if (qtHandler) qtHandler(type, context, message);
}

}  // namespace

bool displayAvailable(std::span<const std::string> qtOptions) {
  return std::find(qtOptions.begin(), qtOptions.end(), "-platform") != qtOptions.end() ||
         !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

std::unique_ptr<QApplication> makeApplication(bool offscreenWithoutDisplay,
                                              std::span<const std::string> qtOptions) {
  auto given = [&](const char* option) {
    return std::find(qtOptions.begin(), qtOptions.end(), option) != qtOptions.end();
  };
  if (offscreenWithoutDisplay && !displayAvailable(qtOptions))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  provideRuntimeFolder();
  if (!qtHandler) qtHandler = qInstallMessageHandler(&quietHandler);
  // QApplication keeps references to these for its whole life.
  static std::vector<std::string> words;
  static std::vector<char*> argv;
  static int argc = 0;
  words.assign(1, "tramvel");
  words.insert(words.end(), qtOptions.begin(), qtOptions.end());
  argv.clear();
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  argc = static_cast<int>(words.size());
  auto app = std::make_unique<QApplication>(argc, argv.data());
  QApplication::setApplicationName("tramvel");
  if (!given("-style")) QApplication::setStyle("Fusion");
  return app;
}

}  // namespace tramvel::qt
