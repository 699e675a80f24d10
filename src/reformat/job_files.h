#pragma once

namespace lf {

struct Console;

/// Closes the job's input file, then its output file; a number with no open
/// file is left as it is. A failed close raises RunFailure.
void closeJobFiles(Console* console);

}  // namespace lf
