// A form that waits for a step's check: the window takes no input but Cancel, shows that it
// is busy, and drops what was pressed meanwhile instead of delivering it afterwards.

#include "tramvel/qt/waiting_p.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include "tramvel/qt/accessibility_p.h"
#include "tramvel/qt/qt_host.h"
#include "tramvel/qt/views_p.h"

namespace tramvel::qt {

namespace {

// Every input event's time, read before anything handles it: the time of the click that
// starts a Validate is the last one seen when it starts.
class InputClock final : public QObject {
 public:
  static InputClock& instance() {
    static InputClock* clock = [] {
      auto* c = new InputClock(QCoreApplication::instance());
      QCoreApplication::instance()->installEventFilter(c);
      return c;
    }();
    return *clock;
  }
  unsigned long last = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->isInputEvent()) {
      auto stamp = static_cast<QInputEvent*>(e)->timestamp();
      if (stamp > last) last = stamp;
    }
    return false;
  }

 private:
  using QObject::QObject;
};

bool isUserInput(const QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      return true;
    default:
      return false;
  }
}

// A Validate quicker than a keypress cannot have held any back.
constexpr auto kSlowValidate = std::chrono::milliseconds(50);
// The indicator waits so that a quick check does not flicker.
constexpr int kIndicatorDelayMs = 400;

}  // namespace

Waiting::Waiting(Form& form) : form_(form) {
  if (QCoreApplication::instance()) InputClock::instance();
}

Waiting::~Waiting() {
  if (held_) release();
}

void Waiting::validateStarting() {
  if (validating_++ > 0) return;
  startStamp_ = InputClock::instance().last;
  started_ = std::chrono::steady_clock::now();
  if (!held_) hold();
}

void Waiting::validateEnded() {
  if (validating_ == 0 || --validating_ > 0) return;
  auto took = std::chrono::steady_clock::now() - started_;
  if (took >= kSlowValidate && startStamp_ != 0) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
    dropUntil_ = startStamp_ + static_cast<unsigned long>(ms);
  }
  if (!pending_)
    release();
  else
    QGuiApplication::changeOverrideCursor(Qt::BusyCursor);
  // What was pressed meanwhile waits in the queue; the filter stays until it has gone by.
  if (dropUntil_ > 0 && !held_) qApp->installEventFilter(this);
}

void Waiting::pendingBegan() {
  pending_ = true;
  if (!held_) hold();
  if (!delay_) {
    delay_ = new QTimer(this);
    delay_->setSingleShot(true);
    connect(delay_, &QTimer::timeout, this, [this] { showIndicator(); });
  }
  delay_->start(kIndicatorDelayMs);
}

void Waiting::pendingEnded(model::Form::CheckOutcome outcome) {
  pending_ = false;
  if (delay_) delay_->stop();
  delete indicator_.data();
  if (validating_ == 0) release();
  const char* said = outcome == model::Form::CheckOutcome::Passed   ? "The check passed."
                     : outcome == model::Form::CheckOutcome::Failed ? "The check did not pass."
                                                                    : "The check was cancelled.";
  announce(form_, said);
}

void Waiting::hold() {
  held_ = true;
  qApp->installEventFilter(this);
  QGuiApplication::setOverrideCursor(pending_ ? Qt::BusyCursor : Qt::WaitCursor);
  // Back and Next look as they act: off. Their settings stay as the frame made them, and the
  // focus stays where it was (setEnabled would move it on and not bring it back).
  for (const auto& e : form_.entries()) {
    if (e->TypeName() != "WizardControl") continue;
    auto site = form_.site(e->Name());
    if (!site) continue;
    for (const char* name : {"cmdBack", "cmdNext"})
      if (auto w = site->widgets().find(name))
        if (QWidget* v = qtWidget(*w); v && v->isEnabled()) {
          v->setAttribute(Qt::WA_Disabled, true);
          disabled_.push_back({v, w});
          // A Validate that holds the thread up paints nothing until it returns.
          if (validating_ > 0 && v->isVisible())
            v->repaint();
          else
            v->update();
        }
  }
}

void Waiting::release() {
  held_ = false;
  if (dropUntil_ == 0) qApp->removeEventFilter(this);
  QGuiApplication::restoreOverrideCursor();
  // As the frame has them now: a handler may have changed them meanwhile.
  for (const auto& [v, w] : disabled_) {
    auto* b = dynamic_cast<host::CommandButton*>(w.lock().get());
    if (!v || !b) continue;
    v->setAttribute(Qt::WA_Disabled, false);
    v->setEnabled(host::isTrue(b->Enabled()));
    v->update();
  }
  disabled_.clear();
}

bool Waiting::isCancel(QObject* o) const {
  auto* b = qobject_cast<QPushButton*>(o);
  return b && b->property(kCancelProperty).toBool() && form_.window() &&
         form_.window()->isAncestorOf(b);
}

void Waiting::showIndicator() {
  if (!pending_ || indicator_) return;
  // On the step that shows: the pane whose surface is on view.
  QWidget* step = nullptr;
  for (const auto& e : form_.entries())
    if (e->TypeName() == "WizardPane")
      if (auto site = form_.site(e->Name());
          site && site->surface().widget() && site->surface().widget()->isVisible())
        step = site->surface().client();
  if (!step) step = form_.window();
  if (!step) return;
  auto* bar = new QProgressBar(step);
  bar->setObjectName("tramvelChecking");
  bar->setRange(0, 0);  // no end known: Qt draws it busy
  bar->setTextVisible(false);
  bar->setAccessibleName("Checking");
  int h = std::max(6, step->fontMetrics().height() / 2);
  bar->setGeometry(0, step->height() - h, step->width(), h);
  bar->show();
  indicator_ = bar;
  announce(form_, "Checking. Please wait.");
}

bool Waiting::eventFilter(QObject* watched, QEvent* e) {
  if (!isUserInput(e)) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  QWidget* window = form_.window();
  bool ours = window && (watched == static_cast<QObject*>(window->windowHandle()) ||
                         (w && (w == window || window->isAncestorOf(w))));
  if (!ours) return false;
  bool cancel = isCancel(watched);
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
    auto key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Escape) cancel = true;
  }
  if (dropUntil_ > 0 && !held_) {
    auto stamp = static_cast<QInputEvent*>(e)->timestamp();
    // Cancel pressed meanwhile is the one input the wizard took: it is delivered.
    if (stamp != 0 && stamp <= dropUntil_) return !cancel;
    // The first input pressed after the Validate ended: the queue has gone by.
    dropUntil_ = 0;
    qApp->removeEventFilter(this);
    return false;
  }
  if (!held_) return false;
  // A Validate that runs an event loop of its own: Cancel goes through, nothing else.
  if (!pending_) return !cancel;
  // While a check is pending only Cancel acts, and it cancels the check.
  if (e->type() == QEvent::KeyPress) {
    auto key = static_cast<QKeyEvent*>(e)->key();
    if (key != Qt::Key_Escape && key != Qt::Key_Space && key != Qt::Key_Return &&
        key != Qt::Key_Enter)
      cancel = false;
  } else if (e->type() != QEvent::MouseButtonRelease && e->type() != QEvent::Shortcut) {
    cancel = false;
  }
  if (cancel) QTimer::singleShot(0, this, [this] { form_.cancelPendingCheck(); });
  return true;
}

}  // namespace tramvel::qt
