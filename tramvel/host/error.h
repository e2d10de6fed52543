#pragma once
/// The host's error: the only exception that the controls raise or let through.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace tramvel::host {

/// Well-known error numbers of the host runtime.
namespace errc {
inline constexpr int32_t InvalidProcedureCall = 5;
inline constexpr int32_t Overflow = 6;
inline constexpr int32_t SubscriptOutOfRange = 9;
inline constexpr int32_t TypeMismatch = 13;
inline constexpr int32_t OutOfStackSpace = 28;
inline constexpr int32_t ObjectVariableNotSet = 91;
inline constexpr int32_t InvalidPropertyValue = 380;
inline constexpr int32_t PropertyReadOnly = 383;
inline constexpr int32_t ClientSiteNotAvailable = 398;
inline constexpr int32_t ObjectRequired = 424;
inline constexpr int32_t NoSuchMember = 438;
inline constexpr int32_t WrongArguments = 450;
}  // namespace errc

/// Source used for errors that the host runtime raises itself (conversions, dispatch).
inline constexpr std::string_view kRuntimeSource = "Tramvel";

/// The fixed description of a well-known error number ("Overflow", "Type mismatch", ...);
/// "Application-defined or object-defined error" for any other number.
std::string_view standardDescription(int32_t number) noexcept;

/// An error with number, source and description, as the host reports it.
class Error : public std::exception {
 public:
  Error(int32_t number, std::string source, std::string description);

  int32_t number() const noexcept { return number_; }
  const std::string& source() const noexcept { return source_; }
  const std::string& description() const noexcept { return description_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  int32_t number_;
  std::string source_;
  std::string description_;
  std::string what_;
};

/// Raises an Error. An empty source becomes the runtime's, an empty description the standard one.
[[noreturn]] void raise(int32_t number, std::string_view source = {},
                        std::string_view description = {});

}  // namespace tramvel::host
