#pragma once

#include "reformat/engine_settings.h"

namespace lf {

struct Console;
struct FormAnswers;

/// Asks the four answers of the main form one after another through the
/// field editor, each starting from its current text and stored as soon as
/// it is entered: the input path (row 9), the output path (row 13), the
/// margin width (row 15, accepted from "20" to "80" in text order) and the
/// Pagefitter answer (row 17, exactly one of Y, y, N, n). A refused answer
/// sounds the alert and asks the same field again. Returns once all four are
/// accepted, with the engine's settings made from them: `marginWidth` the
/// number the margin entry starts with, marked mode for "Y" or "y". Words
/// wider than the margin stop the job.
EngineSettings collectJobSettings(Console* console, FormAnswers* answers);

}  // namespace lf
