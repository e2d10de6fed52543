// Saved values: JSON to Variant kinds, Variant to JSON, and values no Variant can hold.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "tests/support/test_images.h"
#include "tramvel/formfile/pictures.h"
#include "tramvel/formfile/values.h"

namespace tramvel::formfile {
namespace {

using host::Variant;
using host::VariantKind;

// Checks how a saved value crosses between JSON text and a Variant in both directions. Text goes
// through decode, which parses it and hands the root to decodeValue with a picture context based
// on the current folder. The SavedValue that comes back holds either a value or, in unusable, the
// error that reading raised, so tests assert on unusable before they use the value. Round trips
// feed what encodeValue dumps back into decode. Picture cases wrap raw image bytes with embedded,
// after cutting or patching them to reach one particular fault.
SavedValue decode(const std::string& text) {
  PictureContext ctx{systemFiles(), "."};
  return decodeValue(*parseJson(text).root, ctx);
}

// The text serves as both the input and the expected output, so it must be spelled exactly as
// dump() writes it: no spaces, and "variant" before "value".
struct Mapping {
  const char* json;
  Variant expected;
};

class ValueMapping : public ::testing::TestWithParam<Mapping> {};

// Comparing the dumped text as well as the value catches a change of spelling that would alter the
// kind on the next load: 3.0 must not come back as 3, which reads as a Long.
TEST_P(ValueMapping, ReadsAsTheKindAndWritesBackTheSame) {
  const Mapping& m = GetParam();
  SavedValue got = decode(m.json);
  ASSERT_FALSE(got.unusable) << got.unusable->description();
  EXPECT_EQ(got.value.kind(), m.expected.kind()) << m.json;
  EXPECT_TRUE(got.value == m.expected) << m.json;
  EXPECT_EQ(encodeValue(got.value).dump(), m.json);
}

// The integer rows sit on the edges between kinds. 2147483647 is the last Long, 2147483648
// (0x80000000) the first Colour and 4294967295 the last. A Boolean of 5 equals neither host::True
// nor host::False, so it needs the tagged form to keep its number. Empty is tagged too, because
// plain null already means Nothing.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ValueMapping,
    ::testing::Values(
        Mapping{R"("text")", Variant::ofString("text")}, Mapping{R"("")", Variant::ofString("")},
        Mapping{"true", Variant::ofBoolean(host::True)},
        Mapping{"false", Variant::ofBoolean(host::False)},
        Mapping{R"({"variant":"Boolean","value":5})", Variant::ofBoolean(5)},
        Mapping{R"({"variant":"Empty"})", Variant()}, Mapping{"null", Variant::nothing()},
        Mapping{"0", Variant::ofLong(0)}, Mapping{"-2147483648", Variant::ofLong(INT32_MIN)},
        Mapping{"2147483647", Variant::ofLong(INT32_MAX)},
        Mapping{"2147483648", Variant::ofColour(0x80000000u)},
        Mapping{"2147483663", Variant::ofColour(0x8000000Fu)},
        Mapping{"4294967295", Variant::ofColour(0xFFFFFFFFu)},
        Mapping{"2.5", Variant::ofDouble(2.5)}, Mapping{"3.0", Variant::ofDouble(3.0)},
        Mapping{R"({"variant":"Single","value":0.5})", Variant::ofSingle(0.5f)}));

// The three texts lie just outside the integer kinds: 4294967296 is one past the largest Colour,
// -2147483649 one below the smallest Long, and 18446744073709551616 is 2^64, which no 64-bit
// integer holds either.
TEST(ValueMapping, IntegersOutsideEveryIntegerKindAreDoubles) {
  for (const char* text : {"4294967296", "-2147483649", "18446744073709551616"}) {
    SavedValue v = decode(text);
    EXPECT_EQ(v.value.kind(), VariantKind::Double) << text;
    // A 32-bit target refuses it, so the guarded load skips the entry.
    try {
      (void)v.value.toLong();
      // Reached when toLong returns instead of throwing. The try block is used because the error's
      // number is checked too, which EXPECT_THROW alone would not do.
      ADD_FAILURE() << text;
    } catch (const host::Error& e) {
      EXPECT_EQ(e.number(), host::errc::Overflow);
    }
  }
}

// The same digits take a different kind according to the type of the property they are meant for.
// From 2147483648 to 4294967295 they are a Colour when the target is a colour or unknown, but a
// Double when it is integral. The conversion then fails instead of wrapping: 4294967295 squeezed
// into 32 signed bits would be -1.
TEST(ValueMapping, AColourSizedIntegerIsOutOfRangeForAnIntegralProperty) {
  PictureContext ctx{systemFiles(), "."};
  struct Case {
    // nullopt stands for a value decoded without knowing its property, as the decode helper does.
    std::optional<host::TypeId> target;
    VariantKind kind;
  };
  for (const Case& c :
       {Case{std::nullopt, VariantKind::Colour}, Case{host::TypeId::Colour, VariantKind::Colour},
        Case{host::TypeId::Long, VariantKind::Double},
        Case{host::TypeId::Integer, VariantKind::Double},
        Case{host::TypeId::TramvelStyles, VariantKind::Double}}) {
    for (const char* text : {"2147483648", "3000000000", "4294967295"}) {
      ParsedJson doc = parseJson(text);
      SavedValue v = decodeValue(*doc.root, ctx, c.target);
      EXPECT_EQ(v.value.kind(), c.kind) << text;
      if (c.kind == VariantKind::Double) {
        EXPECT_THROW((void)v.value.toLong(), host::Error);
      }
    }
  }
  // Within the Long range the target changes nothing.
  ParsedJson seven = parseJson("7");
  EXPECT_EQ(decodeValue(*seven.root, ctx, host::TypeId::Long).value.toLong(), 7);
}

// A double ends near 1.8e308, so 1e400 has no finite value and is reported as an overflow. One
// such number inside a font makes the whole font unusable, not just its size.
TEST(ValueMapping, ANumberBeyondADoubleIsUnusableAsAnOverLongIntegerIs) {
  for (const char* text : {"1e400", "-1e400", R"({"font":{"size":1e400}})"}) {
    SavedValue v = decode(text);
    ASSERT_TRUE(v.unusable) << text;
    EXPECT_EQ(v.unusable->number(), host::errc::Overflow) << text;
  }
  // Too small is not an error: 1e-400 lies below the smallest double and is read as zero.
  SavedValue tiny = decode("1e-400");
  ASSERT_FALSE(tiny.unusable);
  EXPECT_EQ(tiny.value.toDouble(), 0.0);
}

// The 16-bit kind does not survive a round trip. An Integer of -7 is written without a tag and is
// read back as a Long, so code that loads it must not rely on the kind it was saved with.
TEST(ValueMapping, SixteenBitValuesAreWrittenPlain) {
  EXPECT_EQ(encodeValue(Variant::ofInteger(-7)).dump(), "-7");
  EXPECT_EQ(decode("-7").value, Variant::ofLong(-7));
}

// The fields are set to values a reader could not supply by chance, and italic is left alone to
// show that the flags are not mixed up. 9.75 is exact in binary, so the size can be compared with
// EXPECT_EQ.
TEST(ValueMapping, FontsKeepEveryField) {
  auto f = host::Font::make("Tahoma", 9.75);
  f->bold = true;
  f->strikethrough = true;
  f->weight = 700;
  f->charset = 238;
  Json j = encodeValue(Variant::ofObject(f));
  SavedValue back = decode(j.dump());
  ASSERT_FALSE(back.unusable);
  auto g = back.value.toFont();
  ASSERT_TRUE(g);
  EXPECT_EQ(g->name, "Tahoma");
  EXPECT_EQ(g->size, 9.75);
  EXPECT_TRUE(g->bold);
  EXPECT_FALSE(g->italic);
  EXPECT_TRUE(g->strikethrough);
  EXPECT_EQ(g->weight, 700);
  EXPECT_EQ(g->charset, 238);
  // Fields left out take the host's defaults.
  auto d = decode(R"({"font":{"name":"Arial"}})").value.toFont();
  // Compared with a default-constructed Font instead of a literal, so the test holds if the host's
  // default size changes.
  EXPECT_EQ(d->size, host::Font().size);
}

// The bytes must come back unchanged, but in a new picture object with a handle of its own.
TEST(ValueMapping, PicturesAreEmbeddedAndTheEmptyPictureIsNull) {
  auto bytes = testing::wholePng(3, 4);
  auto p = makePicture(bytes, host::PictureFormat::Png);
  Json j = encodeValue(Variant::ofObject(p));
  EXPECT_EQ(j["picture"]["format"], "png");
  SavedValue back = decode(j.dump());
  ASSERT_FALSE(back.unusable);
  auto q = back.value.toPicture();
  EXPECT_EQ(q->data(), bytes);
  EXPECT_EQ(q->widthPx(), 3);
  EXPECT_NE(q->Handle(), p->Handle());

  // An empty picture and no picture are different values. The first is written {"picture":null}
  // and reads as an object whose isEmpty() is true; a bare null reads as Nothing.
  EXPECT_EQ(encodeValue(Variant::ofObject(host::Picture::empty())).dump(), R"({"picture":null})");
  SavedValue empty = decode(R"({"picture":null})");
  ASSERT_TRUE(empty.value.isObject());
  EXPECT_TRUE(empty.value.toPicture()->isEmpty());
  EXPECT_TRUE(decode("null").value.isNothing());
}

// The name becomes part of the test's name, where googletest accepts letters, digits and
// underscores. The text is a std::string because some rows are built at run time by embedded.
struct Unusable {
  const char* name;
  std::string json;
  int32_t number;
};

class UnusableValue : public ::testing::TestWithParam<Unusable> {};

// A bad value does not throw out of decodeValue. Its error travels in the result, so the caller
// can decide what to do with that one entry.
TEST_P(UnusableValue, IsKeptWithTheErrorThatReadingRaises) {
  SavedValue v = decode(GetParam().json);
  ASSERT_TRUE(v.unusable) << GetParam().json;
  EXPECT_EQ(v.unusable->number(), GetParam().number);
  EXPECT_EQ(v.unusable->source(), "formfile");
}

// The format is pasted in unescaped, so it must hold no quote or backslash; base64 text has
// neither. It need not match the bytes, which is how a GIF is passed off as a PNG below.
std::string embedded(const std::string& format, const testing::Bytes& b) {
  return R"({"picture":{"format":")" + format + R"(","data":")" + encodeBase64(b) + "\"}}";
}

