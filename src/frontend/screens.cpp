/*
 * Paints two fixed screens through the console's Screen, a notice and the forty-column main form.
 * In the form the order of calls counts: colours are set before the text they apply to, and a
 * full-width bar goes down before the words printed over it. The current answers come from the
 * settings and are printed right behind their prompts.
 */
#include "frontend/screens.h"

#include <string>

#include "console/console.h"
#include "console/form_colours.h"
#include "console/screen.h"
#include "reformat/job_settings.h"

namespace lf {
namespace {

constexpr int kRuleChar = 205;
constexpr int kWidth = 40;

// One print statement of two items.
void printLine(Screen* screen, int row, int column, std::string_view prompt,
               std::string_view value) {
  // No gap is added between the two items, so any space wanted there has to be part of the prompt.
  screen->moveTo(row, column);
  screen->printText(prompt);
  screen->printText(value);
  screen->endLine();
}

}  // namespace

// Neither clears the screen nor sets colours, so it prints over what is there in the colours the
// caller left.
void showNotice(Console* console) {
  Screen* screen = console->screen;
  screen->printLine(3, 4, "");
  screen->printLine(5, 4, "");
  screen->printLine(7, 4, "");
  screen->printLine(10, 12, screen_text::kPayeeName);
  screen->printLine(12, 12, screen_text::kPayeeStreet);
  screen->printLine(14, 12, screen_text::kPayeeTown);
  screen->printLine(18, 6, screen_text::kContinue);
}

void drawMainForm(Console* console, const JobSettings& settings) {
  Screen* screen = console->screen;
  const std::string rule = repeatChar(kWidth, kRuleChar);
  const std::string bar = repeatChar(kWidth, 32);
  screen->clearScreen();
  screen->setColours(form_colours::kTitleRule);
  screen->printLine(1, 1, rule);
  screen->setColours(form_colours::kTitle);
  // The bar has to come first, as it covers the whole row and would wipe out the title.
  screen->printLine(2, 1, bar);
  screen->printLine(2, 13, screen_text::kTitle);
  screen->setColours(form_colours::kTitleRule);
  screen->printLine(3, 1, rule);
  screen->setColours(form_colours::kHighlight);
  screen->printLine(4, 1, bar);
  screen->printLine(4, 6, screen_text::kFormLine);
  screen->printLine(5, 15, screen_text::kVersion);
  screen->setColours(form_colours::kNormal);
  screen->printLine(7, 3, screen_text::kInputPrompt);
  // Rows 9, 13, 15 and 17 are the ones collectJobSettings edits, so moving a line here means
  // moving its FieldPlace too.
  printLine(screen, 9, 3, screen_text::kPathPrompt, settings.inputPath);
  screen->printLine(11, 3, screen_text::kOutputPrompt);
  printLine(screen, 13, 3, screen_text::kPathPrompt, settings.outputPath);
  printLine(screen, 15, 3, screen_text::kMarginPrompt, settings.marginEntry);
  printLine(screen, 17, 3, screen_text::kPagefitterPrompt,
            settings.pagefitterAnswer);
  screen->setColours(form_colours::kRule);
  screen->printLine(18, 1, rule);
  // Together with the rule above, this leaves rows 19 to 21 free between them.
  screen->printLine(22, 1, rule);
  screen->setColours(form_colours::kNormal);
}

}  // namespace lf
