// Decoders that read a picture to its last pixel and keep none: PNG (zlib), BMP, GIF (LZW),
// JPEG (libjpeg) and ICO (its PNG or DIB entries).

#include "tramvel/formfile/picture_decode_p.h"

#include <zlib.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <set>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "tramvel/base/picture_header.h"
#include "tramvel/base/shared_library.h"

namespace tramvel::formfile {

namespace {

using Bytes = std::span<const uint8_t>;
using Why = std::optional<std::string>;

// None of these four readers checks its range, so the caller must first prove that the 2 or 4
// bytes from at lie inside d. Values are built byte by byte, so the machine's byte order does not
// matter: the bytes 0x12 0x34 give 0x1234 from be16 and 0x3412 from le16.
uint32_t be16(Bytes d, size_t at) { return uint32_t(d[at]) << 8 | d[at + 1]; }
uint32_t be32(Bytes d, size_t at) { return be16(d, at) << 16 | be16(d, at + 2); }
uint32_t le16(Bytes d, size_t at) { return uint32_t(d[at + 1]) << 8 | d[at]; }
uint32_t le32(Bytes d, size_t at) { return le16(d, at + 2) << 16 | le16(d, at); }

constexpr std::array<uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// ---- PNG ------------------------------------------------------------------------------------

// The rows of the filtered image data: each a filter byte and rowBytes bytes, pass by pass.
struct Rows {
  std::vector<std::pair<uint64_t, uint64_t>> passes;  // (rowBytes, rows), empty passes left out
  // One filter byte precedes the pixels of each row: 3 x 2 pixels of 24 bits are one pass of (9,
  // 2), so (9 + 1) * 2 = 20 bytes. PngData expects exactly this much decompressed data.
  uint64_t total() const {
    uint64_t t = 0;
    for (auto [bytes, rows] : passes) t += (bytes + 1) * rows;
    return t;
  }
};

Rows pngRows(uint64_t w, uint64_t h, uint64_t bitsPerPixel, bool interlaced) {
  Rows r;
  auto add = [&](uint64_t pw, uint64_t ph) {
    // A row ends on a whole byte: 5 pixels of 1 bit take (5 + 7) / 8 = 1 byte. A pass without
    // columns or rows puts nothing in the stream, not even filter bytes, so an entry for it would
    // throw off the positions of all later rows.
    if (pw && ph) r.passes.emplace_back((pw * bitsPerPixel + 7) / 8, ph);
  };
  if (!interlaced) {
    add(w, h);
    return r;
  }
  // Each pass is {first column, first row, column step, row step}, in the order in which the
  // stream holds them.
  constexpr int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  for (const auto& p : kPass) {
    // Counts the positions start, start + step, ... below size. Size 5, start 0, step 4 gives (5 +
    // 3) / 4 = 2, for columns 0 and 4. The comparison gives 0 for size 1 and start 4, where the
    // unsigned subtraction would wrap.
    auto count = [](uint64_t size, uint64_t start, uint64_t step) {
      return size > start ? (size - start + step - 1) / step : 0;
    };
    add(count(w, p[0], p[2]), count(h, p[1], p[3]));
  }
  return r;
}

// Inflates all IDAT chunks as one zlib stream through a fixed 64 KiB buffer that each round
// overwrites; only byte counts and the place of the next filter byte carry over. Call feed for
// each chunk in file order, then finish. The first fault stays in failed_ and is what later calls
// report.
class PngData {
 public:
  explicit PngData(Rows rows) : rows_(std::move(rows)), expected_(rows_.total()) {
    if (inflateInit(&z_) != Z_OK) failed_ = "zlib cannot start";
    nextRow_ = 0;
  }
  ~PngData() { inflateEnd(&z_); }
  // zlib's internal state points back at z_, so a copied object would hand inflate a stream that
  // its state does not belong to. png() therefore constructs the object in place.
  PngData(const PngData&) = delete;
  PngData& operator=(const PngData&) = delete;

