#pragma once
/// The window of a running form: a fixed-size dialog that fits its wizard, as a desktop
/// toolkit's wizard is, or a window or widget that the application may make larger.

#include <QSize>

#include "tramvel/qt/qt_host.h"

class QWidget;

namespace tramvel::qt {

/// How a running form's window behaves.
struct WindowShape {
  /// False: a dialog of fixed size, neither resizable nor maximisable. True: a plain window (or
  /// a widget inside the application's own) that may grow, never below the wizard's size; the
  /// wizard keeps its place at the top left.
  bool resizable = false;
  /// The application window that the dialog belongs to: centred on it and kept above it. The
  /// dialog is centred on the screen when null. Not owned; it must outlive the form's window
  /// or take it along (Qt's parent ownership).
  QWidget* owner = nullptr;
};

/// The client size in pixels that a running form needs: its frames at their run-time size,
/// with the margins that the form has round them as designed (the space left of and above
/// the frames, and between their designed right and bottom edges and the form's). The form's
/// own size when it has no frame.
QSize runTimeClientSize(Form& form);

/// Shapes the window of a form that is about to open at run time; a form at design time, or
/// one already open, is left as it is.
void shapeRunTimeWindow(Form& form, const WindowShape& shape = {});

}  // namespace tramvel::qt
