/*
 * Loads the C library through a table it satisfies and one it cannot, then a library that cannot
 * be opened. `load` fills the table and returns the library, or returns null with the report in
 * `why`, so the tests check both the pointers and the wording.
 */
#include "host/needed_library.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>

// Declared only, so that a table can name it: no library has it.
extern "C" int linefitter_no_such_function(int);

#define LF_C_FUNCTIONS(X) \
  X(strlen, length)       \
  X(atoi, number)

// The missing name stands between two real ones: a first pointer that is set and a last one still
// null show where the walk stopped.
#define LF_C_FUNCTIONS_AND_ONE_MORE(X)    \
  X(strlen, length)                       \
  X(linefitter_no_such_function, missing) \
  X(atoi, number)

namespace lf {
namespace {

struct CFunctions {
  LF_LIBRARY_TABLE(LF_C_FUNCTIONS)
};

struct CFunctionsAndOneMore {
  LF_LIBRARY_TABLE(LF_C_FUNCTIONS_AND_ONE_MORE)
};

constexpr NeededLibrary kC{"the test", "libc.so.6", "libc6"};

TEST(NeededLibraryTest, PointsEveryMemberOfItsTableAtTheLibrarysSymbol) {
  CFunctions c;
  std::string why;
  std::unique_ptr<SharedLibrary> library = kC.load(&c, &why);
  ASSERT_TRUE(library) << why;
  EXPECT_EQ(c.length("four"), 4u);
  EXPECT_EQ(c.number("61"), 61);
}

// The first name the library lacks is the one the report gives, and none
// after it is looked up.
TEST(NeededLibraryTest,
     ALibraryWithoutANameOfItsTableSaysWhichAndWhatIsNeeded) {
  CFunctionsAndOneMore c;
  std::string why;
  EXPECT_FALSE(kC.load(&c, &why));
  EXPECT_EQ(why,
            "the test needs the library libc.so.6 (Debian package libc6): it "
            "has no linefitter_no_such_function; a newer version is needed");
  EXPECT_NE(c.length, nullptr);
  EXPECT_EQ(c.number, nullptr);
}

TEST(NeededLibraryTest, ALibraryThatCannotBeOpenedSaysWhoNeedsItAndItsPackage) {
  constexpr NeededLibrary kNone{"the test", "liblinefitter-none.so.1",
                                "linefitter-none"};
  CFunctions c;
  std::string why;
  EXPECT_FALSE(kNone.load(&c, &why));
  // `rfind` from position 0 matches only at the very start; what follows is the loader's own
  // reason, which the test leaves open.
  EXPECT_EQ(why.rfind("the test needs the library liblinefitter-none.so.1 "
                      "(Debian package linefitter-none): ",
                      0),
            0u)
      << why;
  // The opening fails before `findAll` runs, so the member keeps its null.
  EXPECT_EQ(c.length, nullptr);
}

}  // namespace
}  // namespace lf
