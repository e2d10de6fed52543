// Rendering forms to pictures.

#include "tramvel/qtapp/render.h"

#include <QWidget>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "tramvel/formfile/file_layer.h"
#include "tramvel/formfile/png_write.h"
#include "tramvel/host/error.h"

namespace tramvel::qt {

QImage renderForm(Form& form) {
  QWidget* w = form.window();
  if (!w) host::raise(host::errc::ClientSiteNotAvailable, "Tramvel", "The form has no window");
  w->ensurePolished();
  return w->grab().toImage();
}

void savePng(const QImage& image, const std::filesystem::path& file) {
  // Our own writer: Qt's tries five filters on every row, which is most of a render's time,
  // and converting the whole picture first starts threads; each row is converted as it goes.
  const bool alpha = image.hasAlphaChannel();
  const QImage::Format native = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  QImage pixels = image;
  if (pixels.format() != native && pixels.format() != QImage::Format_ARGB32_Premultiplied)
    pixels = image.convertToFormat(native);
  const bool premultiplied = pixels.format() == QImage::Format_ARGB32_Premultiplied;
  const uint32_t channels = alpha ? 4 : 3;
  const int width = pixels.width();
  std::vector<uint8_t> row(static_cast<size_t>(std::max(0, width)) * channels);
  std::string bytes;
  try {
    if (pixels.isNull()) throw std::invalid_argument("no pixels");
    bytes = formfile::encodePng(formfile::PngPixels{
        static_cast<uint32_t>(width), static_cast<uint32_t>(pixels.height()), channels,
        [&](uint32_t y) {
          auto* in = reinterpret_cast<const QRgb*>(pixels.constScanLine(static_cast<int>(y)));
          uint8_t* out = row.data();
          if (!alpha) {
            for (int x = 0; x < width; ++x, out += 3) {
              out[0] = static_cast<uint8_t>(in[x] >> 16);
              out[1] = static_cast<uint8_t>(in[x] >> 8);
              out[2] = static_cast<uint8_t>(in[x]);
            }
          } else {
            for (int x = 0; x < width; ++x, out += 4) {
              QRgb c = premultiplied ? qUnpremultiply(in[x]) : in[x];
              out[0] = static_cast<uint8_t>(qRed(c));
              out[1] = static_cast<uint8_t>(qGreen(c));
              out[2] = static_cast<uint8_t>(qBlue(c));
              out[3] = static_cast<uint8_t>(qAlpha(c));
            }
          }
          return std::span<const uint8_t>(row);
        },
        static_cast<uint32_t>(std::max(0, pixels.dotsPerMeterX())),
        static_cast<uint32_t>(std::max(0, pixels.dotsPerMeterY()))});
  } catch (const std::exception&) {
    host::raise(75, "Tramvel", file.string() + ": cannot write: the picture cannot be encoded");
  }
  // Saved as forms are (through a symbolic link, never over a FIFO or a device, the old file
  // left when the write fails), but not synced to the disk: a picture is cheap to make again,
  // and the sync made every render wait for the disk.
  try {
    formfile::saveAtomically(formfile::systemFiles(), file, bytes, formfile::Durability::Unsynced);
  } catch (const formfile::FileError& e) {
    host::raise(75, "Tramvel", file.string() + ": cannot write: " + e.what());
  }
}

}  // namespace tramvel::qt
