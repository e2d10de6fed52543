// Loads both controls from bags of arbitrary typed values. Loading is lossy by design, so the
// stable point is the second save: save(load(save(load(B)))) must equal save(load(B)).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tramvel/frame/wizard_control.h"
#include "tramvel/headless/headless.h"
#include "tramvel/pane/wizard_pane.h"

namespace {

using tramvel::host::Variant;

// Every key either control saves, from their own tables: the frame's, then those only the pane
// saves.
const std::vector<std::string_view> kKeys = [] {
  auto frame = tramvel::WizardControl::savedKeys();
  std::vector<std::string_view> keys(frame.begin(), frame.end());
  // A key that both controls save is listed once, so sharing it does not make it likelier to be
  // picked.
  for (std::string_view k : tramvel::WizardPane::savedKeys())
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
  return keys;
}();

// Hands out the fuzz input byte by byte. Past the end it gives zeros, so a value begun on the last
// bytes is still completed.
struct Reader {
  const uint8_t* p;
  size_t n;
  uint8_t byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  uint32_t u32() {
    uint32_t v = 0;
    // The first byte ends up highest: 01 02 03 04 gives 0x01020304, and an input that ends after
    // 01 02 gives 0x01020000.
    for (int i = 0; i < 4; ++i) v = v << 8 | byte();
    return v;
  }
};

Variant value(Reader& r) {
  switch (r.byte() % 12) {
    case 0:
      return Variant();
    case 1:
      return Variant::nothing();
    case 2:
      // Keeps the low 16 bits, so a Boolean can hold numbers other than 0 and -1.
      return Variant::ofBoolean(static_cast<int16_t>(r.u32()));
    case 3:
      return Variant::ofInteger(static_cast<int16_t>(r.u32()));
    case 4:
      return Variant::ofLong(static_cast<int32_t>(r.u32()));
    case 5:
      // Dividing by seven gives mostly fractional values, negative ones included.
      return Variant::ofSingle(static_cast<float>(static_cast<int32_t>(r.u32())) / 7.0f);
    case 6:
      // Reaches about 4.29e12, far outside the range of a 32-bit integer.
      return Variant::ofDouble(static_cast<double>(r.u32()) * 1e3);
    case 7: {
      std::string s;
      // Zero to seven bytes of any value, so the text may contain NUL or be invalid UTF-8.
      for (int i = r.byte() % 8; i > 0; --i) s.push_back(static_cast<char>(r.byte()));
      return Variant::ofString(s);
    }
    case 8:
      return Variant::ofColour(r.u32());
    case 9:
      return Variant::ofObject(tramvel::host::Picture::empty());
    case 10:
      return Variant::ofObject(
          tramvel::host::Picture::make(tramvel::host::PictureFormat::Png, {r.byte()}, 1, 1));
    default:
      return Variant::ofObject(tramvel::host::Font::make("Arial", r.byte()));
  }
}

// Turns a value into text that two saves can be compared by. Pictures compare by handle and other
// objects by address, so a font replaced by an equal copy counts as a change.
std::string describe(const Variant& v) {
  if (v.isObject()) {
    if (auto p = std::dynamic_pointer_cast<tramvel::host::Picture>(v.toObject()))
      return "Picture" + std::to_string(p->Handle());
    return "Object" + std::to_string(reinterpret_cast<uintptr_t>(v.toObject().get()));
  }
  if (v.kind() == tramvel::host::VariantKind::Nothing) return "Nothing";
  std::string kind(tramvel::host::kindName(v.kind()));
  // The raw number is shown, so that 1 and -1 stay different.
  if (v.kind() == tramvel::host::VariantKind::Boolean) return kind + std::to_string(v.rawBoolean());
  return kind + ":" + v.toString();
}

// Loads a new control from the bag and returns what it saves. The control is removed again before
// the result goes back, so the next round trip starts without it.
template <class Control>
tramvel::headless::PropertyBag roundTrip(tramvel::headless::Form& form, const char* name,
                                         tramvel::headless::PropertyBag& in) {
  auto c = form.AddControl(Control::controlClass(), name);
  c->ReadProperties(in);
  tramvel::headless::PropertyBag out;
  c->WriteProperties(out);
  form.remove(name);
  return out;
}

template <class Control>
void checkStable(tramvel::headless::PropertyBag& bag) {
  // Run time and design time are checked separately, each on a host of its own.
  for (bool userMode : {false, true}) {
    auto host = tramvel::headless::Host::create();
    auto form = host->createForm("frm", userMode);
    auto once = roundTrip<Control>(*form, "A", bag);
    auto twice = roundTrip<Control>(*form, "B", once);
    // Count, order, names and values must all agree; the loop stops at the first difference.
    bool same = once.entries.size() == twice.entries.size();
    for (size_t i = 0; same && i < once.entries.size(); ++i)
      same = once.entries[i].first == twice.entries[i].first &&
             describe(once.entries[i].second) == describe(twice.entries[i].second);
    if (!same) {
      // Prints the pairs side by side up to the end of the shorter save, then aborts so that the
      // fuzzer keeps the input.
      for (size_t i = 0; i < once.entries.size() && i < twice.entries.size(); ++i)
        std::fprintf(stderr, "%s: %s | %s\n", once.entries[i].first.c_str(),
                     describe(once.entries[i].second).c_str(),
                     describe(twice.entries[i].second).c_str());
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader r{data, size};
  tramvel::headless::PropertyBag bag;
  // Each pass takes at least the key's byte, so the loop ends. Input 00 02 ends after one entry:
  // the first key with a Boolean of 0, its number made of zeros.
  while (r.n > 0) {
    std::string_view key = kKeys[r.byte() % kKeys.size()];
    bag.set(std::string(key), value(r));
  }
  // One bag serves both controls, so the pane may also be given keys that only the frame saves,
  // and the other way round.
  checkStable<tramvel::WizardControl>(bag);
  checkStable<tramvel::WizardPane>(bag);
  return 0;
}