  // Feeds one IDAT chunk; false once the data is known to be bad.
  bool feed(Bytes chunk) {
    if (failed_) return false;
    z_.next_in = const_cast<Bytef*>(chunk.data());
    z_.avail_in = static_cast<uInt>(chunk.size());
    while (z_.avail_in > 0 && !ended_) {
      z_.next_out = buffer_.data();
      z_.avail_out = static_cast<uInt>(buffer_.size());
      int rc = inflate(&z_, Z_NO_FLUSH);
      // What came out before a fault is checked first: its fault is the nearer reason.
      size_t produced = buffer_.size() - z_.avail_out;
      if (!rows(produced)) return false;
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
        failed_ = "the image data does not decompress";
        return false;
      }
      if (rc == Z_STREAM_END) ended_ = true;
      // Z_BUF_ERROR means only that no progress was possible, which is no fault while more chunks
      // may follow. Leaving here keeps a stalled call from repeating for ever.
      if (rc == Z_BUF_ERROR && produced == 0) break;
    }
    // A later chunk that still holds bytes is refused here too: once ended_ is set the loop above
    // no longer runs and avail_in stays as it was.
    if (ended_ && z_.avail_in > 0) {
      failed_ = "data follows the end of the compressed image data";
      return false;
    }
    return true;
  }

  // Both the stream's own end and the full byte count are needed. Data that fills every row but
  // lacks the closing zlib checksum never sets ended_, and counts as cut short.
  Why finish() {
    if (failed_) return failed_;
    // Output may still wait in zlib's window when the input ended exactly.
    while (!ended_) {
      z_.next_in = nullptr;
      z_.avail_in = 0;
      z_.next_out = buffer_.data();
      z_.avail_out = static_cast<uInt>(buffer_.size());
      int rc = inflate(&z_, Z_NO_FLUSH);
      size_t produced = buffer_.size() - z_.avail_out;
      if (!rows(produced)) return failed_;
      if (rc == Z_STREAM_END) ended_ = true;
      // Without new input, a round that yields nothing would be followed only by more of the same.
      if (produced == 0) break;
    }
    if (!ended_ || seen_ < expected_)
      return "the image data is cut short (" + std::to_string(seen_) + " of " +
             std::to_string(expected_) + " bytes)";
    return std::nullopt;
  }
  const Why& failure() const { return failed_; }

 private:
  // Checks each row's filter type in the bytes just produced.
  bool rows(size_t produced) {
    // Positions count from the start of the whole decompressed stream, and base is the position of
    // buffer_[0]. With 3-byte rows the filter bytes lie at 0, 4, 8: a first buffer of 6 bytes
    // checks 0 and 4, and the next one, with base 6, finds its first at index 8 - 6 = 2.
    uint64_t base = seen_;
    seen_ += produced;
    // Refusing at the first surplus stops a small file that inflates to far more than its header
    // promises from being inflated to its end.
    if (seen_ > expected_) {
      failed_ =
          "the image data holds more than the image's " + std::to_string(expected_) + " bytes";
      return false;
    }
    while (nextRow_ < seen_ && pass_ < rows_.passes.size()) {
      // PNG defines the filter types 0 to 4.
      if (buffer_[nextRow_ - base] > 4) {
        failed_ = "a row has an unknown filter type";
        return false;
      }
      // The row's pixels are stepped over unread. nextRow_ may land beyond this buffer and then
      // waits for a later one; at the end of a pass the row length changes to that of the next.
      nextRow_ += rows_.passes[pass_].first + 1;
      if (++row_ == rows_.passes[pass_].second) ++pass_, row_ = 0;
    }
    return true;
  }

