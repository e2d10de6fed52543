#pragma once
/// The Qt application for the tramvel command and other programs without one of their own.

#include <memory>
#include <span>
#include <string>

class QApplication;

namespace tramvel::qt {

/// Whether a window can be shown: a display, or a platform chosen through QT_QPA_PLATFORM or
/// a -platform option.
bool displayAvailable(std::span<const std::string> qtOptions = {});

/// Creates the QApplication with Qt's standard options (qtOptions: "-style", "fusion", ...).
/// Without a display the offscreen platform is used when offscreenWithoutDisplay is set and
/// no -platform is given; the style is Fusion unless -style says otherwise, so that pictures
/// look alike everywhere. A session without a runtime folder gets the one Qt would choose,
/// made quietly.
std::unique_ptr<QApplication> makeApplication(bool offscreenWithoutDisplay,
                                              std::span<const std::string> qtOptions = {});

}  // namespace tramvel::qt
