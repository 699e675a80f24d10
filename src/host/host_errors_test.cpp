/*
 * Checks the mapping from errno to FailureKind entry by entry, then that raiseHostError throws the
 * mapped kind along with the host's text.
 */
#include "host/host_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "console/run_failure.h"

namespace lf {
namespace {

TEST(HostErrorsTest, EveryHostReasonHasItsKind) {
  using enum FailureKind;
  // One row for each case of the switch in kindForHostError, plus EINVAL and EXDEV, which have no
  // case and must take the default.
  const std::vector<std::pair<int, FailureKind>> table = {
      {ENOMEM, OutOfMemory},
      {ENOENT, FileNotFound},
      {ENOSPC, DiskFull},
      {EDQUOT, DiskFull},
      {EFBIG, DiskFull},
      {EMFILE, TooManyFiles},
      {ENFILE, TooManyFiles},
      {EROFS, WriteProtected},
      {EBUSY, DriveNotReady},
      {ENXIO, DriveNotReady},
      {EAGAIN, DriveNotReady},
      {EIO, MediaFault},
      {ENODEV, DeviceFault},
      {EPIPE, DeviceFault},
      {EACCES, AccessDenied},
      {EPERM, AccessDenied},
      {EISDIR, AccessDenied},
      {ETXTBSY, AccessDenied},
      {ENOTDIR, PathNotFound},
      {ELOOP, PathNotFound},
      {ENAMETOOLONG, PathNotFound},
      {EINVAL, FileSystemRefusal},
      {EXDEV, FileSystemRefusal},
  };
  for (const auto& [error, kind] : table) {
    // The loop goes on after a mismatch, so the message names the row that failed.
    EXPECT_EQ(kindForHostError(error), kind) << "errno " << error;
  }
}

TEST(HostErrorsTest, RaisedFailureCarriesTheHostText) {
  try {
    raiseHostError(ENOSPC);
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.kind, FailureKind::DiskFull);
    // This is strerror's text for ENOSPC in the C locale.
    EXPECT_EQ(failure.reason, "No space left on device");
  }
}

}  // namespace
}  // namespace lf
