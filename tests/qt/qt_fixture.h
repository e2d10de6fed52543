#pragma once
// What the Qt host's tests share: a picture made from a QImage, and a fixture that gives each
// test a host at 96 DPI and tears its form down with the widgets Qt still holds.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

#include "tramvel/qt/qt_host.h"

namespace tramvel::test {

/// The image as PNG file bytes.
inline std::vector<uint8_t> pngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return {bytes.begin(), bytes.end()};
}

/// The image as a host picture in PNG.
inline std::shared_ptr<host::Picture> pngPicture(const QImage& image) {
  return host::Picture::make(host::PictureFormat::Png, pngBytes(image), image.width(),
                             image.height());
}

class QtForm : public ::testing::Test {
 protected:
  void SetUp() override {
    host = qt::Host::create();
    host->setTwipsPerPixel(15);
  }
  void TearDown() override {
    form.reset();
    qt::flushDeletes();
  }

  std::shared_ptr<qt::Host> host;
  std::shared_ptr<qt::Form> form;
};

}  // namespace tramvel::test
