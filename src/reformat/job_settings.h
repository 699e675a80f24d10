#pragma once

#include <string>

namespace lf {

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
};

/// Marked mode ("+" before the last line of a paragraph) is "Y" or "y".
inline bool markedMode(const JobSettings& settings) {
  return settings.pagefitterAnswer == "Y" || settings.pagefitterAnswer == "y";
}

}  // namespace lf
