// Conversions of the host's Variant: every narrowing rule and its error.

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "tramvel/host/error.h"
#include "tramvel/host/variant.h"

namespace tramvel::host {
namespace {

// Runs f and gives the host error number it failed with, or 0.
int errorOf(const std::function<void()>& f) {
  // Only host errors become numbers; another exception escapes and fails the test that called
  // this.
  try {
    f();
  } catch (const Error& e) {
    return e.number();
  }
  return 0;
}

// One conversion to a 16-bit Integer. An expectedError of 0 means success, and only then does
// expected count.
struct IntegerCase {
  const char* name;
  Variant in;
  int expectedError;
  int16_t expected;
  friend void PrintTo(const IntegerCase& c, std::ostream* os) { *os << c.name; }
};

class ToInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ToInteger, NarrowsOrFails) {
  const IntegerCase& c = GetParam();
  // Assigned inside the lambda, so it stays 0 when the conversion fails and is then not compared.
  int16_t got = 0;
  EXPECT_EQ(errorOf([&] { got = c.in.toInteger(); }), c.expectedError);
  if (!c.expectedError) {
    EXPECT_EQ(got, c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToInteger,
    ::testing::Values(IntegerCase{"LongInRange", Variant::ofLong(-32768), 0, -32768},
                      IntegerCase{"LongTop", Variant::ofLong(32767), 0, 32767},
                      IntegerCase{"LongPastTop", Variant::ofLong(32768), errc::Overflow, 0},
                      IntegerCase{"LongPastBottom", Variant::ofLong(-32769), errc::Overflow, 0},
                      IntegerCase{"BooleanKeepsBits", Variant::ofBoolean(5), 0, 5},
                      IntegerCase{"HalfRoundsToEven", Variant::ofDouble(2.5), 0, 2},
                      IntegerCase{"OtherHalfRoundsUp", Variant::ofDouble(3.5), 0, 4},
                      IntegerCase{"NegativeHalf", Variant::ofDouble(-2.5), 0, -2},
                      IntegerCase{"DoubleOverflow", Variant::ofDouble(40000.0), errc::Overflow, 0},
                      IntegerCase{"NumericText", Variant::ofString(" 12 "), 0, 12},
                      IntegerCase{"HexText", Variant::ofString("&HFFFF"), 0, -1},
                      IntegerCase{"Letters", Variant::ofString("abc"), errc::TypeMismatch, 0},
                      IntegerCase{"EmptyText", Variant::ofString(""), errc::TypeMismatch, 0},
                      IntegerCase{"EmptyIsZero", Variant(), 0, 0},
                      IntegerCase{"Nothing", Variant::nothing(), errc::TypeMismatch, 0},
                      IntegerCase{"ColourTooBig", Variant::ofColour(0x8000000F), errc::Overflow, 0},
                      IntegerCase{"Object", Variant::ofObject(Picture::empty()), errc::TypeMismatch,
                                  0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VariantLong, ColourIsTheSameBits) {
  // The top bit is set, so the same 32 bits read as the signed number -2147483633.
  EXPECT_EQ(Variant::ofColour(0x8000000F).toLong(), static_cast<int32_t>(0x8000000Fu));
  EXPECT_EQ(Variant::ofLong(static_cast<int32_t>(0x8000000Fu)).toColour(), 0x8000000Fu);
  // A 16-bit -1 is widened with its sign, which sets all 32 bits.
  EXPECT_EQ(Variant::ofInteger(-1).toColour(), 0xFFFFFFFFu);
}

TEST(VariantLong, RangeOfDoubles) {
  EXPECT_EQ(Variant::ofDouble(2147483647.0).toLong(), 2147483647);
  // One past the largest signed 32-bit value. A colour is unsigned and goes further, up to
  // 4294967295.
  EXPECT_EQ(errorOf([] { (void)Variant::ofDouble(2147483648.0).toLong(); }), errc::Overflow);
  EXPECT_EQ(errorOf([] { (void)Variant::ofDouble(4294967296.0).toColour(); }), errc::Overflow);
  EXPECT_EQ(Variant::ofDouble(4294967295.0).toColour(), 0xFFFFFFFFu);
  EXPECT_EQ(
      errorOf([] { (void)Variant::ofDouble(std::numeric_limits<double>::quiet_NaN()).toLong(); }),
      errc::Overflow);
}

TEST(VariantBoolean, AnyNonZeroIsTrueAndStoredValuesStay) {
  EXPECT_EQ(Variant::ofBoolean(5).toBoolean(), 5);  // a stored Boolean is kept as it is
  // Other kinds are normalised: any non-zero number gives True itself, unlike the stored 5 above.
  EXPECT_EQ(Variant::ofLong(7).toBoolean(), True);
  EXPECT_EQ(Variant::ofLong(0).toBoolean(), False);
  EXPECT_EQ(Variant::ofString("true").toBoolean(), True);
  EXPECT_EQ(Variant::ofString("False").toBoolean(), False);
  // Text may also hold a number, which then follows the non-zero rule; text that is neither a
  // number nor a truth word is a mismatch.
  EXPECT_EQ(Variant::ofString("-1").toBoolean(), True);
  EXPECT_EQ(errorOf([] { (void)Variant::ofString("maybe").toBoolean(); }), errc::TypeMismatch);
  EXPECT_EQ(errorOf([] { (void)Variant::nothing().toBoolean(); }), errc::TypeMismatch);
  EXPECT_TRUE(isTrue(5));
  EXPECT_FALSE(isTrue(False));
}

TEST(VariantString, FormatsEachKind) {
  EXPECT_EQ(Variant::ofBoolean(True).toString(), "True");
  EXPECT_EQ(Variant::ofBoolean(False).toString(), "False");
  EXPECT_EQ(Variant::ofLong(-3).toString(), "-3");
  // A Single is formatted with its own precision; widened to a Double first, 0.1f would show the
  // digits of 0.10000000149.
  EXPECT_EQ(Variant::ofSingle(0.1f).toString(), "0.1");
  EXPECT_EQ(Variant::ofDouble(1e300).toString(), "1e+300");
  EXPECT_EQ(Variant().toString(), "");
  EXPECT_EQ(errorOf([] { (void)Variant::nothing().toString(); }), errc::TypeMismatch);
}

TEST(VariantSingle, OverflowPastTheFloatRange) {
  // The largest finite float is about 3.4e38, so 1e39 fits a Double but not a Single.
  EXPECT_EQ(errorOf([] { (void)Variant::ofDouble(1e39).toSingle(); }), errc::Overflow);
  EXPECT_FLOAT_EQ(Variant::ofString("2235").toSingle(), 2235.0f);
}

TEST(VariantObject, PicturesAndFontsAreTypeChecked) {
  auto pic = Picture::empty();
  EXPECT_EQ(Variant::ofObject(pic).toPicture(), pic);
  // Nothing converts to a null picture, and wrapping a null pointer gives Nothing, so a missing
  // picture survives the trip both ways.
  EXPECT_EQ(Variant::nothing().toPicture(), nullptr);
  EXPECT_EQ(Variant::ofObject(nullptr).kind(), VariantKind::Nothing);
  // The object's real type is checked, so a picture is refused as a font rather than cast.
  EXPECT_EQ(errorOf([&] { (void)Variant::ofObject(pic).toFont(); }), errc::TypeMismatch);
  EXPECT_EQ(errorOf([] { (void)Variant::ofLong(1).toPicture(); }), errc::TypeMismatch);
}

TEST(NarrowToInteger, FailsOutsideTheRange) {
  // The lower bound itself is still in range.
  EXPECT_EQ(narrowToInteger(-32768), -32768);
  EXPECT_EQ(errorOf([] { (void)narrowToInteger(40000); }), errc::Overflow);
}

TEST(Pictures, EmptyHasHandleZeroAndOthersDiffer) {
  // Both pictures have the same bytes and size, so differing handles show that a handle belongs to
  // the object and not to its content.
  auto a = Picture::make(PictureFormat::Png, {1, 2}, 1, 1);
  auto b = Picture::make(PictureFormat::Png, {1, 2}, 1, 1);
  EXPECT_EQ(Picture::empty()->Handle(), 0);
  EXPECT_NE(a->Handle(), 0);
  EXPECT_NE(a->Handle(), b->Handle());
}

TEST(Errors, RaiseFillsTheStandardTexts) {
  try {
    // Given only a number, raise supplies the source and the description itself; the second half
    // passes all three and checks how what() joins them.
    raise(errc::Overflow);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), 6);
    EXPECT_EQ(e.source(), "Tramvel");
    EXPECT_EQ(e.description(), "Overflow");
  }
  try {
    raise(380, "WizardPane", "PaneIndex must be unique");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "error 380 (WizardPane): PaneIndex must be unique");
  }
}

}  // namespace
}  // namespace tramvel::host
