#pragma once

#include <string_view>

#include "frontend/version.h"

namespace lf {

struct Console;
struct FormAnswers;

/// The texts of the notice screen and the main form.
namespace screen_text {
inline constexpr std::string_view kContinue = "[Press Any Key To Continue]";
inline constexpr std::string_view kPayeeName = "The Linefitter Fund";
inline constexpr std::string_view kPayeeStreet = "12 Margin Lane";
inline constexpr std::string_view kPayeeTown = "Paragraph Falls";
inline constexpr std::string_view kTitle = "Linefitter III";
inline constexpr std::string_view kFormLine = "A Text Reformatting Tool";
inline constexpr std::string_view kVersion = version::kFormLine;
inline constexpr std::string_view kInputPrompt = "Input Drive.Path.File Name?";
inline constexpr std::string_view kOutputPrompt =
    "Output Drive.Path.File Name?";
inline constexpr std::string_view kPathPrompt = ">";
inline constexpr std::string_view kMarginPrompt = "Margin Width? ";
inline constexpr std::string_view kPagefitterPrompt =
    "Input For Pagefitter? (Y/N) ";
}  // namespace screen_text

/// The notice screen, written on the screen the caller has cleared, in the
/// colours in force.
void showNotice(Console* console);

/// Clears the screen in the colours in force and draws the whole main form
/// with `answers` after their prompts; leaves the colours at yellow on
/// blue, border blue.
void drawMainForm(Console* console, const FormAnswers& answers);

}  // namespace lf