  Rows rows_;
  uint64_t expected_, seen_ = 0, nextRow_ = 0, row_ = 0;
  size_t pass_ = 0;
  z_stream z_{};
  std::array<Bytef, 1 << 16> buffer_{};
  bool ended_ = false;
  Why failed_;
};

// Walks the chunks in file order and returns at IEND, so bytes behind it are not looked at.
Why png(Bytes d) {
  if (d.size() < 8 || !std::equal(kPngSignature.begin(), kPngSignature.end(), d.begin()))
    return "no png signature";
  size_t at = 8;
  std::optional<PngData> data;
  bool palette = false, idatSeen = false, idatOver = false;
  uint32_t colourType = 0;
  while (true) {
    // The smallest chunk has 12 bytes: 4 of length, 4 of type and 4 of checksum.
    if (at + 12 > d.size()) return "cut short before its IEND chunk";
    uint32_t length = be32(d, at);
    if (length > 0x7FFFFFFFu || at + 12 + uint64_t{length} > d.size())
      return "cut short in a chunk";
    // The checksum covers the type and the body but not the length, hence one span over both.
    Bytes typed = d.subspan(at + 4, 4 + size_t{length});
    std::string type(typed.begin(), typed.begin() + 4);
    Bytes body = typed.subspan(4);
    // An ancillary chunk (lower-case first letter) with a wrong checksum is dropped, as PNG
    // decoders do; a critical one spoils the image.
    bool critical = type[0] >= 'A' && type[0] <= 'Z';
    if (crc32(0, typed.data(), static_cast<uInt>(typed.size())) != be32(d, at + 8 + length)) {
      if (critical) return "the " + type + " chunk has a wrong checksum";
      at += 12 + size_t{length};
      continue;
    }
    at += 12 + size_t{length};
    // Only the IHDR branch fills data, so the IDAT and IEND branches can dereference it without a
    // test of their own.
    if (!data && type != "IHDR") return "no IHDR chunk first";
    if (type == "IHDR") {
      // The length test must come before body is read, since the fields below reach up to index
      // 12.
      if (data || length != 13) return "a wrong IHDR chunk";
      uint32_t w = be32(body, 0), h = be32(body, 4), depth = body[8];
      colourType = body[9];
      int channels = 0;
      bool depthOk = false;
      // The colour type fixes the samples per pixel and which depths are allowed. Type 6 at depth
      // 16 gives 4 * 16 = 64 bits a pixel; type 3 is a single palette index of at most 8 bits.
      switch (colourType) {
        case 0:
          channels = 1,
          depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
          break;
        case 2:
          channels = 3, depthOk = depth == 8 || depth == 16;
          break;
        case 3:
          channels = 1, depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8;
          break;
        case 4:
          channels = 2, depthOk = depth == 8 || depth == 16;
          break;
        case 6:
          channels = 4, depthOk = depth == 8 || depth == 16;
          break;
        default:
          return "an unknown colour type " + std::to_string(colourType);
      }
      if (!depthOk)
        return "bit depth " + std::to_string(depth) + " with colour type " +
               std::to_string(colourType);
      if (body[10] != 0 || body[11] != 0 || body[12] > 1)
        return "an unknown compression, filter or interlace method";
      if (w == 0 || h == 0) return "no pixels";
      data.emplace(pngRows(w, h, uint64_t(channels) * depth, body[12] == 1));
      if (data->failure()) return data->failure();
    } else if (type == "PLTE") {
      palette = true;
    } else if (type == "IDAT") {
      if (idatOver) return "its IDAT chunks are not consecutive";
      if (colourType == 3 && !palette) return "an indexed image without a palette";
      idatSeen = true;
      if (!data->feed(body)) return data->failure();
    } else if (type == "IEND") {
      if (!idatSeen) return "no image data";
      return data->finish();
    } else if (idatSeen) {
      // Closes the run of IDAT chunks, which together form one stream: an IDAT chunk after this
      // point is refused.
      idatOver = true;
    }
  }
}

// ---- BMP ------------------------------------------------------------------------------------

// A run-length encoded bitmap read to its end-of-bitmap mark.
Why bmpRle(Bytes d, size_t at, int64_t w, int64_t h, bool four) {
  // Only the drawing position is tracked. Each round consumes at least two bytes, so the walk ends
  // with the data at the latest.
  int64_t x = 0, y = 0;
  while (true) {
    if (at + 2 > d.size()) return "the pixel data is cut short";
    uint8_t count = d[at], code = d[at + 1];
    at += 2;
    if (count > 0) {
      x += count;
    } else if (code == 0) {
      x = 0, ++y;
    } else if (code == 1) {
      return std::nullopt;
    } else if (code == 2) {
      // A delta: two more bytes move the position right and down without drawing.
      if (at + 2 > d.size()) return "the pixel data is cut short";
      x += d[at], y += d[at + 1];
      at += 2;
    } else {
      // Codes from 3 up announce that many literal pixels, padded to an even number of bytes. Code
      // 5 takes 3 bytes padded to 4 in the 4-bit form, and 5 padded to 6 in the 8-bit form.
      size_t bytes = four ? (code + 1u) / 2 : code;
      at += (bytes + 1) & ~size_t{1};
      if (at > d.size()) return "the pixel data is cut short";
      x += code;
    }
    // Row h is allowed only at column 0, where an end-of-line mark after the last row leaves the
    // position. A row may be overrun by up to 255 pixels, the longest single run.
    if (y > h || (y == h && x > 0) || x > w + 255) return "the pixel data runs outside the image";
  }
}

Why bmp(Bytes d) {
  if (d.size() < 26 || d[0] != 'B' || d[1] != 'M') return "no bmp signature";
  // The 26 bytes tested above are the 14 of the file header and the 12 of the smallest info
  // header, which covers every read up to the end of the next branch. A longer header has its own
  // size tested before its fields are read.
  uint32_t offset = le32(d, 10), dib = le32(d, 14);
  int64_t w, h;
  uint32_t planes, bpp, compression = 0, colours = 0;
  size_t masks = 0, entry = 4;
  if (dib == 12) {
    w = le16(d, 18), h = le16(d, 20), planes = le16(d, 22), bpp = le16(d, 24);
    entry = 3;
  } else {
    if (dib < 40 || 14 + uint64_t{dib} > d.size()) return "the header is cut short";
    w = static_cast<int32_t>(le32(d, 18));
    h = static_cast<int32_t>(le32(d, 22));
    planes = le16(d, 26), bpp = le16(d, 28), compression = le32(d, 30), colours = le32(d, 46);
    if (dib == 40 && (compression == 3 || compression == 6)) masks = compression == 3 ? 12 : 16;
  }
  bool topDown = h < 0;
  // A negative height marks rows stored from the top down. Held in 64 bits, even -2147483648 can
  // be negated.
  if (topDown) h = -h;
  if (w <= 0 || h <= 0) return "no pixels";
  if (planes != 1) return "planes other than one";
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return std::to_string(bpp) + " bits a pixel";
  bool rle8 = compression == 1, rle4 = compression == 2;
  if (compression == 4 || compression == 5) return "jpeg or png data inside a bmp";
  if (compression > 6) return "an unknown compression";
  if ((compression == 3 || compression == 6) && bpp != 16 && bpp != 32)
    return "bit fields with " + std::to_string(bpp) + " bits a pixel";
  if ((rle8 && bpp != 8) || (rle4 && bpp != 4) || ((rle8 || rle4) && topDown))
    return "a compression that does not fit its bits a pixel";
  if (bpp <= 8) {
    // A colour count of zero stands for the full palette: at 4 bits that is 16 entries, or 64
    // bytes at 4 bytes each.
    uint64_t count = colours ? colours : uint64_t{1} << bpp;
    if (count > 256) return "a palette of more than 256 colours";
    if (14 + uint64_t{dib} + masks + count * entry > d.size()) return "the palette is cut short";
  }
  // This also keeps d.size() - offset in the message below from wrapping.
  if (offset >= d.size()) return "the pixel data is missing";
  if (rle8 || rle4) return bmpRle(d, offset, w, h, rle4);
  // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32 * 4 = 12
  // bytes. As neither side exceeds 2^31, the product plus offset still fits 64 bits.
  uint64_t stride = (uint64_t(w) * bpp + 31) / 32 * 4;
  if (offset + stride * uint64_t(h) > d.size())
    return "the pixel data is cut short (" + std::to_string(d.size() - offset) + " of " +
           std::to_string(stride * uint64_t(h)) + " bytes)";
  return std::nullopt;
}

// ---- GIF ------------------------------------------------------------------------------------

// Decodes an image's LZW codes, counting the pixels they give.
Why gifPixels(const std::vector<uint8_t>& lzw, int minCode, uint64_t pixels) {
  // The value comes from the file and serves as a shift count and table size. At 11 the first
  // codes are already 12 bits wide, the widest GIF has, and clear + 2 still lies inside length.
  if (minCode < 1 || minCode > 11) return "an LZW code size of " + std::to_string(minCode);
  const uint32_t clear = 1u << minCode, end = clear + 1;
  // Only the length of each code's string is kept, since a new string is the previous one plus one
  // pixel. With minCode 2, clear is 4, end is 5, next is 6 and codes have 3 bits; the codes 0, 6,
  // 7 then give 1, 2 and 3 pixels, and next reaching 8 widens the codes to 4 bits.
  std::array<uint16_t, 4096> length{};
  uint32_t next = clear + 2, size = minCode + 1;
  int64_t prev = -1;
  uint64_t got = 0, bits = 0, acc = 0;
  size_t at = 0;
  for (uint32_t c = 0; c < clear; ++c) length[c] = 1;
  while (got < pixels) {
    while (bits < size) {
      if (at == lzw.size()) return "the image data is cut short";
      // Codes are packed from the low bit up and may span bytes, so new bytes go above the bits
      // still waiting.
      acc |= uint64_t(lzw[at++]) << bits;
      bits += 8;
    }
    uint32_t code = static_cast<uint32_t>(acc & ((1u << size) - 1));
    acc >>= size;
    bits -= size;
    if (code == clear) {
      // Setting prev to -1 makes the next code a plain one-pixel code that adds no table entry, as
      // there is no string before it to extend.
      next = clear + 2, size = minCode + 1, prev = -1;
      continue;
    }
    if (code == end) break;
    if (prev < 0) {
      if (code >= clear) return "the image data holds a wrong code";
      got += 1;
    } else {
      // A code equal to next names the entry that this same step adds: the previous string plus
      // its own first pixel. Its length must come from prev, because length[next] is written only
      // further down.
      uint32_t len;
      if (code < next)
        len = length[code];
      else if (code == next)
        len = length[static_cast<size_t>(prev)] + 1u;
      else
        return "the image data holds a wrong code";
      got += len;
      // A full table stays as it is, with 12-bit codes, until a clear code arrives.
      if (next < 4096) {
        length[next] = static_cast<uint16_t>(length[static_cast<size_t>(prev)] + 1u);
        ++next;
        if (next == (1u << size) && size < 12) ++size;
      }
    }
    prev = code;
  }
  if (got < pixels)
    return "the image data ends after " + std::to_string(got) + " of " + std::to_string(pixels) +
           " pixels";
  return std::nullopt;
}

// Walks the blocks up to the trailer and decodes the pixels of each image, so a bad later frame
// refuses the whole file.
Why gif(Bytes d) {
  if (d.size() < 13) return "the header is cut short";
  size_t at = 13;
  // Bit 0x80 announces a global colour table of 2 << n entries of 3 bytes: n = 7 gives 256
  // entries, 768 bytes. This may move at past the end, which the test at the top of the block loop
  // catches.
  if (d[10] & 0x80) at += 3 * (size_t{2} << (d[10] & 7));
  int images = 0;
  // Reads length-prefixed pieces up to the zero-length one and leaves at just behind it, or gives
  // false when d ends first. With a null into the bytes are skipped.
  auto subBlocks = [&](std::vector<uint8_t>* into) -> bool {
    while (true) {
      if (at >= d.size()) return false;
      size_t n = d[at++];
      if (n == 0) return true;
      if (at + n > d.size()) return false;
      if (into) into->insert(into->end(), d.begin() + at, d.begin() + at + n);
      at += n;
    }
  };
  while (true) {
    if (at >= d.size())
      return images ? "cut short before its trailer" : "cut short before an image";
    uint8_t block = d[at++];
    if (block == 0x3B) {
      if (!images) return "no image";
      return std::nullopt;
    }
    if (block == 0x21) {
      if (at >= d.size() || (++at, !subBlocks(nullptr))) return "an extension is cut short";
    } else if (block == 0x2C) {
      if (at + 9 > d.size()) return "an image descriptor is cut short";
      uint64_t iw = le16(d, at + 4), ih = le16(d, at + 6);
      uint8_t flags = d[at + 8];
      at += 9;
      if (flags & 0x80) at += 3 * (size_t{2} << (flags & 7));
      if (at >= d.size()) return "an image is cut short";
      int minCode = d[at++];
      // The pieces are joined before decoding, because a code may begin in one and end in the
      // next.
      std::vector<uint8_t> lzw;
      if (!subBlocks(&lzw)) return "the image data is cut short";
      if (auto why = gifPixels(lzw, minCode, iw * ih)) return why;
      ++images;
    } else {
      return "an unknown block";
    }
  }
}

// ---- JPEG -----------------------------------------------------------------------------------

struct JpegErrors {
  // Must stay the first member: cinfo->err points at mgr, and jpegFail casts that pointer back to
  // the whole JpegErrors.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFail(j_common_ptr cinfo) {
  // libjpeg does not expect its error_exit handler to return, so control leaves by longjmp, after
  // the message has been copied out of cinfo.
  auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->message);
  std::longjmp(e->jump, 1);
}

