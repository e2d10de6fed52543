// The window of a running form, sized from its frames before it first shows.

#include "tramvel/qtapp/window.h"

#include <algorithm>
#include <limits>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "tramvel/frame/wizard_control.h"

namespace tramvel::qt {

// Works out how large a running form's window must be and applies that before the form opens.
// Frames are measured twice, at their designed size and at the wizard's run-time size, so that the
// designed margins can be carried over to the run-time extent. shapeRunTimeWindow then sets the
// size limits, the window flags and a centred position.
QSize runTimeClientSize(Form& form) {
  const float perUnit = form.TwipsPerUnit();
  const float formWidth = form.FormWidth() * perUnit, formHeight = form.FormHeight() * perUnit;
  constexpr float kNone = std::numeric_limits<float>::max();
  float left = kNone, top = kNone, right = 0, bottom = 0, runRight = 0, runBottom = 0;
  for (const auto& e : form.Controls()) {
    if (!dynamic_cast<WizardControl*>(e->Object().get())) continue;
    const float l = e->Left() * perUnit, t = e->Top() * perUnit;
    left = std::min(left, l);
    top = std::min(top, t);
    right = std::max(right, l + e->Width() * perUnit);
    bottom = std::max(bottom, t + e->Height() * perUnit);
    runRight = std::max(runRight, l + WizardControl::kRunTimeWidth);
    runBottom = std::max(runBottom, t + WizardControl::kRunTimeHeight);
  }
  const Host& h = form.host();
  // Still kNone means that the loop met no WizardControl.
  if (left == kNone) return {h.toPixels(formWidth), h.toPixels(formHeight)};
  // With a form 6000 wide and a frame at 300 that is 5000 wide, right is 5300 and the margin 700;
  // a frame reaching past the form's edge gives 0.
  const float marginRight = std::max(0.0f, formWidth - right);
  const float marginBottom = std::max(0.0f, formHeight - bottom);
  return {h.toPixels(runRight + marginRight), h.toPixels(runBottom + marginBottom)};
}

void shapeRunTimeWindow(Form& form, const WindowShape& shape) {
  QWidget* w = form.window();
  if (!w || !form.UserMode() || form.isOpen()) return;
  const QSize size = runTimeClientSize(form);
  if (!w->isWindow()) {
    // A widget inside the application's own window: its layout keeps the wizard whole.
    if (shape.resizable)
      w->setMinimumSize(size);
    else
      w->setFixedSize(size);
    return;
  }
  if (shape.resizable) {
    w->setWindowFlags(Qt::Window);
    w->setMinimumSize(size);
    w->resize(size);
  } else {
    // A dialog of one size: the window manager offers neither resizing nor maximising.
    const Qt::WindowFlags dialog = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowCloseButtonHint;
    if (shape.owner)
      w->setParent(shape.owner->window(), dialog);
    else
      w->setWindowFlags(dialog);
    w->setFixedSize(size);
  }
  QRect area;
  if (shape.owner)
    area = shape.owner->window()->frameGeometry();
  else if (QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen())
    area = s->availableGeometry();
  // Without an owner or a screen, area stays invalid and the window is not moved.
  if (area.isValid()) w->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

}  // namespace tramvel::qt
