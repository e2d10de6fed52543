// Includes QWidget through a macro; alignof needs the full type.
#define FIXTURE_WIDGET <QWidget>
#include FIXTURE_WIDGET  // planted: qt-lib

int fixtureWidgetAlign() { return static_cast<int>(alignof(QWidget)); }