// A warning means corrupt data that the library would paint over (gray for a cut-short scan).
void jpegMessage(j_common_ptr cinfo, int level) {
  // Levels from 0 up are trace messages and are dropped.
  if (level < 0) jpegFail(cinfo);
}

// libjpeg is opened when a form first holds a JPEG picture.
struct JpegApi {
  decltype(&jpeg_std_error) stdError;
  decltype(&jpeg_CreateDecompress) createDecompress;
  decltype(&jpeg_destroy_decompress) destroyDecompress;
  decltype(&jpeg_mem_src) memSrc;
  decltype(&jpeg_read_header) readHeader;
  decltype(&jpeg_start_decompress) startDecompress;
  decltype(&jpeg_read_scanlines) readScanlines;
  decltype(&jpeg_finish_decompress) finishDecompress;
};

// The functions are looked up once per process and the outcome is kept, a failure included. On
// null, why holds the reason.
const JpegApi* jpegApi(std::string& why) {
  static base::SharedLibrary library({TRAMVEL_JPEG_LIBRARY, TRAMVEL_JPEG_LINK_LIBRARY});
  static const std::optional<JpegApi> api = []() -> std::optional<JpegApi> {
    JpegApi a{};
    bool all = (a.stdError = TRAMVEL_LIBRARY_FUNCTION(library, jpeg_std_error)) &&
               (a.createDecompress = TRAMVEL_LIBRARY_FUNCTION(library, jpeg_CreateDecompress)) &&
               (a.destroyDecompress = TRAMVEL_LIBRARY_FUNCTION(library, jpeg_destroy_decompress)) &&
               (a.memSrc = TRAMVEL_LIBRARY_FUNCTION(library, jpeg_mem_src)) &&
               (a.readHeader = TRAMVEL_LIBRARY_FUNCTION(library, jpeg_read_header)) &&
               (a.startDecompress = TRAMVEL_LIBRARY_FUNCTION(library, jpeg_start_decompress)) &&
               (a.readScanlines = TRAMVEL_LIBRARY_FUNCTION(library, jpeg_read_scanlines)) &&
               (a.finishDecompress = TRAMVEL_LIBRARY_FUNCTION(library, jpeg_finish_decompress));
    if (!all) return std::nullopt;
    return a;
  }();
  if (!api) why = "JPEG pictures need libjpeg: " + library.error();
  return api ? &*api : nullptr;
}

