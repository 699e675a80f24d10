#include "host/host_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "console/run_failure.h"

namespace lf {
namespace {

TEST(HostErrorsTest, EveryHostReasonHasItsKind) {
  const std::vector<std::pair<int, int>> table = {
      {ENOMEM, 7},        {ENOENT, 53},  {ENOSPC, 61},  {EDQUOT, 61},
      {EFBIG, 61},        {EMFILE, 67},  {ENFILE, 67},  {EROFS, 70},
      {EBUSY, 71},        {ENXIO, 71},   {EAGAIN, 71},  {EIO, 72},
      {ENODEV, 57},       {EPIPE, 57},   {EACCES, 75},  {EPERM, 75},
      {EISDIR, 75},       {ETXTBSY, 75}, {ENOTDIR, 76}, {ELOOP, 76},
      {ENAMETOOLONG, 76}, {EINVAL, 51},  {EXDEV, 51},
  };
  for (const auto& [error, kind] : table) {
    EXPECT_EQ(kindForHostError(error), kind) << "errno " << error;
  }
}

TEST(HostErrorsTest, RaisedFailureCarriesTheHostText) {
  try {
    raiseHostError(ENOSPC);
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.kind, 61);
    EXPECT_EQ(failure.reason, "No space left on device");
  }
}

}  // namespace
}  // namespace lf
