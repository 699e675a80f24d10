/*
 * Turns a host errno value into a thrown RunFailure: one switch picks the kind, strerror supplies
 * the reason text, and both raise functions keep the raw number in hostError.
 */
#include "host/host_errors.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "console/run_failure.h"

namespace lf {

FailureKind kindForHostError(int error) {
  switch (error) {
    case ENOMEM:
      return FailureKind::OutOfMemory;
    case ENOENT:
      return FailureKind::FileNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FailureKind::DiskFull;
    case EMFILE:
    case ENFILE:
      return FailureKind::TooManyFiles;
    case EROFS:
      return FailureKind::WriteProtected;
    case EBUSY:
    // For a device, openOrRaise turns ENOENT into ENXIO, so a missing device file ends up here and
    // not under FileNotFound.
    case ENXIO:
    case EAGAIN:
      return FailureKind::DriveNotReady;
    case EIO:
      return FailureKind::MediaFault;
    case ENODEV:
    case EPIPE:
      return FailureKind::DeviceFault;
    case EACCES:
    case EPERM:
    // openHostInput raises this itself, after its read-only open of a folder has succeeded.
    case EISDIR:
    case ETXTBSY:
      return FailureKind::AccessDenied;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return FailureKind::PathNotFound;
    default:
      return FailureKind::FileSystemRefusal;
  }
}

void raiseHostError(int error) {
  RunFailure failure(kindForHostError(error), "", 0, std::strerror(error));
  failure.hostError = error;
  throw failure;
}

void raiseHostErrorWhile(const char* doing, int error) {
  // Starting from a std::string makes + join the texts; two char pointers cannot be added.
  RunFailure failure(kindForHostError(error), "", 0,
                     std::string(doing) + ": " + std::strerror(error));
  failure.hostError = error;
  throw failure;
}

}  // namespace lf
