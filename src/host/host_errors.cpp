#include "host/host_errors.h"

#include <cerrno>
#include <cstring>

#include "console/run_failure.h"

namespace lf {

int kindForHostError(int error) {
  switch (error) {
    case ENOMEM:
      return 7;
    case ENOENT:
      return 53;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 61;
    case EMFILE:
    case ENFILE:
      return 67;
    case EROFS:
      return 70;
    case EBUSY:
    case ENXIO:
    case EAGAIN:
      return 71;
    case EIO:
      return 72;
    case ENODEV:
    case EPIPE:
      return 57;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return 75;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return 76;
    default:
      return 51;
  }
}

void raiseHostError(int error) {
  throw RunFailure(kindForHostError(error), "", 0, std::strerror(error));
}

}  // namespace lf
