#pragma once

namespace lf {

struct Console;

/// Rows 19 to 21 of the main form, where jobs report, and the alert that
/// goes with a report. Used by the job (progress, failures) and the front
/// end (settings, end-of-job question).

/// The first status row: the job's messages and its input line count.
inline constexpr int kStatusFirstRow = 19;
/// The last status row: the saved line count and the end-of-job question.
inline constexpr int kStatusLastRow = 21;
/// Below the status rows: the escape hint while a job runs.
inline constexpr int kHintRow = 23;

/// 39 blanks from column 1 on each of rows 19, 20 and 21, in the colours in
/// force.
void clearStatusRows(Console* console);
/// 1000 Hz for 1 tick, 1500 Hz for 2 ticks, 1500 Hz for 1 tick, queued.
void alertBeep(Console* console);

}  // namespace lf
