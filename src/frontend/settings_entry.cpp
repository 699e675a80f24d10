#include "frontend/settings_entry.h"

#include <string>

#include "console/console.h"
#include "console/form_colours.h"
#include "console/screen.h"
#include "fieldedit/field_editor.h"
#include "reformat/job_settings.h"
#include "reformat/status_area.h"

namespace lf {

namespace {

struct FieldPlace {
  int row;
  int startColumn;
  int width;
};

constexpr FieldPlace kInputField{9, 4, 28};
constexpr FieldPlace kOutputField{13, 4, 28};
constexpr FieldPlace kMarginField{15, 17, 2};
constexpr FieldPlace kAnswerField{17, 31, 1};

/// Edits `setting` in its field, starting from a copy of its current text.
void askField(Console* console, const FieldPlace& place, std::string* setting) {
  std::string initialText = *setting;
  *setting = editField(console, initialText, place.row, place.startColumn,
                       place.width);
}

/// The check is on the text, not on its value: "3" to "8" and "2A" pass.
bool marginAccepted(const std::string& entry) {
  return entry >= "20" && entry <= "80";
}

/// The value of the decimal digits at the start of `entry`.
int leadingNumber(const std::string& entry) {
  int value = 0;
  for (char c : entry) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool answerAccepted(const std::string& answer) {
  return answer == "Y" || answer == "y" || answer == "N" || answer == "n";
}

}  // namespace

void collectJobSettings(Console* console, JobSettings* settings) {
  console->screen->setColours(form_colours::kNormal);
  askField(console, kInputField, &settings->inputPath);
  askField(console, kOutputField, &settings->outputPath);
  askField(console, kMarginField, &settings->marginEntry);
  while (!marginAccepted(settings->marginEntry)) {
    alertBeep(console);
    askField(console, kMarginField, &settings->marginEntry);
  }
  settings->marginWidth = leadingNumber(settings->marginEntry);
  askField(console, kAnswerField, &settings->pagefitterAnswer);
  while (!answerAccepted(settings->pagefitterAnswer)) {
    alertBeep(console);
    askField(console, kAnswerField, &settings->pagefitterAnswer);
  }
  settings->breakScanStart = settings->marginWidth + 1;
}

}  // namespace lf
