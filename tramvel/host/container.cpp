/*
 * Supplies default behaviour for forms and property bags, and converts lengths between scale
 * modes.
 */
#include "tramvel/host/container.h"

#include "tramvel/host/error.h"

namespace tramvel::host {

std::vector<std::shared_ptr<Extender>> Form::Contents(const Extender* container) {
  std::vector<std::shared_ptr<Extender>> out;
  for (const auto& e : Controls())
    if (e->Container().get() == container) out.push_back(e);
  return out;
}

// A bag whose ReadProperty calls ReadSaved must override this, or the two call each other without
// end.
std::optional<Variant> PropertyBag::ReadSaved(std::string_view name) { return ReadProperty(name); }

Variant PropertyBag::savedOrDefault(std::optional<Variant> saved, std::string_view name,
                                    const std::optional<Variant>& defaultValue,
                                    std::string_view source) {
  if (saved) return std::move(*saved);
  if (defaultValue) return *defaultValue;
  raise(errc::InvalidPropertyValue, source, "No saved value for " + std::string(name));
}

// Converts by way of twips: at 15 twips a unit, 4 units become 60 twips and 30 twips become 2
// units. Both modes are checked, even when they are equal.
float convertScale(float v, ScaleMode from, ScaleMode to, float twipsPerUnit) {
  float twips = 0;
  switch (from) {
    case ScaleMode::Twips:
      twips = v;
      break;
    case ScaleMode::ContainerPosition:
      twips = v * twipsPerUnit;
      break;
    default:
      raise(errc::InvalidProcedureCall);
  }
  switch (to) {
    case ScaleMode::Twips:
      return twips;
    case ScaleMode::ContainerPosition:
      return twips / twipsPerUnit;
  }
  raise(errc::InvalidProcedureCall);
}

}  // namespace tramvel::host
