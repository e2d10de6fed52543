// Rendering forms to pictures.

#include "tramvel/qtapp/render.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include <QBuffer>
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
  auto fail = [&](const std::string& why) {
    host::raise(75, "Tramvel", file.string() + ": cannot write: " + why);
  };
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) fail("the picture cannot be encoded");
  // Beside the target and renamed over it, so that a failed write leaves the old file. Not
  // synced to the disk: a picture is cheap to make again, and the sync made every render
  // wait for the disk.
  std::filesystem::path temp = file;
  temp += ".tramvel-" + std::to_string(::getpid()) + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) fail(std::strerror(errno));
    out.write(bytes.constData(), bytes.size());
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      fail("the file cannot be written");
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    fail(ec.message());
  }
}

}  // namespace tramvel::qt
