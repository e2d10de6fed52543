#include "tramvel/formfile/png_write.h"

#include <zlib.h>

#include <array>
#include <stdexcept>
#include <string_view>

namespace tramvel::formfile {

namespace {

void put32(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v >> 24));
  out.push_back(static_cast<char>(v >> 16));
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

void chunk(std::string& out, std::string_view type, std::string_view data) {
  put32(out, static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.append(type);
  out.append(data);
  auto crc = crc32(0, reinterpret_cast<const Bytef*>(out.data() + start),
                   static_cast<uInt>(data.size() + type.size()));
  put32(out, static_cast<uint32_t>(crc));
}

class Deflater {
 public:
  // zlib's fast strategy, which inserts no strings inside a long match, taking matches up to
  // the longest: user-interface pictures repeat whole runs of rows, and come out as small as
  // Qt's writer makes them at half the work of zlib's default level.
  Deflater() {
    if (deflateInit(&z_, 3) != Z_OK || deflateTune(&z_, 4, 6, 258, 32) != Z_OK)
      throw std::bad_alloc();
  }
  ~Deflater() { deflateEnd(&z_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Deflates the input, writing an IDAT chunk each time the buffer fills.
  void feed(std::string& out, std::span<const uint8_t> in, int flush) {
    z_.next_in = const_cast<Bytef*>(in.data());
    z_.avail_in = static_cast<uInt>(in.size());
    int rc;
    do {
      z_.next_out = buffer_.data() + used_;
      z_.avail_out = static_cast<uInt>(buffer_.size() - used_);
      rc = deflate(&z_, flush);
      if (rc == Z_STREAM_ERROR) throw std::runtime_error("deflate failed");
      used_ = buffer_.size() - z_.avail_out;
      if (used_ == buffer_.size() || (flush == Z_FINISH && rc == Z_STREAM_END && used_ > 0)) {
        chunk(out, "IDAT", std::string_view(reinterpret_cast<const char*>(buffer_.data()), used_));
        used_ = 0;
      }
    } while (z_.avail_in > 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  }

 private:
  z_stream z_{};
  std::array<uint8_t, 1 << 16> buffer_{};
  size_t used_ = 0;
};

}  // namespace

std::string encodePng(const PngPixels& p) {
  constexpr uint32_t kMaxSide = 0x7fffffff;
  if (p.width == 0 || p.height == 0 || p.width > kMaxSide || p.height > kMaxSide)
    throw std::invalid_argument("a PNG picture has 1 to 2^31-1 pixels a side");
  if (p.channels != 3 && p.channels != 4)
    throw std::invalid_argument("a PNG picture is written as RGB or RGBA");
  const size_t rowBytes = size_t{p.width} * p.channels;

  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  put32(header, p.width);
  put32(header, p.height);
  // 8 bits a channel, RGBA or RGB, deflate, per-row filters, no interlace.
  header += {8, static_cast<char>(p.channels == 4 ? 6 : 2), 0, 0, 0};
  chunk(out, "IHDR", header);
  if (p.dotsPerMeterX > 0 && p.dotsPerMeterY > 0) {
    std::string phys;
    put32(phys, p.dotsPerMeterX);
    put32(phys, p.dotsPerMeterY);
    phys += '\1';  // the unit is the metre
    chunk(out, "pHYs", phys);
  }
  Deflater deflater;
  static constexpr uint8_t kNoFilter = 0;
  for (uint32_t y = 0; y < p.height; ++y) {
    deflater.feed(out, std::span(&kNoFilter, 1), Z_NO_FLUSH);
    std::span<const uint8_t> row = p.row(y);
    if (row.size() != rowBytes) throw std::invalid_argument("a row of the wrong length");
    deflater.feed(out, row, Z_NO_FLUSH);
  }
  deflater.feed(out, {}, Z_FINISH);
  chunk(out, "IEND", {});
  return out;
}

}  // namespace tramvel::formfile
