// Rendering forms to pictures.

#include "tramvel/qtapp/render.h"

#include <QBuffer>
#include <QWidget>

#include "tramvel/formfile/file_layer.h"
#include "tramvel/host/error.h"

namespace tramvel::qt {

QImage renderForm(Form& form) {
  QWidget* w = form.window();
  if (!w) host::raise(host::errc::ClientSiteNotAvailable, "Tramvel", "The form has no window");
  w->ensurePolished();
  return w->grab().toImage();
}

void savePng(const QImage& image, const std::filesystem::path& file) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
    host::raise(75, "Tramvel", file.string() + ": cannot write: the picture cannot be encoded");
  // Saved as forms are (through a symbolic link, never over a FIFO or a device, the old file
  // left when the write fails), but not synced to the disk: a picture is cheap to make again,
  // and the sync made every render wait for the disk.
  try {
    formfile::saveAtomically(formfile::systemFiles(), file,
                             std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                             formfile::Durability::Unsynced);
  } catch (const formfile::FileError& e) {
    host::raise(75, "Tramvel", file.string() + ": cannot write: " + e.what());
  }
}

}  // namespace tramvel::qt