// Only plain data lives here: longjmp skips destructors.
bool jpegDecodes(const JpegApi& api, Bytes d, char* why) {
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  // The error handlers must be in place before createDecompress, which already reports its own
  // failures through cinfo.err.
  cinfo.err = api.stdError(&errors.mgr);
  errors.mgr.error_exit = jpegFail;
  errors.mgr.emit_message = jpegMessage;
  errors.message[0] = 0;
  // A failure in a library call below comes back here. destroyDecompress then frees all that the
  // library's pools hold, row included. The buffer behind why must have room for JMSG_LENGTH_MAX
  // characters.
  if (setjmp(errors.jump)) {
    std::snprintf(why, JMSG_LENGTH_MAX, "%s", errors.message);
    api.destroyDecompress(&cinfo);
    return false;
  }
  // The library checks that it was built for this layout of the structure.
  api.createDecompress(&cinfo, JPEG_LIB_VERSION, sizeof(cinfo));
  // Within the picture limit, also for a progressive picture that holds every coefficient.
  cinfo.mem->max_memory_to_use = static_cast<long>(2 * base::kMaxPictureBytes);
  api.memSrc(&cinfo, d.data(), static_cast<unsigned long>(d.size()));
  api.readHeader(&cinfo, TRUE);
  // Every coefficient is still decoded; the smallest scale only spares the drawing.
  cinfo.scale_num = 1;
  cinfo.scale_denom = 8;
  cinfo.dct_method = JDCT_IFAST;
  cinfo.do_fancy_upsampling = FALSE;
  api.startDecompress(&cinfo);
  // The output size is settled only by startDecompress, so the row cannot be allocated earlier.
  JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                              cinfo.output_width * cinfo.output_components, 1);
  while (cinfo.output_scanline < cinfo.output_height) api.readScanlines(&cinfo, row, 1);
  // This reads on to the end of the image, so data missing behind the last row still raises a
  // warning, which jpegMessage turns into a failure.
  api.finishDecompress(&cinfo);
  api.destroyDecompress(&cinfo);
  return true;
}

