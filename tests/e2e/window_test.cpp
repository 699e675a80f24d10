#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "full_screen_requests.h"
#include "host/window_renderer.h"
#include "support/test_support.h"
#include "window_session.h"

namespace lf::e2e {
namespace {

constexpr uint32_t kBlue = kVgaColours[1];
constexpr uint32_t kRed = kVgaColours[4];
constexpr uint32_t kYellow = kVgaColours[14];
constexpr uint32_t kWhite = kVgaColours[15];
constexpr int kFieldRow = 9;
constexpr int kFieldColumn = 4;

/// The program in its window on one X server shared by the suite's tests.
/// A server that does not start fails every test: these tests must not
/// pass by not running.
class WindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { server = std::make_unique<XServer>(); }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    ASSERT_TRUE(server->error().empty()) << server->error();
    session = std::make_unique<WindowSession>(server.get());
  }

  /// Starts the program with `args` and waits for its notice screen.
  void start(const std::vector<std::string>& args) {
    ASSERT_TRUE(session->start(args));
    ASSERT_TRUE(session->waitForWindow()) << session->errors();
    ASSERT_TRUE(session->waitForText(18, 6, "[Press Any Key To Continue]"))
        << session->screenText() << session->errors();
  }
  /// Passes the notice screen and waits for the first field.
  void passNotice() {
    ASSERT_TRUE(session->keys({"space"}));
    ASSERT_TRUE(session->waitForText(7, 3, "Input Drive.Path.File Name?"))
        << session->screenText();
  }
  /// Types the four answers of a job from `input` to OUT.TXT at the
  /// margin 60, not for Pagefitter.
  void typeAnswers(const std::string& input) {
    ASSERT_TRUE(session->type(input));
    ASSERT_TRUE(session->keys({"Return"}));
    ASSERT_TRUE(session->type("OUT.TXT"));
    ASSERT_TRUE(session->keys({"Return", "6", "0", "Return", "N", "Return"}));
  }
  bool fieldShows(const std::string& text) {
    return session->waitForText(kFieldRow, kFieldColumn, text);
  }
  std::string readFile(const std::string& name) const {
    std::ifstream in(session->folder() / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static std::unique_ptr<XServer> server;
  std::unique_ptr<WindowSession> session;
};

std::unique_ptr<XServer> WindowTest::server;

TEST_F(WindowTest, RunsAJobTypedOnItsKeyboardInThePcColours) {
  std::ofstream(session->folder() / "IN.TXT", std::ios::binary)
      << "Line one of text\r\ncontinues here.\r\n\r\nSecond paragraph.\r\n";
  start({"--window"});
  passNotice();

  bool coloured = session->waitFor([&](const WindowPicture& picture) {
    const GlyphSet& glyphs = session->glyphs();
    const ShownCell titleBar = picture.cell(2, 2, glyphs);
    const ShownCell label = picture.cell(7, 3, glyphs);  // "I"
    return titleBar.code == ' ' && titleBar.background == kRed &&
           label.code == 'I' && label.foreground == kYellow &&
           label.background == kBlue && picture.pixel(0, 0) == kBlue &&
           picture.pixel(picture.width() - 1, picture.height() - 1) == kBlue;
  });
  EXPECT_TRUE(coloured) << session->screenText();

  typeAnswers("IN.TXT");
  ASSERT_TRUE(session->waitForText(21, 12, "Do Another? (Y/N)"))
      << session->screenText();
  ASSERT_TRUE(session->waitForText(19, 16, "Finished!"))
      << session->screenText();
  EXPECT_TRUE(session->waitFor([&](const WindowPicture& picture) {
    return picture.cell(19, 16, session->glyphs()).foreground == kWhite;
  }));
  EXPECT_EQ(readFile("OUT.TXT"),
            "Line one of text continues here.\r\n   Second paragraph.\r\n");

  // The window closes on the key's press, and xdotool's release may then
  // find it gone and fail: the exit status is what shows the key came.
  session->keys({"n"});
  EXPECT_EQ(session->exitStatus(), 0) << session->errors();
}

TEST_F(WindowTest, AJobFromTheKeyboardShowsItsProgressBeforeTheFirstKey) {
  start({"--window"});
  passNotice();
  typeAnswers("KYBD:");
  ASSERT_TRUE(session->waitForText(19, 8, "* Processing Line #"))
      << session->screenText();
  ASSERT_TRUE(session->waitForText(21, 12, "* Saving Line #"))
      << session->screenText();
  ASSERT_TRUE(session->waitForText(23, 8, "*PRESS ANY KEY TO ESCAPE*"))
      << session->screenText();
  ASSERT_TRUE(session->type("Typed at the keys"));
  ASSERT_TRUE(session->keys({"Return", "ctrl+z"}));
  ASSERT_TRUE(session->waitForText(21, 12, "Do Another? (Y/N)"))
      << session->screenText();
  EXPECT_EQ(readFile("OUT.TXT"), "Typed at the keys\r\n");
}

// As in the terminal: every line lands at row 22, column 1, below the
// print of its count, and nothing scrolls.
TEST_F(WindowTest, LinesToTheScreenLandBelowTheirCounts) {
  std::ofstream(session->folder() / "IN.TXT", std::ios::binary)
      << "A first line of text that is wrapped at the margin of twenty.\r\n"
         "\r\nLast.\r\n";
  start({"--window"});
  passNotice();
  const std::string rule(40, '\xcd');
  ASSERT_TRUE(session->waitForText(22, 1, rule)) << session->screenText();
  ASSERT_TRUE(session->type("IN.TXT"));
  ASSERT_TRUE(session->keys({"Return"}));
  ASSERT_TRUE(session->type("SCRN:"));
  ASSERT_TRUE(session->keys({"Return", "2", "0", "Return", "N", "Return"}));
  ASSERT_TRUE(session->waitForText(21, 12, "Do Another? (Y/N)"))
      << session->screenText();
  std::string rowOfLines = rule;
  for (std::string_view line : {"A first line of text", "that is wrapped at",
                                "the margin of", "twenty.", "   Last."}) {
    rowOfLines.replace(0, line.size(), line);
  }
  EXPECT_TRUE(session->waitForText(22, 1, rowOfLines)) << session->screenText();
  EXPECT_TRUE(session->waitForText(1, 1, rule)) << session->screenText();
  EXPECT_TRUE(session->waitForText(18, 1, rule)) << session->screenText();
}

// A paste of 10 KB into each of the four fields is handled at once: the
// keys past a field's end are dropped with their tones, which never hold
// the keys up.
TEST_F(WindowTest, APasteOfTenKilobytesIntoEveryFieldIsHandled) {
  std::ofstream(session->folder() / std::string(28, 'A'), std::ios::binary)
      << "Some text.\r\n";
  start({"--window"});
  passNotice();
  const size_t paste = 10 * 1024;
  for (const char key : {'a', 'b', '2', 'n'}) {
    ASSERT_TRUE(session->paste(std::string(paste, key)));
    ASSERT_TRUE(session->keys({"Return"}));
  }
  ASSERT_TRUE(session->waitForText(21, 12, "Do Another? (Y/N)"))
      << session->screenText();
  ASSERT_TRUE(session->waitForText(19, 16, "Finished!"))
      << session->screenText();
  EXPECT_EQ(readFile(std::string(28, 'b')), "Some text.\r\n");
  session->keys({"n"});
  EXPECT_EQ(session->exitStatus(), 0) << session->errors();
}

TEST_F(WindowTest, KeypadFourMovesWithNumLockOnAndEscTakesNothingAfterIt) {
  start({"--window"});
  passNotice();
  ASSERT_TRUE(session->type("AB"));
  ASSERT_TRUE(session->keys({"Num_Lock"}));
  // Keypad 5 types its digit: Num Lock is on.
  ASSERT_TRUE(session->keys({"KP_Begin"}));
  ASSERT_TRUE(fieldShows("AB5")) << session->screenText();
  // Keypad 4 moves onto the 5, which the X then overwrites.
  ASSERT_TRUE(session->keys({"KP_Left"}));
  ASSERT_TRUE(session->type("X"));
  ASSERT_TRUE(fieldShows("ABX")) << session->screenText();
  // Esc and a letter sent at once: Esc does nothing in a field and the
  // letter is typed.
  ASSERT_TRUE(session->keys({"Escape", "c"}));
  ASSERT_TRUE(fieldShows("ABXc")) << session->screenText();
}

// The picture's text area as its pixels show it: the red band of the
// form's rows 1 to 3 (48 of the 400 lines), found from the top down the
// middle column and across its first rows. A row that blends the band into
// the blue around it counts as half a row.
struct MeasuredPicture {
  int left = 0;
  int top = 0;
  int width = 0;
  double height = 0;
};

std::optional<MeasuredPicture> measure(const WindowPicture& picture) {
  auto blue = [&](int x, int y) { return picture.pixel(x, y) == kBlue; };
  MeasuredPicture found;
  const int middle = picture.width() / 2;
  while (found.top < picture.height() && blue(middle, found.top)) ++found.top;
  if (found.top + 2 >= picture.height()) return std::nullopt;
  const int y = found.top + 2;
  while (found.left < picture.width() && blue(found.left, y)) ++found.left;
  int right = picture.width() - 1;
  while (right > found.left && blue(right, y)) --right;
  found.width = right - found.left + 1;
  const int x = found.left + 1;
  int bottom = found.top;
  while (bottom < picture.height() && !blue(x, bottom)) ++bottom;
  double band = bottom - found.top;
  for (int edge : {found.top, bottom - 1}) {
    const uint32_t colour = picture.pixel(x, edge);
    if (colour != kRed && colour != kVgaColours[3]) band -= 0.5;
  }
  found.height = band * 400 / 48;
  return found;
}

// Through Alt+Enter and back and a row of sizes, the picture keeps 4:3,
// lies whole inside the window, and is drawn at the layout of its size.
TEST_F(WindowTest, ThePictureKeepsFourThreeAndFitsAtEverySize) {
  start({"--window"});
  passNotice();
  auto fits = [&](int width, int height) {
    std::string why;
    const bool held = session->waitFor([&](const WindowPicture& picture) {
      if (width > 0 &&
          (picture.width() != width || picture.height() != height)) {
        why = "window " + std::to_string(picture.width()) + "x" +
              std::to_string(picture.height());
        return false;
      }
      std::optional<MeasuredPicture> measured = measure(picture);
      if (!measured) return false;
      const double shape = measured->width / measured->height;
      why = "picture " + std::to_string(measured->width) + " by " +
            std::to_string(measured->height) + " at " +
            std::to_string(measured->left) + "," +
            std::to_string(measured->top) + " in " +
            std::to_string(picture.width()) + "x" +
            std::to_string(picture.height());
      return std::abs(shape / (4.0 / 3.0) - 1) <= 0.02 &&
             measured->width % 360 == 0 &&
             measured->left + measured->width <= picture.width() &&
             measured->top + measured->height <= picture.height() + 0.5 &&
             picture.text(7, 3, 27, session->glyphs()) ==
                 "Input Drive.Path.File Name?";
    });
    return held ? testing::AssertionSuccess()
                : testing::AssertionFailure() << why << "\n"
                                              << session->screenText();
  };
  // As it opens on the server's 1600x1200 display.
  const PictureSize opened = openingSize(1600, 1200, false);
  EXPECT_TRUE(fits(opened.width, opened.height));
  ASSERT_TRUE(session->keys({"alt+Return"}));
  ASSERT_TRUE(session->keys({"alt+Return"}));
  EXPECT_TRUE(fits(0, 0));
  for (auto [width, height] :
       {std::pair{800, 600}, std::pair{1500, 1130}, std::pair{1100, 790},
        std::pair{1200, 1000}, std::pair{730, 545}}) {
    ASSERT_TRUE(session->resize(width, height));
    EXPECT_TRUE(fits(width, height)) << width << "x" << height;
  }
}

// No window manager runs on the test's server, so full screen never takes
// hold there; the program's request to the window manager shows the key.
TEST_F(WindowTest, AltEnterAsksForFullScreenAndBack) {
  start({"--window"});
  passNotice();
  FullScreenRequests requests(*server);
  ASSERT_TRUE(requests.ok());
  ASSERT_TRUE(session->keys({"alt+Return"}));
  EXPECT_EQ(requests.next(WindowSession::kLimit), StateChange::Add);
  ASSERT_TRUE(session->keys({"alt+Return"}));
  EXPECT_EQ(requests.next(WindowSession::kLimit), StateChange::Remove);
}

// The window has no bell, so the bell mode sounds through audio there: the
// alert of a failed job is in the audio the program played by its end.
TEST_F(WindowTest, TheBellModeSoundsThroughAudio) {
  const std::filesystem::path audio = session->folder() / "audio.raw";
  session->recordAudioTo(audio);
  start({"--window", "--sound=bell"});
  passNotice();
  typeAnswers("NONE.TXT");
  ASSERT_TRUE(session->waitForText(19, 8, "* Drive/File Name Error *"))
      << session->screenText();
  ASSERT_TRUE(session->waitForText(21, 12, "Do Another? (Y/N)"))
      << session->screenText();
  // The program ends once its tones have sounded.
  session->keys({"n"});
  ASSERT_EQ(session->exitStatus(), 0) << session->errors();
  ASSERT_TRUE(std::filesystem::exists(audio)) << "no audio was played";
  EXPECT_GT(std::filesystem::file_size(audio), 0u);
}

/// The arguments that the desktop entry's Exec line gives the program.
std::vector<std::string> desktopEntryArguments() {
  std::ifstream entry(std::filesystem::path(LINEFITTER_SOURCE_DIR) / "docs" /
                      "linefitter.desktop");
  std::string line;
  while (std::getline(entry, line)) {
    if (!line.starts_with("Exec=linefitter")) continue;
    std::istringstream words(line.substr(line.find(' ') + 1));
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    return args;
  }
  ADD_FAILURE() << "no Exec line starts the program";
  return {};
}

// Started from a desktop menu, with no terminal at all: standard input is
// not one, so the entry must ask for the window, or a batch job would read
// the empty input.
TEST_F(WindowTest, TheDesktopEntryOpensTheWindowAndClosingItEndsAsAHangup) {
  start(desktopEntryArguments());
  ASSERT_TRUE(session->closeWindow());
  EXPECT_EQ(session->exitStatus(), 129) << session->errors();
}

TEST_F(WindowTest, WithoutADisplayTheReportSaysWhatIsNeeded) {
  ASSERT_TRUE(session->start({"--window"}, false));
  EXPECT_EQ(session->exitStatus(), 1);
  const std::string errors = session->errors();
  EXPECT_NE(errors.find("Error 5  at pgm-ctr: 1\n"), std::string::npos)
      << errors;
  EXPECT_NE(errors.find("a display for the window is needed"),
            std::string::npos)
      << errors;
}

// SDL2 and SDL2_ttf are loaded only when the window opens; where one cannot
// be, the report names it and its package. The loader takes the first file
// of the name on the library path, here one that is no library.
TEST_F(WindowTest, WithoutItsLibrariesTheReportSaysWhichIsNeeded) {
  test::TempDir libraries;
  libraries.write("libSDL2_ttf-2.0.so.0", "not a library");
  setenv("LD_LIBRARY_PATH", libraries.path().c_str(), 1);
  const bool started = session->start({"--window"});
  unsetenv("LD_LIBRARY_PATH");
  ASSERT_TRUE(started);
  EXPECT_EQ(session->exitStatus(), 1);
  const std::string errors = session->errors();
  EXPECT_NE(errors.find("Error 5  at pgm-ctr: 1\n"), std::string::npos)
      << errors;
  EXPECT_NE(errors.find("the window needs the library libSDL2_ttf-2.0.so.0 "
                        "(Debian package libsdl2-ttf-2.0-0): "),
            std::string::npos)
      << errors;
}

}  // namespace
}  // namespace lf::e2e
