#pragma once
/// The Qt application for the tramvel command and other programs without one of their own.

#include <memory>

class QApplication;

namespace tramvel::qt {

/// Whether a window can be shown: a display, or a platform chosen through QT_QPA_PLATFORM.
bool displayAvailable();

/// Creates the QApplication. Without a display the offscreen platform is used when
/// offscreenWithoutDisplay is set; the style is Fusion, so that pictures look alike everywhere.
std::unique_ptr<QApplication> makeApplication(bool offscreenWithoutDisplay);

}  // namespace tramvel::qt
