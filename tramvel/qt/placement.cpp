/*
 * Puts a widget at a left-to-right position, mirrored when its parent runs right to left. The
 * unmirrored corner stays in a dynamic property, from which one shared event filter recomputes the
 * real position after a resize, direction change or reparenting. Plain left-to-right placement
 * bypasses both.
 */
#include "tramvel/qt/placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QVariant>
#include <QWidget>

namespace tramvel::qt {

namespace {

constexpr const char* kPlace = "tramvelPlace";

void apply(QWidget* w) {
  QVariant v = w->property(kPlace);
  if (!v.isValid()) return;
  QPoint p = v.toPoint();
  QWidget* parent = w->parentWidget();
  // The distance from the left becomes one from the right: in a parent 400 wide, a widget 80 wide
  // with x 10 lands at 400 - 10 - 80 = 310.
  if (parent && parent->isRightToLeft()) p.setX(parent->width() - p.x() - w->width());
  if (w->pos() != p) w->move(p);
}

// Keeps mirrored places right as parents and widgets change size or direction.
class Mirror final : public QObject {
 public:
  static Mirror& instance() {
    static auto* m = new Mirror;
    return *m;
  }
  void watch(QWidget* w) {
    w->installEventFilter(this);
    if (QWidget* parent = w->parentWidget();
        parent && !parent->property("tramvelMirrors").isValid()) {
      parent->setProperty("tramvelMirrors", true);
      parent->installEventFilter(this);
    }
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Resize:
      case QEvent::LayoutDirectionChange:
      case QEvent::ParentChange:
        if (auto* w = qobject_cast<QWidget*>(o)) {
          apply(w);
          if (e->type() != QEvent::ParentChange)
            for (QObject* c : w->children())
              if (auto* cw = qobject_cast<QWidget*>(c); cw && !cw->isWindow()) apply(cw);
          // The new parent needs the filter too, or its later resizes would leave this widget
          // behind.
          if (e->type() == QEvent::ParentChange) watch(w);
        }
        break;
      default:
        break;
    }
    return false;
  }
};

bool mirroring(QWidget* w) {
  QWidget* parent = w->parentWidget();
  return QGuiApplication::isRightToLeft() || (parent && parent->isRightToLeft());
}

}  // namespace

void placeWidget(QWidget* w, QPoint topLeft) {
  // Clearing an earlier place makes apply() return early if the filter is still installed.
  if (!mirroring(w)) {
    // Left to right, as nearly every form runs: no property, no filter, no cost.
    if (w->property(kPlace).isValid()) w->setProperty(kPlace, QVariant());
    w->move(topLeft);
    return;
  }
  w->setProperty(kPlace, topLeft);
  Mirror::instance().watch(w);
  apply(w);
}

void placeWidget(QWidget* w, const QRect& box) {
  // Size goes first because the mirrored x depends on the width.
  if (w->size() != box.size()) w->resize(box.size());
  placeWidget(w, box.topLeft());
}

}  // namespace tramvel::qt
