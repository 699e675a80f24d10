#pragma once

namespace lf {

struct Console;

/// The two ways a job fails. Each sounds the alert, clears the status rows,
/// shows its message on row 19 in bright white on blue, leaves the colours
/// at yellow on blue and closes whichever job files are open; the job
/// settings are left alone.

/// Any failure of the job's file work: "* Drive/File Name Error *".
void onFileFailure(Console* console);
/// A word longer than the margin: "* Word Greater Than Margin *".
void onWordTooLong(Console* console);

}  // namespace lf
