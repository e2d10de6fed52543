// Linked into a documentation example that runs a wizard window: plays a user who types a name
// into each empty line edit on view and clicks Next (then Finish) on every step once the
// application's event loop runs, without a display.
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

namespace {

void clickNext() {
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible()) continue;
      for (auto* edit : window->findChildren<QLineEdit*>()) {
        if (edit->isVisible() && edit->isEnabled() && edit->text().isEmpty()) {
          edit->setText("ada");
          return;
        }
      }
      for (auto* button : window->findChildren<QAbstractButton*>()) {
        QString text = button->text().remove('&');
        if (button->isVisible() && button->isEnabled() &&
            (text.startsWith("Next") || text == "Finish")) {
          button->click();
          return;
        }
      }
    }
  });
  timer->start(50);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(clickNext)
