#pragma once

#include "console/run_failure.h"

namespace lf {

/// The failure kind that stands for the host's error number `error`
/// (file not found, disk full, access denied, ...; a refusal of the file
/// system for any reason without a kind of its own).
FailureKind kindForHostError(int error);

/// Raises RunFailure with the kind of `error` and its host text as reason;
/// the step and file number are left for the file operation to fill in.
[[noreturn]] void raiseHostError(int error);

/// Raises as `raiseHostError` does, with a reason that says what was being
/// done ("cannot start the thread that writes it: ..."), for a failure of
/// something the file needs that is not the file itself.
[[noreturn]] void raiseHostErrorWhile(const char* doing, int error);

}  // namespace lf
