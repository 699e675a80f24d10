#pragma once

namespace lf {

/// The failure kind that stands for the host's error number `error`
/// (53 file not found, 61 disk full, 75 access denied, ...; 51 for any
/// reason without a kind of its own).
int kindForHostError(int error);

/// Raises RunFailure with the kind of `error` and its host text as reason;
/// the step and file number are left for the file operation to fill in.
[[noreturn]] void raiseHostError(int error);

}  // namespace lf
