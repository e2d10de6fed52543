// Reading a form file's saved settings: what is there, what is not, and what is unusable.

#include "tramvel/formfile/property_bag.h"

#include <gtest/gtest.h>

#include "tests/support/host_error.h"
#include "tramvel/host/error.h"

namespace tramvel::formfile {
namespace {

using host::Variant;

PropertyBag bag() {
  PropertyBag b;
  b.add("Caption", SavedValue{Variant::ofString("Next"), std::nullopt});
  b.add("Font", SavedValue{Variant(),
                           host::Error(host::errc::InvalidPropertyValue, "Tramvel", "not a font")});
  return b;
}

TEST(SavedSettings, ReadSavedTellsAMissingEntryFromOneThatFails) {
  PropertyBag b = bag();
  EXPECT_EQ(b.ReadSaved("Tag"), std::nullopt);
  EXPECT_EQ(b.ReadSaved("Caption")->toString(), "Next");
  EXPECT_TRUE(b.find("Caption")->read);
  EXPECT_HOST_ERROR(b.ReadSaved("Font"), host::errc::InvalidPropertyValue, "Tramvel");
  EXPECT_TRUE(b.find("Font")->read);
  // ReadProperty keeps its contract: a default for what is missing, a failure without one.
  EXPECT_EQ(b.ReadProperty("Tag", Variant::ofString("x")).toString(), "x");
  EXPECT_HOST_ERROR(b.ReadProperty("Tag"), host::errc::InvalidPropertyValue, "PropertyBag");
}

// A bag of another host that only has ReadProperty fails for a missing entry, as it did.
TEST(SavedSettings, ABagWithoutReadSavedFailsForAMissingEntry) {
  struct Plain final : host::PropertyBag {
    Variant ReadProperty(std::string_view name, const std::optional<Variant>& def) override {
      if (name == "Caption") return Variant::ofString("Next");
      if (def) return *def;
      host::raise(host::errc::InvalidPropertyValue, "Plain", "none");
    }
    void WriteProperty(std::string_view, const Variant&, const std::optional<Variant>&) override {}
  } plain;
  EXPECT_EQ(plain.ReadSaved("Caption")->toString(), "Next");
  EXPECT_HOST_ERROR(plain.ReadSaved("Tag"), host::errc::InvalidPropertyValue, "Plain");
}

}  // namespace
}  // namespace tramvel::formfile
