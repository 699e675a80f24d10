/*
 * Draws the two fixed screens by printing texts at set rows and columns, each print taking the
 * colours set last. The main form sets its own colours in passes from top to bottom, while the
 * notice uses those already in force. Where two prints cover the same cells the later one wins, so
 * the order of calls is part of the layout.
 */
#include "frontend/form_screens.h"

#include <string>

#include "console/console.h"
#include "console/form_colours.h"
#include "console/screen.h"
#include "frontend/form_answers.h"

namespace lf {
namespace {

constexpr int kRuleChar = 205;
constexpr int kWidth = 40;

// A prompt and the answer after it, as one print line of two items.
void printPromptAndAnswer(Screen* screen, int row, int column,
                          std::string_view prompt, std::string_view value) {
  // The answer has no column of its own: it starts where the prompt ends. The 14 characters of
  // kMarginPrompt from column 3 put the margin answer at column 17.
  screen->moveTo(row, column);
  screen->printText(prompt);
  screen->printText(value);
  screen->endLine();
}

}  // namespace

void showNotice(Console* console) {
  Screen* screen = console->screen;
  screen->printAt(3, 4, "");
  screen->printAt(5, 4, "");
  screen->printAt(7, 4, "");
  screen->printAt(10, 12, screen_text::kPayeeName);
  screen->printAt(12, 12, screen_text::kPayeeStreet);
  screen->printAt(14, 12, screen_text::kPayeeTown);
  screen->printAt(18, 6, screen_text::kContinue);
}

void drawMainForm(Console* console, const FormAnswers& answers) {
  Screen* screen = console->screen;
  const std::string rule = repeatChar(kWidth, kRuleChar);
  const std::string bar = repeatChar(kWidth, 32);
  screen->clearScreen();
  screen->setColours(form_colours::kTitleRule);
  screen->printAt(1, 1, rule);
  screen->setColours(form_colours::kTitle);
  // The blank bar gives all 40 columns the title's background, so it must come before the title,
  // which it would otherwise wipe out.
  screen->printAt(2, 1, bar);
  screen->printAt(2, 13, screen_text::kTitle);
  screen->setColours(form_colours::kTitleRule);
  screen->printAt(3, 1, rule);
  screen->setColours(form_colours::kHighlight);
  screen->printAt(4, 1, bar);
  screen->printAt(4, 6, screen_text::kFormLine);
  screen->printAt(5, 15, screen_text::kVersion);
  screen->setColours(form_colours::kNormal);
  screen->printAt(7, 3, screen_text::kInputPrompt);
  printPromptAndAnswer(screen, 9, 3, screen_text::kPathPrompt,
                       answers.inputPath);
  screen->printAt(11, 3, screen_text::kOutputPrompt);
  printPromptAndAnswer(screen, 13, 3, screen_text::kPathPrompt,
                       answers.outputPath);
  printPromptAndAnswer(screen, 15, 3, screen_text::kMarginPrompt,
                       answers.marginEntry);
  printPromptAndAnswer(screen, 17, 3, screen_text::kPagefitterPrompt,
                       answers.pagefitterAnswer);
  screen->setColours(form_colours::kRule);
  screen->printAt(18, 1, rule);
  screen->printAt(22, 1, rule);
  screen->setColours(form_colours::kNormal);
}

}  // namespace lf
