// Renders the program's screen model as PNG pictures for the README, as the
// window's renderer draws it: the main form as the first job opens it, and
// the screen after a finished job. The program runs on the fake console, so
// the pictures are what the code draws.
//
//   screen_picture OUTPUT_FOLDER

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/screen.h"
#include "frontend/driver.h"
#include "host/sdl_video.h"
#include "host/window_font.h"
#include "host/window_renderer.h"
#include "png_file.h"
#include "support/fake_console.h"

namespace lf {
namespace {

// The smallest 4:3 picture, in the border a window opens with.
constexpr int kPictureWidth =
    PictureLayout::kMinWidth + 2 * PictureLayout::kBorder;
constexpr int kPictureHeight =
    PictureLayout::kMinHeight + 2 * PictureLayout::kBorder;

/// The screen as the window shows it in its smallest 4:3 picture: the VGA
/// font's glyphs in the VGA colours, with the border around the text area.
std::vector<uint32_t> renderPicture(const Screen& screen,
                                    const GlyphSet& glyphs) {
  std::vector<uint32_t> pixels(
      static_cast<size_t>(kPictureWidth * kPictureHeight));
  WindowRenderer renderer(&glyphs, kVgaColours);
  renderer.setTarget(
      {pixels.data(), kPictureWidth, kPictureHeight, kPictureWidth},
      fitPicture(kPictureWidth, kPictureHeight, false));
  renderer.draw(screen, true);
  return pixels;
}

/// Runs the program on a fake console until it waits for a key that the
/// script does not hold.
void runUntilIdle(FakeConsole* fake) {
  Driver driver(&fake->console);
  try {
    driver.run();
  } catch (const ScriptExhausted&) {
  }
}

void typeAnswers(FakeConsole* fake) {
  fake->keys.typeText(" ");
  for (const char* answer :
       {"C:\\DOCS\\NOTES.TXT", "C:\\DOCS\\NOTES.OUT", "60", "N"}) {
    fake->keys.typeText(std::string(answer) + "\r");
  }
}

void writeNotes(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "DOCS");
  std::ofstream notes(folder / "DOCS" / "NOTES.TXT", std::ios::binary);
  for (int paragraph = 0; paragraph < 40; ++paragraph) {
    notes << ".pa\r\nA short paragraph of sample text, trimmed and joined\r\n"
             "to lines of the margin width.\r\n\r\n";
  }
}

}  // namespace
}  // namespace lf

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: screen_picture OUTPUT_FOLDER\n", stderr);
    return 64;
  }
  const std::filesystem::path folder = argv[1];
  std::string why;
  std::unique_ptr<lf::SdlVideo> sdl = lf::SdlVideo::load(&why);
  std::optional<lf::GlyphSet> glyphs;
  if (sdl) glyphs = lf::loadVgaFont(*sdl, lf::kVgaFontPaths[0], &why);
  if (!glyphs) {
    std::cerr << "screen_picture: " << why << "\n";
    return 1;
  }

  lf::FakeConsole form;
  form.keys.typeText(" ");
  lf::runUntilIdle(&form);

  lf::FakeConsole finished;
  lf::writeNotes(finished.directory);
  lf::typeAnswers(&finished);
  lf::runUntilIdle(&finished);

  for (const auto& [name, fake] : {std::pair{"main-form.png", &form},
                                   std::pair{"finished-job.png", &finished}}) {
    if (!lf::writePng(folder / name, lf::renderPicture(fake->screen, *glyphs),
                      lf::kPictureWidth, lf::kPictureHeight)) {
      std::cerr << "screen_picture: cannot write " << folder / name << "\n";
      return 1;
    }
  }
  return 0;
}
