// The picture header reader on raw bytes: never reads past the data, and whatever it gives
// back is a positive size of the format that the signature announces.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "tramvel/base/picture_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly size bytes, so that the address sanitizer sees any read past the end.
  std::vector<uint8_t> bytes(data, data + size);
  std::span<const uint8_t> d(bytes.data(), bytes.size());
  auto header = tramvel::base::readPictureHeader(d);
  if (!header) return 0;
  if (header->format != tramvel::base::sniffPictureFormat(d) || header->widthPx <= 0 ||
      header->heightPx <= 0) {
    std::fprintf(stderr, "format %d, %lld x %lld\n", static_cast<int>(header->format),
                 static_cast<long long>(header->widthPx), static_cast<long long>(header->heightPx));
    std::abort();
  }
  return 0;
}
