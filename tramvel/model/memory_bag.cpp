/*
 * Keeps named values in one ordered vector, which lookups, writes and erasures walk from the
 * front. A read goes through ReadSaved to find, and what a missing name gives is left to
 * savedOrDefault.
 */
#include "tramvel/model/memory_bag.h"

#include <algorithm>

namespace tramvel::model {

using host::Variant;

std::optional<Variant> MemoryBag::ReadSaved(std::string_view name) {
  if (const Variant* v = find(name)) return *v;
  return std::nullopt;
}

Variant MemoryBag::ReadProperty(std::string_view name, const std::optional<Variant>& defaultValue) {
  return savedOrDefault(ReadSaved(name), name, defaultValue, source_);
}

void MemoryBag::WriteProperty(std::string_view name, const Variant& value,
                              const std::optional<Variant>&) {
  set(name, value);
}

const Variant* MemoryBag::find(std::string_view name) const {
  for (const auto& [k, v] : entries)
    if (k == name) return &v;
  return nullptr;
}

void MemoryBag::set(std::string_view name, Variant value) {
  for (auto& [k, v] : entries)
    if (k == name) {
      v = std::move(value);
      return;
    }
  // Only a name not met above gets here, so set adds no duplicate: A, B, then A again stays A, B.
  entries.emplace_back(std::string(name), std::move(value));
}

void MemoryBag::erase(std::string_view name) {
  std::erase_if(entries, [&](const auto& e) { return e.first == name; });
}

}  // namespace tramvel::model
