#pragma once

#include <string>

namespace lf {

/// What a word wider than the margin does: end the job with the
/// word-too-long failure, or stand on an output line of its own.
enum class LongWords { Stop, Keep };

/// The four answers of the main form as typed, and the working values
/// derived from them. Never cleared: each answer is the next job's initial
/// field text.
struct JobSettings {
  std::string inputPath;
  std::string outputPath;
  std::string marginEntry;
  std::string pagefitterAnswer;
  int marginWidth = 0;     // the greatest length of an output line
  int breakScanStart = 0;  // marginWidth + 1
  LongWords longWords = LongWords::Stop;
};

/// Marked mode ("+" before the last line of a paragraph) is "Y" or "y".
inline bool markedMode(const JobSettings& settings) {
  return settings.pagefitterAnswer == "Y" || settings.pagefitterAnswer == "y";
}

}  // namespace lf
