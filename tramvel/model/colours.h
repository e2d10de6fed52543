#pragma once
/// Host colours as a developer reads and types them: an RGB colour as "#RRGGBB", a system
/// colour by its name ("Button Face"). Both hosts' designers show and take them this way.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tramvel::model {

/// The system colours by index (the low bits of a colour with the high bit set).
std::span<const std::string_view> systemColourNames() noexcept;

/// "#RRGGBB" for an RGB colour (held as 0x00BBGGRR), the name for a system colour, and
/// "0x8000001F" for a system index without a name.
std::string colourText(uint32_t colour);

/// "#RRGGBB", a system colour's name (any case), "0x8000000F", "&H8000000F&" or a decimal
/// number; nullopt for anything else.
std::optional<uint32_t> parseColour(std::string_view text);

}  // namespace tramvel::model