// JSON of the wrong shape gives TypeMismatch, while a picture whose format or data is no good
// gives InvalidPicture. Naming both data and a file counts as wrong shape. The sides of 16385 are
// one past the limit of 16384.
INSTANTIATE_TEST_SUITE_P(
    Values, UnusableValue,
    ::testing::Values(
        Unusable{"list", "[1]", host::errc::TypeMismatch},
        Unusable{"unknown_object", R"({"x":1})", host::errc::TypeMismatch},
        Unusable{"unknown_tag", R"({"variant":"Currency","value":1})", host::errc::TypeMismatch},
        Unusable{"boolean_out_of_range", R"({"variant":"Boolean","value":70000})",
                 host::errc::TypeMismatch},
        Unusable{"empty_with_value", R"({"variant":"Empty","value":1})", host::errc::TypeMismatch},
        Unusable{"font_bad_field", R"({"font":{"bold":"yes"}})", host::errc::TypeMismatch},
        Unusable{"font_unknown_field", R"({"font":{"colour":1}})", host::errc::TypeMismatch},
        Unusable{"picture_not_base64", R"({"picture":{"format":"png","data":"@@@@"}})",
                 errc::InvalidPicture},
        Unusable{"picture_not_png", embedded("png", testing::gif(2, 2)), errc::InvalidPicture},
        Unusable{"picture_garbage", embedded("bmp", {1, 2, 3, 4}), errc::InvalidPicture},
        Unusable{"picture_too_wide", embedded("png", testing::png(16385, 1)), errc::InvalidPicture},
        Unusable{"picture_too_high", embedded("jpeg", testing::jpeg(1, 16385)),
                 errc::InvalidPicture},
        Unusable{"picture_unknown_format", embedded("tiff", testing::png(1, 1)),
                 errc::InvalidPicture},
        Unusable{"picture_without_format", R"({"picture":{"data":""}})", errc::InvalidPicture},
        Unusable{"picture_data_and_file", R"({"picture":{"data":"","file":"a.png"}})",
                 host::errc::TypeMismatch}),
    [](const auto& info) { return std::string(info.param.name); });

