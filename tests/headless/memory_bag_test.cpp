// Saved settings in memory, as the edit model, the tests and the benches keep them: write
// order, replacing in place, exact names, and what a missing or refused entry gives.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/host_error.h"
#include "tramvel/headless/headless.h"
#include "tramvel/host/error.h"
#include "tramvel/model/memory_bag.h"

namespace tramvel {
namespace {

using host::Variant;

std::vector<std::pair<std::string, long>> listed(const model::MemoryBag& bag) {
  std::vector<std::pair<std::string, long>> out;
  for (const auto& [k, v] : bag.entries) out.emplace_back(k, v.toLong());
  return out;
}

// Every bag in memory keeps its entries alike; the headless one only adds faults on request.
template <class Bag>
class MemoryBagTest : public ::testing::Test {};
using Bags = ::testing::Types<model::MemoryBag, headless::PropertyBag>;
TYPED_TEST_SUITE(MemoryBagTest, Bags);

TYPED_TEST(MemoryBagTest, WritingANameAgainReplacesItWhereItStands) {
  TypeParam bag;
  bag.WriteProperty("Caption", Variant::ofLong(1), std::nullopt);
  bag.WriteProperty("Width", Variant::ofLong(2), std::nullopt);
  bag.WriteProperty("Caption", Variant::ofLong(3), std::nullopt);
  bag.set("Height", Variant::ofLong(4));
  using Listed = std::vector<std::pair<std::string, long>>;
  EXPECT_EQ(listed(bag), (Listed{{"Caption", 3}, {"Width", 2}, {"Height", 4}}));
  bag.erase("Width");
  EXPECT_EQ(listed(bag), (Listed{{"Caption", 3}, {"Height", 4}}));
}

TYPED_TEST(MemoryBagTest, NamesCompareExactly) {
  TypeParam bag;
  bag.WriteProperty("Caption", Variant::ofLong(1), std::nullopt);
  bag.WriteProperty("caption", Variant::ofLong(2), std::nullopt);
  ASSERT_EQ(bag.entries.size(), 2u);
  EXPECT_EQ(bag.find("caption")->toLong(), 2);
  EXPECT_EQ(bag.find("CAPTION"), nullptr);
  EXPECT_EQ(bag.ReadSaved("CAPTION"), std::nullopt);
}

TYPED_TEST(MemoryBagTest, AMissingEntryGivesTheDefaultOrFails) {
  TypeParam bag;
  bag.WriteProperty("A", Variant::ofLong(1), Variant::ofLong(1));
  EXPECT_EQ(bag.ReadProperty("A", std::nullopt).toLong(), 1);  // kept, also when it is the default
  EXPECT_EQ(bag.ReadProperty("B", Variant::ofLong(9)).toLong(), 9);
  EXPECT_EQ(bag.ReadSaved("B"), std::nullopt);
  EXPECT_HOST_ERROR(bag.ReadProperty("B", std::nullopt), 380, "PropertyBag");
  EXPECT_EQ(bag.entries.size(), 1u);  // reading adds nothing
}

TEST(MemoryBag, TheSourceOfAMissingEntryIsTheOwnersAndEqualityIgnoresIt) {
  model::MemoryBag edit("edit"), plain;
  EXPECT_HOST_ERROR(edit.ReadProperty("A", std::nullopt), 380, "edit");
  edit.set("A", Variant::ofLong(1));
  plain.set("A", Variant::ofLong(1));
  EXPECT_EQ(edit, plain);
  plain.set("A", Variant::ofLong(2));
  EXPECT_FALSE(edit == plain);
}

TEST(HeadlessBag, AnInjectedFaultRefusesTheEntryAndKeepsWhatWasThere) {
  headless::PropertyBag bag;
  bag.WriteProperty("A", Variant::ofLong(1), std::nullopt);
  bag.failRead.insert("A");
  bag.failWrite.insert("A");
  EXPECT_HOST_ERROR(bag.ReadProperty("A", std::nullopt), 380, "headless");
  EXPECT_HOST_ERROR(bag.ReadProperty("A", Variant::ofLong(9)), 380, "headless");
  EXPECT_HOST_ERROR(bag.ReadSaved("A"), 380, "headless");
  EXPECT_HOST_ERROR(bag.WriteProperty("A", Variant::ofLong(2), std::nullopt), 380, "headless");
  EXPECT_EQ(bag.find("A")->toLong(), 1);
  // Only the named entry fails.
  bag.WriteProperty("B", Variant::ofLong(3), std::nullopt);
  EXPECT_EQ(bag.ReadProperty("B", std::nullopt).toLong(), 3);
}

}  // namespace
}  // namespace tramvel
