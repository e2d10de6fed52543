#pragma once
/// The host's conversion of text to a signed 32-bit integer, as the property pages use it for
/// their index fields.

#include <cstdint>
#include <string_view>

namespace tramvel::host {

/// Converts text to a signed 32-bit integer by the host's own number rules (those of
/// Variant::toLong on a String), so that a page and a late-bound assignment read text alike.
///
/// Always converts: plain decimal digits with an optional leading minus sign whose value lies in
/// [-2147483648, 2147483647], leading zeros included ("007" is 7).
///
/// Also accepted:
/// - blanks (spaces and tabs) before and after the number: " 12 " is 12;
/// - a leading plus sign: "+5" is 5;
/// - a fraction, rounded half to even: "2.5" is 2, "3.5" is 4, "-0.5" is 0, ".5" is 0;
/// - a decimal exponent: "1e3" is 1000, "2.5E1" is 25;
/// - hexadecimal after "&H" (any case): a value up to &HFFFF is read as a 16-bit integer
///   ("&HFFFF" is -1, "&H7FFF" is 32767), a larger one as a 32-bit integer ("&H10000" is 65536,
///   "&HFFFFFFFF" is -1); a minus sign before "&H" negates it.
///
/// Fails with host::Error, source kRuntimeSource:
/// - error 13 (type mismatch) for empty or blank text, text that is not a number in one of the
///   forms above (letters, "1,000", "12abc", "--1", "- 1", "inf", "nan"), and hexadecimal
///   beyond &HFFFFFFFF;
/// - error 6 (overflow) for a number whose rounded value lies outside the 32-bit range
///   ("2147483648", "-2147483649", "1e10", "1e400").
/// Locale separators are not read: the same text converts alike on every machine.
int32_t textToLong(std::string_view text);

}  // namespace tramvel::host
