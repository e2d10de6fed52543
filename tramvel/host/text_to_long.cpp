#include "tramvel/host/text_to_long.h"

#include <string>

#include "tramvel/host/variant.h"

namespace tramvel::host {

// The narrowing and parsing rules live with Variant; this is the page's name for them.
int32_t textToLong(std::string_view text) { return Variant::ofString(std::string(text)).toLong(); }

}  // namespace tramvel::host
