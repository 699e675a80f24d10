#include <gtest/gtest.h>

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

TEST_F(WindowTest, ResizingRescalesThePicture) {
  start({"--window"});
  passNotice();
  const int width = 2 * PictureLayout::kWidth;
  const int height = 2 * PictureLayout::kHeight;
  ASSERT_TRUE(session->resize(width, height));
  // The picture is read at the scale that fits the window's new size: the
  // form's text is found there only when the program drew it so.
  bool rescaled = session->waitFor([&](const WindowPicture& picture) {
    return picture.width() == width && picture.height() == height &&
           picture.layout().scaleX == 2 && picture.layout().scaleY == 2 &&
           picture.text(7, 3, 27, session->glyphs()) ==
               "Input Drive.Path.File Name?" &&
           picture.pixel(0, 0) == kBlue &&
           picture.pixel(width - 1, height - 1) == kBlue;
  });
  EXPECT_TRUE(rescaled) << session->screenText();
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