Why jpeg(Bytes d) {
  std::string missing;
  const JpegApi* api = jpegApi(missing);
  if (!api) return missing;
  char why[JMSG_LENGTH_MAX];
  if (jpegDecodes(*api, d, why)) return std::nullopt;
  return std::string(why);
}

// ---- ICO ------------------------------------------------------------------------------------

Why dibIcon(Bytes d) {
  // An icon's bitmap starts directly with the info header, so each field lies 14 bytes lower than
  // in bmp(): the width is at 4, not 18.
  if (d.size() < 40 || le32(d, 0) < 40) return "an icon image without its header";
  // The stored height counts the colour rows and the mask rows together: a 32 x 32 icon states 64.
  int64_t w = static_cast<int32_t>(le32(d, 4)), h = static_cast<int32_t>(le32(d, 8)) / 2;
  uint32_t bpp = le16(d, 14), colours = le32(d, 32);
  if (w <= 0 || h <= 0) return "an icon image without pixels";
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return "an icon image of " + std::to_string(bpp) + " bits a pixel";
  uint64_t palette = bpp <= 8 ? (colours ? colours : uint64_t{1} << bpp) * 4 : 0;
  uint64_t pixels = (uint64_t(w) * bpp + 31) / 32 * 4 * uint64_t(h);
  if (le32(d, 0) + palette + pixels > d.size()) return "an icon image is cut short";
  return std::nullopt;
}