// One pixel high, so that the side limit is tested alone: at 4 bytes a pixel the picture takes 64
// KiB, far below the 256 MiB limit that a square of this side exceeds.
TEST(ValueMapping, LargestPictureSideIsAccepted) {
  SavedValue v = decode(embedded("gif", testing::wholeGif(16384, 1)));
  ASSERT_FALSE(v.unusable) << v.unusable->description();
  EXPECT_EQ(v.value.toPicture()->format(), host::PictureFormat::Gif);
  EXPECT_EQ(v.value.toPicture()->widthPx(), 16384);
}

// The min keeps this from growing the data: resize to a larger size would append zero bytes
// instead of leaving the image as it was.
testing::Bytes cut(testing::Bytes b, size_t n) {
  b.resize(std::min(b.size(), n));
  return b;
}

// The exact descriptions also pin the order of the checks. Size limits come before decoding: a
// bare 16384 x 16384 header is refused for the 1024 MiB it would take (16384 * 16384 * 4 bytes),
// while a bare 16 x 16 one gets as far as its checksum.
TEST(ValueMapping, PictureDataIsDecodedWholeAndItsFaultSaid) {
  struct Case {
    const char* name;
    const char* format;
    testing::Bytes bytes;
    std::string description;
  };
  // The IDAT chunk starts at 33; its stored deflate data, the first row's filter byte first,
  // at 48.
  testing::Bytes badCrc = testing::wholePng(4, 4);
  // Flips one bit of pixel data and leaves the stored checksum alone, so the two disagree.
  badCrc[50] ^= 1;
  testing::Bytes badFilter = testing::wholePng(4, 4);
  // PNG defines filter types 0 to 4. The chunk's checksum has to be recomputed after this change,
  // or the checksum fault would be reported and the filter never looked at.
  badFilter[48] = 9;
  // The chunk length is big-endian in bytes 33 to 36. Reading the low two is enough for an image
  // this small.
  size_t idat = (size_t{badFilter[35]} << 8) | badFilter[36];
  // A PNG checksum covers the 4-byte chunk type and the data but not the length, hence the start
  // at 37 and the 4 added.
  uint32_t crc = testing::crc32(&badFilter[37], 4 + idat);
  // The checksum follows the data, which starts at 41, with its highest byte first: i = 0 stores
  // bits 24 to 31.
  for (int i = 0; i < 4; ++i) badFilter[41 + idat + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  // Builds a complete image, unlike testing::png, whose result fails at its IHDR checksum.
  auto png = [](int w, int h) {
    return testing::wholePng(static_cast<uint32_t>(w), static_cast<uint32_t>(h));
  };
  // The BMP figures follow from its layout: a 40-pixel row of 3 bytes each is 120 bytes, so 40
  // rows take 4800, and 3000 bytes less the 54 of headers leave 2946. INT32_MIN has no positive
  // counterpart in 32 bits, yet its height must be reported as 2147483648.
  const Case cases[] = {
      {"png cut at 600 bytes", "png", cut(png(100, 100), 600),
       "Invalid picture: the png image does not decode: cut short in a chunk"},
      {"png header only", "png", testing::png(16, 16),
       "Invalid picture: the png image does not decode: the IHDR chunk has a wrong checksum"},
      {"png with a wrong checksum", "png", badCrc,
       "Invalid picture: the png image does not decode: the IDAT chunk has a wrong checksum"},
      {"png with a wrong filter", "png", badFilter,
       "Invalid picture: the png image does not decode: a row has an unknown filter type"},
      {"png claiming 16384 x 16384 without data", "png", testing::png(16384, 16384),
       "Invalid picture: 16384 x 16384 pixels take 1024 MiB to show, more than 256 MiB"},
      {"bmp without its pixels", "bmp", testing::bmp(4, 4),
       "Invalid picture: the bmp image does not decode: the pixel data is missing"},
      {"bmp cut short", "bmp", cut(testing::wholeBmp(40, 40), 3000),
       "Invalid picture: the bmp image does not decode: the pixel data is cut short (2946 of "
       "4800 bytes)"},
      {"a 13-byte gif", "gif", testing::gif(2, 3),
       "Invalid picture: the gif image does not decode: cut short before an image"},
      {"gif cut in its image data", "gif", cut(testing::wholeGif(40, 40), 400),
       "Invalid picture: the gif image does not decode: the image data is cut short"},
      {"jpeg header only", "jpeg", testing::jpeg(8, 8),
       "Invalid picture: the jpeg image does not decode: Premature end of JPEG file"},
      {"jpeg cut in its scan", "jpeg",
       cut(testing::wholeJpeg(64, 64), testing::wholeJpeg(64, 64).size() - 8),
       "Invalid picture: the jpeg image does not decode: Premature end of JPEG file"},
      {"icon whose png is cut", "ico", testing::ico(0, 0, cut(png(8, 8), 60)),
       "Invalid picture: the ico image does not decode: cut short in a chunk"},
      {"png of 4294967295 a side", "png", testing::png(0xFFFFFFFFu, 0xFFFFFFFFu),
       "Invalid picture: 4294967295 x 4294967295 pixels is larger than 16384 a side"},
      {"bmp of the lowest height", "bmp", testing::bmp(2, INT32_MIN),
       "Invalid picture: 2 x 2147483648 pixels is larger than 16384 a side"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SavedValue v = decode(embedded(c.format, c.bytes));
    ASSERT_TRUE(v.unusable);
    EXPECT_EQ(v.unusable->number(), errc::InvalidPicture);
    EXPECT_EQ(v.unusable->description(), c.description);
  }
  // The counterpart of the faults above: a complete image in each of the five formats is accepted.
  // The sides differ, so a swap of width and height would show.
  for (const char* format : {"png", "bmp", "gif", "jpeg", "ico"}) {
    SCOPED_TRACE(format);
    std::string f = format;
    testing::Bytes whole = f == "png"    ? png(5, 3)
                           : f == "bmp"  ? testing::wholeBmp(5, 3)
                           : f == "gif"  ? testing::wholeGif(5, 3)
                           : f == "jpeg" ? testing::wholeJpeg(5, 3)
                                         : testing::wholeIco(5, 3);
    SavedValue v = decode(embedded(format, whole));
    ASSERT_FALSE(v.unusable) << v.unusable->description();
    EXPECT_EQ(v.value.toPicture()->widthPx(), 5);
    EXPECT_EQ(v.value.toPicture()->heightPx(), 3);
  }
}

// JSON has no spelling for NaN or infinity. Dumped as they are, they would turn into null and load
// as Nothing, so encodeValue throws instead.
TEST(ValueMapping, ValuesWithoutAFormFileFormAreRefusedOnSave) {
  EXPECT_THROW(encodeValue(Variant::ofDouble(std::nan(""))), UnsavableValue);
  EXPECT_THROW(encodeValue(Variant::ofSingle(INFINITY)), UnsavableValue);
}

TEST(Base64, DecodesWhatItEncodes) {
  // Lengths 0 to 7 cover each remainder modulo 3, and so each amount of padding. The bytes start
  // at 0xF0 to have their high bit set, which would expose a sign extension.
  for (size_t n = 0; n < 8; ++n) {
    testing::Bytes b;
    for (size_t i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(0xF0 + i));
    auto back = decodeBase64(encodeBase64(b));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, b);
  }
  // Two bytes fill 16 of the 18 bits in three characters, so the last two bits must be zero. E is
  // 000100 and passes; F is 000101 and leaves a bit over.
  EXPECT_EQ(encodeBase64(testing::Bytes{'M', 'a'}), "TWE=");
  EXPECT_TRUE(decodeBase64("TWE"));    // unpadded
  EXPECT_FALSE(decodeBase64("TWF="));  // stray bits
  // One character carries 6 bits, too few for a byte.
  EXPECT_FALSE(decodeBase64("T"));
  EXPECT_FALSE(decodeBase64("TW E="));
}

}  // namespace
}  // namespace tramvel::formfile
