// Rendering forms to pictures.

#include "tramvel/qtapp/render.h"

#include <QSaveFile>
#include <QWidget>

#include "tramvel/host/error.h"

namespace tramvel::qt {

QImage renderForm(Form& form) {
  QWidget* w = form.window();
  if (!w) host::raise(host::errc::ClientSiteNotAvailable, "Tramvel", "The form has no window");
  w->ensurePolished();
  return w->grab().toImage();
}

void savePng(const QImage& image, const std::filesystem::path& file) {
  QSaveFile out(QString::fromStdString(file.string()));
  if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG") || !out.commit())
    host::raise(75, "Tramvel",
                file.string() + ": cannot write: " + out.errorString().toStdString());
}

}  // namespace tramvel::qt
