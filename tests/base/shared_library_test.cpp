// Libraries opened on first use: the names tried in turn, and what is said when one is missing.

#include "tramvel/base/shared_library.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

namespace tramvel::base {
namespace {

TEST(SharedLibrary, OpensTheFirstNameThatLoadsAndGivesItsFunctions) {
  SharedLibrary zlib({"libtramvel-none.so.0", "libz.so.1"});
  ASSERT_TRUE(zlib.available()) << zlib.error();
  auto* version = TRAMVEL_LIBRARY_FUNCTION(zlib, zlibVersion);
  ASSERT_NE(version, nullptr);
  // The same library the program links: the first digit of the version agrees.
  EXPECT_EQ(version()[0], ZLIB_VERSION[0]);
  EXPECT_EQ(zlib.error(), "");
}

TEST(SharedLibrary, SaysWhatIsMissing) {
  SharedLibrary none({"libtramvel-none.so.0"});
  EXPECT_FALSE(none.available());
  EXPECT_EQ(none.symbol("anything"), nullptr);
  EXPECT_NE(none.error().find("libtramvel-none.so.0"), std::string::npos) << none.error();

  SharedLibrary zlib({"libz.so.1"});
  EXPECT_EQ(zlib.symbol("tramvel_no_such_function"), nullptr);
  EXPECT_NE(zlib.error().find("tramvel_no_such_function"), std::string::npos) << zlib.error();
  EXPECT_NE(zlib.symbol("zlibVersion"), nullptr);
  EXPECT_EQ(zlib.error(), "");
}

}  // namespace
}  // namespace tramvel::base
