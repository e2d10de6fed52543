// Option groups on the Qt host: the model's tab stops and arrow keys, applied to Qt's focus.

#include "tramvel/qt/option_keys_p.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRadioButton>

#include "tramvel/qt/qt_host.h"

namespace tramvel::qt {

OptionKeys::OptionKeys(QWidget* root, std::function<Keyboard()> keyboard)
    : root_(root), keyboard_(std::move(keyboard)) {
  if (qApp) qApp->installEventFilter(this);
}

OptionKeys::~OptionKeys() {
  if (qApp) qApp->removeEventFilter(this);
}

bool OptionKeys::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::KeyPress || !root_) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || (w != root_ && !root_->isAncestorOf(w))) return false;
  auto* key = static_cast<QKeyEvent*>(e);
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const int k = key->key();
  if (k == Qt::Key_Tab || k == Qt::Key_Backtab) {
    // The stops as they are now, just before Qt moves the focus along its chain: which button
    // is checked, shown and enabled changes without telling anyone here.
    Keyboard keys = keyboard_();
    for (host::Widget* hw : keys.order) {
      if (!keys.groupOf(*hw)) continue;
      QWidget* v = qtWidget(*hw);
      if (!v) continue;
      bool stop = model::isTabStop(keys.order, *hw, keys.groupOf);
      if (stop && v->focusPolicy() == Qt::ClickFocus)
        v->setFocusPolicy(Qt::StrongFocus);
      else if (!stop && (v->focusPolicy() & Qt::TabFocus))
        v->setFocusPolicy(Qt::ClickFocus);
    }
    return false;
  }
  if (k != Qt::Key_Up && k != Qt::Key_Down && k != Qt::Key_Left && k != Qt::Key_Right) return false;
  if (!qobject_cast<QRadioButton*>(w)) return false;
  Keyboard keys = keyboard_();
  host::Widget* from = nullptr;
  for (host::Widget* hw : keys.order)
    if (qtWidget(*hw) == w) from = hw;
  if (!from) return false;
  bool back = k == Qt::Key_Up || k == Qt::Key_Left;
  // Left is onward where the text runs from right to left.
  if ((k == Qt::Key_Left || k == Qt::Key_Right) && w->layoutDirection() == Qt::RightToLeft)
    back = !back;
  host::Widget* to = model::arrowTarget(keys.order, from, back ? -1 : 1, keys.groupOf);
  QWidget* v = to ? qtWidget(*to) : nullptr;
  if (!v) return true;  // alone in its group: the key does nothing, as Qt's own
  v->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
  click(*to);
  return true;
}

}  // namespace tramvel::qt
