/*
 * Lets the user edit the four answers of the form in a fixed order and builds the engine settings
 * from the last two. The paths are taken as typed, while the margin and the Pagefitter answer are
 * each asked until accepted. Edits go straight into the caller's FormAnswers, so a refused text is
 * where the next try starts.
 */
#include "frontend/settings_entry.h"

#include <string>

#include "console/console.h"
#include "console/form_colours.h"
#include "console/screen.h"
#include "fieldedit/field_editor.h"
#include "frontend/form_answers.h"
#include "frontend/leading_digits.h"
#include "reformat/status_area.h"

namespace lf {

namespace {

// Where a field is edited and how many characters it holds; the rows must agree with those
// drawMainForm prints the prompts on.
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
  // Strings compare character by character: "8-" passes because '-' sorts before '0', "9" sorts
  // after "80", and "2" fails because a prefix sorts before the longer "20".
  return entry >= "20" && entry <= "80";
}

bool answerAccepted(const std::string& answer) {
  return answer == "Y" || answer == "y" || answer == "N" || answer == "n";
}

}  // namespace

EngineSettings collectJobSettings(Console* console, FormAnswers* answers) {
  console->screen->setColours(form_colours::kNormal);
  askField(console, kInputField, &answers->inputPath);
  askField(console, kOutputField, &answers->outputPath);
  askField(console, kMarginField, &answers->marginEntry);
  while (!marginAccepted(answers->marginEntry)) {
    alertBeep(console);
    askField(console, kMarginField, &answers->marginEntry);
  }
  askField(console, kAnswerField, &answers->pagefitterAnswer);
  while (!answerAccepted(answers->pagefitterAnswer)) {
    alertBeep(console);
    askField(console, kAnswerField, &answers->pagefitterAnswer);
  }
  // Whatever is not set below keeps its default from EngineSettings.
  EngineSettings settings;
  // An accepted entry starts with a digit from 2 to 8, so there is a number to read: "2A" gives 2,
  // and "45" gives 45.
  settings.marginWidth = leadingDigits(answers->marginEntry).value;
  const std::string& answer = answers->pagefitterAnswer;
  settings.mode =
      answer == "Y" || answer == "y" ? MarkMode::Marked : MarkMode::Plain;
  return settings;
}

}  // namespace lf
