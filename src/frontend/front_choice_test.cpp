/*
 * Runs chooseFront over a table of requests and terminal states, passing the state in as a plain
 * value so that the result does not depend on how the tests are started.
 */
#include "frontend/front_choice.h"

#include <gtest/gtest.h>

namespace lf {
namespace {

struct ChoiceCase {
  FrontRequest request;
  bool standardStreamsAreTerminal;
  Front expected;
};

class FrontChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(FrontChoiceTest, TheRequestWinsThenTheStandardStreamsDecide) {
  const ChoiceCase& c = GetParam();
  EXPECT_EQ(chooseFront(c.request, c.standardStreamsAreTerminal), c.expected);
}

// All six pairs of request and terminal state are listed. Only the two Either rows differ in their
// result; an explicit request must give the same front for both states.
INSTANTIATE_TEST_SUITE_P(
    Table, FrontChoiceTest,
    testing::Values(ChoiceCase{FrontRequest::Either, true, Front::Terminal},
                    ChoiceCase{FrontRequest::Either, false, Front::Window},
                    ChoiceCase{FrontRequest::Window, true, Front::Window},
                    ChoiceCase{FrontRequest::Window, false, Front::Window},
                    ChoiceCase{FrontRequest::Terminal, true, Front::Terminal},
                    ChoiceCase{FrontRequest::Terminal, false,
                               Front::Terminal}));

}  // namespace
}  // namespace lf
