// The host's text to signed 32-bit integer conversion that the index fields use.

#include <gtest/gtest.h>

#include <climits>

#include "tramvel/host/error.h"
#include "tramvel/host/text_to_long.h"

namespace tramvel::host {
namespace {

struct Converts {
  const char* text;
  int32_t value;
};
// The quotes make blanks and the empty text visible in a failure message.
void PrintTo(const Converts& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TextToLongConverts : public ::testing::TestWithParam<Converts> {};

TEST_P(TextToLongConverts, ToItsValue) {
  EXPECT_EQ(textToLong(GetParam().text), GetParam().value) << GetParam().text;
}

// Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Hexadecimal text of up to 16
// bits is read as a signed 16-bit number: &HFFFF is -1, while &H10000 needs a seventeenth bit and
// is 65536.
INSTANTIATE_TEST_SUITE_P(Texts, TextToLongConverts,
                         ::testing::Values(Converts{"0", 0}, Converts{"7", 7}, Converts{"-3", -3},
                                           Converts{"007", 7}, Converts{"2147483647", INT32_MAX},
                                           Converts{"-2147483648", INT32_MIN}, Converts{"-0", 0},
                                           Converts{" 12\t", 12}, Converts{"+5", 5},
                                           Converts{"2.5", 2}, Converts{"3.5", 4},
                                           Converts{"1e3", 1000}, Converts{"&HFFFF", -1},
                                           Converts{"&H10000", 65536}));

struct Fails {
  const char* text;
  int32_t number;
};
void PrintTo(const Fails& f, std::ostream* os) { *os << '"' << f.text << '"'; }

class TextToLongFails : public ::testing::TestWithParam<Fails> {};

TEST_P(TextToLongFails, WithTheRuntimeError) {
  try {
    // The result is dropped, because only the error counts. Coming back from this call at all is
    // the failure.
    textToLong(GetParam().text);
    ADD_FAILURE() << GetParam().text << " converted";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), GetParam().number) << GetParam().text;
    // The error carries the runtime's own source, not that of the control or page whose text was
    // converted.
    EXPECT_EQ(e.source(), kRuntimeSource);
  }
}

// Text that is not wholly a number is a type mismatch: a trailing "abc", a thousands comma, a sign
// apart from its digits, or the words inf and nan. A proper number outside the range is an
// overflow, even 1e400, which is too large for a double as well.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextToLongFails,
    ::testing::Values(Fails{"", errc::TypeMismatch}, Fails{"   ", errc::TypeMismatch},
                      Fails{"abc", errc::TypeMismatch}, Fails{"12abc", errc::TypeMismatch},
                      Fails{"1,000", errc::TypeMismatch}, Fails{"--1", errc::TypeMismatch},
                      Fails{"- 1", errc::TypeMismatch}, Fails{"inf", errc::TypeMismatch},
                      Fails{"nan", errc::TypeMismatch}, Fails{"2147483648", errc::Overflow},
                      Fails{"-2147483649", errc::Overflow}, Fails{"1e10", errc::Overflow},
                      Fails{"1e400", errc::Overflow}));

}  // namespace
}  // namespace tramvel::host
