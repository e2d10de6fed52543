//
//  W A R N I N G
//  -------------
//
// This file is not part of the Tramvel API. It is an implementation detail of its folder and
// may change from version to version without notice, or even be removed.
//
// We mean it.
//

#pragma once
/// Keys to indexes in one array, sized for the number of keys expected and grown past it: a
/// save looks each control up once, and a table with an allocation for each key cost more than
/// the look-ups.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tramvel::formfile {

/// Addresses, spread over the table (their low bits are those of every allocation).
struct AddressHash {
  size_t operator()(const void* p) const noexcept {
    auto h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
    h ^= h >> 17;
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

template <class Key, class Hash = std::hash<Key>>
class FlatIndex {
 public:
  static constexpr size_t npos = SIZE_MAX;

  /// Room for keys keys before it grows.
  explicit FlatIndex(size_t keys) : slots_(std::bit_ceil(keys * 2 + 2)) {}

  /// Adds key for index unless it is there; gives back the index the key then has.
  size_t insert(const Key& key, size_t index) {
    // At most half full, so that a look-up stops soon at an empty slot.
    if ((count_ + 1) * 2 > slots_.size()) grow();
    for (size_t at = Hash{}(key)&mask();; at = (at + 1) & mask()) {
      Slot& s = slots_[at];
      if (s.index == npos) {
        s = Slot{key, index};
        ++count_;
        return index;
      }
      if (s.key == key) return s.index;
    }
  }

  /// The key's index, or npos.
  size_t find(const Key& key) const {
    for (size_t at = Hash{}(key)&mask();; at = (at + 1) & mask()) {
      const Slot& s = slots_[at];
      if (s.index == npos) return npos;
      if (s.key == key) return s.index;
    }
  }

 private:
  struct Slot {
    Key key{};
    size_t index = npos;
  };
  size_t mask() const noexcept { return slots_.size() - 1; }
  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& s : old)
      if (s.index != npos) {
        size_t at = Hash{}(s.key) & mask();
        while (slots_[at].index != npos) at = (at + 1) & mask();
        slots_[at] = s;
      }
  }
  std::vector<Slot> slots_;
  size_t count_ = 0;
};

}  // namespace tramvel::formfile
