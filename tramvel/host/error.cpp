/*
 * Builds the host's errors and supplies their default texts. raise() replaces an empty source or
 * description before it constructs the Error, and the constructor composes the full message once,
 * so that the noexcept what() only has to return a pointer.
 */
#include "tramvel/host/error.h"

namespace tramvel::host {

std::string_view standardDescription(int32_t number) noexcept {
  switch (number) {
    case errc::InvalidProcedureCall:
      return "Invalid procedure call or argument";
    case errc::Overflow:
      return "Overflow";
    case errc::SubscriptOutOfRange:
      return "Subscript out of range";
    case errc::TypeMismatch:
      return "Type mismatch";
    case errc::OutOfStackSpace:
      return "Out of stack space";
    case errc::ObjectVariableNotSet:
      return "Object variable or With block variable not set";
    case errc::InvalidPropertyValue:
      return "Invalid property value";
    case errc::PropertyReadOnly:
      return "Property is read-only";
    case errc::ClientSiteNotAvailable:
      return "Client site not available";
    case errc::ObjectRequired:
      return "Object required";
    case errc::NoSuchMember:
      return "Object doesn't support this property or method";
    case errc::WrongArguments:
      return "Wrong number of arguments or invalid property assignment";
    default:
      return "Application-defined or object-defined error";
  }
}

Error::Error(int32_t number, std::string source, std::string description)
    : number_(number), source_(std::move(source)), description_(std::move(description)) {
  // Reads the members because the parameters have been moved from by now. For example, raise(6)
  // gives "error 6 (Tramvel): Overflow".
  what_ = "error " + std::to_string(number_) + " (" + source_ + "): " + description_;
}

void raise(int32_t number, std::string_view source, std::string_view description) {
  // Each default applies on its own, and both views are copied into strings, so the caller's
  // buffers need not outlive the throw.
  throw Error(number, std::string(source.empty() ? kRuntimeSource : source),
              std::string(description.empty() ? standardDescription(number) : description));
}

}  // namespace tramvel::host
