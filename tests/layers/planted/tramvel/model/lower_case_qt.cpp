#include <qwidget.h>  // planted: qt-lib

int fixtureWidgetSize() { return static_cast<int>(sizeof(QWidget)); }
