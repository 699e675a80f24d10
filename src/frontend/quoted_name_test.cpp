/*
 * Compares quotedName with literal shell forms, from bare names to those built of several runs.
 * The expected texts are C++ literals, so each backslash in the shown form is doubled here.
 */
#include "frontend/quoted_name.h"

#include <gtest/gtest.h>

namespace lf {
namespace {

struct QuoteCase {
  const char* name;
  std::string given;
  std::string shown;
};

class QuotedNameTest : public testing::TestWithParam<QuoteCase> {};

// Each shown form is what a shell reads back as the name given.
TEST_P(QuotedNameTest, ShowsTheNameAsCoreutilsDoes) {
  EXPECT_EQ(quotedName(GetParam().given), GetParam().shown);
}

// SingleQuoteAndDollar is the case that neither kind of quotes can hold whole: the quote rules out
// single quotes and the dollar rules out double ones. The name it's $5 is therefore split into
// 'it', then \', then 's $5'. Delete has no printable run, so no empty quotes appear around its
// escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuotedNameTest,
    testing::Values(QuoteCase{"Plain", "/tmp/notes-1.txt", "/tmp/notes-1.txt"},
                    QuoteCase{"Utf8Text", "caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
                    QuoteCase{"Blank", "my notes.txt", "'my notes.txt'"},
                    QuoteCase{"Empty", "", "''"},
                    QuoteCase{"SingleQuote", "it's.txt", "\"it's.txt\""},
                    QuoteCase{"SingleQuoteAndDollar", "it's $5",
                              "'it'\\''s $5'"},
                    QuoteCase{"EscapeSequence", "nofile\x1b]2;X\a",
                              "'nofile'$'\\033'']2;X'$'\\a'"},
                    QuoteCase{"LineFeed", "a\nb", "'a'$'\\n''b'"},
                    QuoteCase{"InvalidByte", "caf\xE9", "'caf'$'\\351'"},
                    // U+009B is the terminal's one-byte CSI.
                    QuoteCase{"C1Control",
                              "x\xC2\x9B"
                              "2J",
                              "'x'$'\\302\\233''2J'"},
                    QuoteCase{"Delete", "\x7f", "$'\\177'"}),
    [](const testing::TestParamInfo<QuoteCase>& info) {
      return info.param.name;
    });

}  // namespace
}  // namespace lf
