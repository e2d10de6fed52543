#pragma once
// Where the Qt host puts a widget in its parent. In a right-to-left parent (an Arabic or
// Hebrew user's language, or Qt's -reverse) the place is mirrored, as desktop toolkits mirror
// their dialogs: the twips that the controls hold and save stay as they are.

#include <QPoint>
#include <QRect>

class QWidget;

namespace tramvel::qt {

/// Places w with its top-left corner at topLeft in its parent's left-to-right coordinates.
void placeWidget(QWidget* w, QPoint topLeft);
/// Places and sizes w to box, given in its parent's left-to-right coordinates.
void placeWidget(QWidget* w, const QRect& box);

}  // namespace tramvel::qt
