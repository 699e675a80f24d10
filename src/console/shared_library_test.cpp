/*
 * Checks the library wrapper against the real loader: lookups in the C library, then two names
 * that cannot be opened.
 */
#include "console/shared_library.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/test_support.h"

namespace lf {
namespace {

TEST(SharedLibraryTest, FindsTheFunctionsOfALibraryByName) {
  std::string why;
  std::unique_ptr<SharedLibrary> c = SharedLibrary::open("libc.so.6", &why);
  ASSERT_TRUE(c) << why;
  decltype(&std::strlen) length = nullptr;
  ASSERT_TRUE(c->find("strlen", &length));
  EXPECT_EQ(length("four"), 4u);
  // A failed lookup also overwrites the pointer, so the address of strlen found above must be gone
  // afterwards.
  EXPECT_FALSE(c->find("linefitter_no_such_function", &length));
  EXPECT_EQ(length, nullptr);
}

// What cannot be loaded gives the loader's reason, which names the file.
TEST(SharedLibraryTest, ALibraryThatCannotBeLoadedSaysWhy) {
  test::TempDir folder;
  const std::string notALibrary =
      folder.write("libnot-a-library.so.1", "text").string();
  // The first name matches no library; the second is a file that exists but holds only text.
  for (const std::string& name :
       {std::string("liblinefitter-none.so.1"), notALibrary}) {
    std::string why;
    EXPECT_FALSE(SharedLibrary::open(name.c_str(), &why));
    EXPECT_NE(why.find(name), std::string::npos) << why;
  }
}

}  // namespace
}  // namespace lf
