#include "frontend/screens.h"

#include <string>

#include "console/console.h"
#include "console/screen.h"
#include "reformat/job_settings.h"

namespace lf {
namespace {

constexpr int kRuleChar = 205;
constexpr int kWidth = 40;

void printLine(Screen* screen, int row, int column, std::string_view text) {
  screen->moveTo(row, column);
  screen->printText(text);
  screen->endLine();
}

void printLine(Screen* screen, int row, int column, std::string_view prompt,
               std::string_view value) {
  screen->moveTo(row, column);
  screen->printText(prompt);
  screen->printText(value);
  screen->endLine();
}

}  // namespace

void showNotice(Console* console) {
  Screen* screen = console->screen;
  printLine(screen, 3, 4, "");
  printLine(screen, 5, 4, "");
  printLine(screen, 7, 4, "");
  printLine(screen, 10, 12, screen_text::kPayeeName);
  printLine(screen, 12, 12, screen_text::kPayeeStreet);
  printLine(screen, 14, 12, screen_text::kPayeeTown);
  printLine(screen, 18, 6, screen_text::kContinue);
}

void drawMainForm(Console* console, const JobSettings& settings) {
  Screen* screen = console->screen;
  const std::string rule = repeatChar(kWidth, kRuleChar);
  const std::string bar = repeatChar(kWidth, 32);
  screen->clearScreen();
  screen->setColours(3, 4, 4);
  printLine(screen, 1, 1, rule);
  screen->setColours(15, 4, 4);
  printLine(screen, 2, 1, bar);
  printLine(screen, 2, 13, screen_text::kTitle);
  screen->setColours(3, 4, 4);
  printLine(screen, 3, 1, rule);
  screen->setColours(15, 1, 1);
  printLine(screen, 4, 1, bar);
  printLine(screen, 4, 6, screen_text::kFormLine);
  printLine(screen, 5, 15, screen_text::kVersion);
  screen->setColours(14, 1, 1);
  printLine(screen, 7, 3, screen_text::kInputPrompt);
  printLine(screen, 9, 3, screen_text::kPathPrompt, settings.inputPath);
  printLine(screen, 11, 3, screen_text::kOutputPrompt);
  printLine(screen, 13, 3, screen_text::kPathPrompt, settings.outputPath);
  printLine(screen, 15, 3, screen_text::kMarginPrompt, settings.marginEntry);
  printLine(screen, 17, 3, screen_text::kPagefitterPrompt,
            settings.pagefitterAnswer);
  screen->setColours(3, 1, 1);
  printLine(screen, 18, 1, rule);
  printLine(screen, 22, 1, rule);
  screen->setColours(14, 1, 1);
}

}  // namespace lf