Why ico(Bytes d) {
  if (d.size() < 6) return "the header is cut short";
  size_t count = le16(d, 4);
  if (count == 0 || 6 + 16 * count > d.size()) return "the directory is cut short";
  // Entries that share an image are decoded once, and all of them together may take no more
  // than one picture may: a directory of many entries cannot make decoding run long.
  std::set<std::pair<uint64_t, uint64_t>> decoded;
  uint64_t budget = 0;
  for (size_t i = 0; i < count; ++i) {
    size_t e = 6 + 16 * i;
    uint64_t size = le32(d, e + 8), offset = le32(d, e + 12);
    if (size == 0 || offset + size > d.size()) return "an icon image lies outside the file";
    // The key is the exact offset and size, so ranges that merely overlap are each decoded.
    if (!decoded.insert({offset, size}).second) continue;
    Bytes image = d.subspan(offset, size);
    bool isPng =
        image.size() >= 8 && std::equal(kPngSignature.begin(), kPngSignature.end(), image.begin());
    // 24 bytes reach the end of both size fields. In a PNG the width lies at 16, behind 8 bytes of
    // signature and 8 of chunk length and type. A shorter image goes uncounted, but png() and
    // dibIcon() both refuse one.
    if (image.size() >= 24) {
      uint64_t w = isPng ? be32(image, 16) : le32(image, 4);
      uint64_t h = isPng ? be32(image, 20) : le32(image, 8) / 2;
      budget += decodedBytes(isPng ? host::PictureFormat::Png : host::PictureFormat::Bmp, image,
                             static_cast<int64_t>(w), static_cast<int64_t>(h));
      if (budget > base::kMaxPictureBytes)
        return "its images together take more than " +
               std::to_string(base::kMaxPictureBytes >> 20) + " MiB to show";
    }
    if (auto why = isPng ? png(image) : dibIcon(image)) return why;
  }
  return std::nullopt;
}

}  // namespace

// The caller names the format; it is not detected from the data here. None ends at the last
// return.
std::optional<std::string> undecodable(host::PictureFormat format, std::span<const uint8_t> d) {
  switch (format) {
    case host::PictureFormat::Png:
      return png(d);
    case host::PictureFormat::Bmp:
      return bmp(d);
    case host::PictureFormat::Gif:
      return gif(d);
    case host::PictureFormat::Jpeg:
      return jpeg(d);
    case host::PictureFormat::Ico:
      return ico(d);
    case host::PictureFormat::None:
      break;
  }
  return "no image format";
}

uint64_t decodedBytes(host::PictureFormat format, std::span<const uint8_t> d, int64_t w,
                      int64_t h) {
  // Byte 24 of a PNG is the bit depth in IHDR, behind 8 bytes of signature, 8 of chunk length and
  // type, and 8 of width and height. 100 x 50 pixels take 40000 bytes at depth 16 and 20000
  // otherwise.
  bool deep = format == host::PictureFormat::Png && d.size() > 24 && d[24] == 16;
  return uint64_t(w) * uint64_t(h) * (deep ? 8 : 4);
}

}  // namespace tramvel::formfile
