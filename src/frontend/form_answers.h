#pragma once

#include <string>

namespace lf {

/// The four answers of the main form as typed. Never cleared: each answer is
/// the next job's initial field text.
struct FormAnswers {
  std::string inputPath;
  std::string outputPath;
  std::string marginEntry;
  std::string pagefitterAnswer;
};

}  // namespace lf
