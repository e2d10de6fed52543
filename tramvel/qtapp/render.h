#pragma once
/// Pictures of forms: what the window shows, without a display.

#include <filesystem>

#include <QImage>

#include "tramvel/qt/qt_host.h"

namespace tramvel::qt {

/// The form's window as drawn now, at the screen's device pixel ratio.
QImage renderForm(Form& form);

/// Writes the picture as PNG, atomically: a failed write leaves an old file as it was.
/// Fails with a host::Error saying why.
void savePng(const QImage& image, const std::filesystem::path& file);

}  // namespace tramvel::qt
