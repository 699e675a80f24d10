/*
 * Starts the program at LINEFITTER_BINARY as a child process, drives its window with xdotool and
 * reads it back from xwd dumps. The calls build on each other: start sets pid_, waitForWindow
 * searches by that pid and sets windowId_, and the key, size and picture calls use that id. Each
 * round of waitFor parses a fresh dump into latest_, which screenText later prints. A picture
 * recognises its characters by comparing cells with the glyphs loaded in the session's
 * constructor. exitStatus collects the child and clears pid_, so the destructor then leaves it
 * alone.
 */
#include "window_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "host/sdl_video.h"
#include "host/window_font.h"

namespace lf::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// The caller must make sure that four bytes follow at: 00 00 00 64 reads as 100.
uint32_t bigEndian(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) {
    value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  }
  return value;
}

// XWD header fields, in the order of the format's header.
enum XwdField {
  // The values are indexes of 32-bit words, so kColourCount lies at byte 76 and the fixed header
  // takes 100 bytes.
  kHeaderSize = 0,
  kPixmapWidth = 4,
  kPixmapHeight = 5,
  kByteOrder = 7,
  kBitsPerPixel = 11,
  kBytesPerLine = 12,
  kColourCount = 19,
  kFieldCount = 25,
};
constexpr size_t kXwdColourSize = 12;

}  // namespace

std::optional<WindowPicture> WindowPicture::parse(const std::string& xwd) {
  // Also catches the empty output of a dump that failed; waitFor takes a missing picture as a
  // reason to try again.
  if (xwd.size() < kFieldCount * 4) return std::nullopt;
  auto field = [&](XwdField f) { return bigEndian(xwd, size_t{f} * 4); };
  if (field(kBitsPerPixel) != 32) return std::nullopt;
  WindowPicture picture;
  picture.width_ = static_cast<int>(field(kPixmapWidth));
  picture.height_ = static_cast<int>(field(kPixmapHeight));
  // The header's stated size is used because the window's name follows the fixed fields. A
  // 112-byte header with 256 colours puts the first pixel at 112 + 3072 = 3184.
  const size_t start =
      field(kHeaderSize) + field(kColourCount) * kXwdColourSize;
  // Rows may be padded, so the row offset uses this length and not the width times 4.
  const size_t line = field(kBytesPerLine);
  const bool lsbFirst = field(kByteOrder) == 0;
  if (xwd.size() < start + line * static_cast<size_t>(picture.height_)) {
    return std::nullopt;
  }
  picture.pixels_.reserve(static_cast<size_t>(picture.width_) *
                          static_cast<size_t>(picture.height_));
  for (int y = 0; y < picture.height_; ++y) {
    for (int x = 0; x < picture.width_; ++x) {
      const size_t at =
          start + static_cast<size_t>(y) * line + static_cast<size_t>(x) * 4;
      uint32_t value = bigEndian(xwd, at);
      // The header is big-endian, but the pixels have the order that it names. Bytes 33 22 11 00
      // read as 0x33221100 and swap to 0x00112233; the mask then drops the unused top byte.
      if (lsbFirst) value = __builtin_bswap32(value);
      picture.pixels_.push_back(value & 0xffffff);
    }
  }
  // Computed from the dump's own size, so cell positions follow a resized window.
  picture.layout_ = fitPicture(picture.width_, picture.height_, false);
  return picture;
}

ShownCell WindowPicture::cell(int row, int column,
                              const GlyphSet& glyphs) const {
  // Each glyph pixel is read from its first output pixel across and the
  // first whole output row of its line.
  const int across = layout_.across;
  const int x0 = layout_.left + (column - 1) * GlyphSet::kCellWidth * across;
  const int firstLine = (row - 1) * GlyphSet::kCellHeight;
  uint32_t samples[GlyphSet::kCellHeight][GlyphSet::kCellWidth];
  for (int y = 0; y < GlyphSet::kCellHeight; ++y) {
    for (int x = 0; x < GlyphSet::kCellWidth; ++x) {
      samples[y][x] =
          pixel(x0 + x * across, layout_.top + layout_.lineTop(firstLine + y));
    }
  }
  // The blank first, which fits every cell of one colour.
  for (int order = -1; order < 256; ++order) {
    const auto code = static_cast<uint8_t>(order < 0 ? 32 : order);
    // The colours are not known beforehand: the first sample on a set bit fixes the foreground and
    // the first on a clear bit the background, and each later sample must match its own. Among
    // codes that fit, the blank wins and then the lowest.
    std::optional<uint32_t> foreground, background;
    bool fits = true;
    for (int y = 0; y < GlyphSet::kCellHeight && fits; ++y) {
      const uint16_t bits = glyphs.row(code, y);
      for (int x = 0; x < GlyphSet::kCellWidth && fits; ++x) {
        // The lowest bit is the leftmost pixel.
        std::optional<uint32_t>& colour =
            (bits >> x) & 1 ? foreground : background;
        if (!colour) colour = samples[y][x];
        fits = *colour == samples[y][x];
      }
    }
    // A glyph without set pixels never fixes a foreground, so that is reported as 0; a full block
    // does the same for the background.
    if (fits) return {code, foreground.value_or(0), background.value_or(0)};
  }
  return {};
}

std::string WindowPicture::text(int row, int column, int length,
                                const GlyphSet& glyphs) const {
  std::string codes;
  for (int i = 0; i < length; ++i) {
    const int code = cell(row, column + i, glyphs).code;
    codes += code < 0 ? '?' : static_cast<char>(code);
  }
  return codes;
}

WindowSession::WindowSession(const XServer* server) : server_(server) {
  std::string why;
  std::unique_ptr<SdlVideo> sdl = SdlVideo::load(&why);
  // A font that fails to load leaves glyphs_ empty, which makes start return false. SDL is needed
  // only for the loading and is released here.
  if (sdl) glyphs_ = loadVgaFont(*sdl, kVgaFontPaths[0], &why);
}

WindowSession::~WindowSession() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool WindowSession::start(const std::vector<std::string>& args,
                          bool withDisplay) {
  if (!glyphs_) return false;
  pid_ = fork();
  if (pid_ == 0) {
    // Done first, so that the relative output files below land in the session's folder, where
    // errors looks for them.
    if (chdir(folder().c_str()) != 0) _exit(126);
    int null = open("/dev/null", O_RDONLY);
    int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(null, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // With this set, SDL could open its window on a Wayland desktop instead of the test's X
    // server.
    unsetenv("WAYLAND_DISPLAY");
    if (withDisplay) {
      setenv("DISPLAY", server_->display().c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
    if (audioFile_.empty()) {
      setenv("SDL_AUDIODRIVER", "dummy", 1);
    } else {
      // SDL's disk driver writes the sound to the named file, while the dummy driver discards it.
      setenv("SDL_AUDIODRIVER", "disk", 1);
      setenv("SDL_DISKAUDIOFILE", audioFile_.c_str(), 1);
    }
    std::vector<char*> argv{const_cast<char*>(LINEFITTER_BINARY)};
    for (const std::string& arg : args) {
      argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // True means only that the fork worked. A failed execv shows up later as exit status 127.
  return pid_ > 0;
}

bool WindowSession::waitForWindow() {
  std::optional<std::string> found =
      // By the program's own process: the window of an earlier test's
      // program, killed but not yet gone from the server, has the same name.
      server_->run({"xdotool", "search", "--sync", "--onlyvisible", "--all",
                    "--pid", std::to_string(pid_), "--name", "^Linefitter$"},
                   kLimit);
  if (!found || found->empty()) return false;
  // xdotool prints one window id per line, and the first is taken.
  windowId_ = found->substr(0, found->find('\n'));
  return true;
}

bool WindowSession::waitFor(
    const std::function<bool(const WindowPicture&)>& condition) {
  const Clock::time_point deadline = Clock::now() + kLimit;
  // Takes at least one picture. There is no sleep between rounds, as running xwd sets the pace,
  // and a run without a result leaves latest_ as it was.
  do {
    if (std::optional<std::string> xwd =
            server_->run({"xwd", "-silent", "-id", windowId_})) {
      latest_ = WindowPicture::parse(*xwd);
      if (latest_ && condition(*latest_)) return true;
    }
  } while (Clock::now() < deadline);
  return false;
}

bool WindowSession::waitForText(int row, int column, const std::string& text) {
  return waitFor([&](const WindowPicture& picture) {
    // The size counts cells, so text must be in code page bytes and not in UTF-8.
    return picture.text(row, column, static_cast<int>(text.size()), glyphs()) ==
           text;
  });
}

std::string WindowSession::screenText() const {
  if (!latest_) return "(no picture)";
  std::string text;
  for (int row = 1; row <= 25; ++row) {
    text += latest_->text(row, 1, 40, glyphs()) + "\n";
  }
  return text;
}

bool WindowSession::keys(const std::vector<std::string>& names) {
  std::vector<std::string> args{"xdotool", "key", "--window", windowId_};
  args.insert(args.end(), names.begin(), names.end());
  // Reports on the xdotool run, not on the program's reaction, which a test has to wait for with
  // waitFor.
  return server_->run(args).has_value();
}

bool WindowSession::resize(int width, int height) {
  return server_
      ->run({"xdotool", "windowmove", "--sync", windowId_, "0", "0",
             "windowsize", "--sync", windowId_, std::to_string(width),
             std::to_string(height)})
      .has_value();
}

bool WindowSession::type(const std::string& text) {
  return server_->run({"xdotool", "type", "--window", windowId_, text})
      .has_value();
}

bool WindowSession::paste(const std::string& text) {
  return server_
      ->run({"xdotool", "type", "--delay", "0", "--window", windowId_, text})
      .has_value();
}

std::optional<int> WindowSession::exitStatus() {
  if (pid_ <= 0) return std::nullopt;
  std::optional<int> status = waitForChild(pid_, kLimit);
  // pid_ is kept when the program has not ended in time, so the destructor still kills it.
  if (!status) return std::nullopt;
  pid_ = -1;
  // Follows the shell's convention: an end by SIGKILL, signal 9, gives 137.
  if (WIFSIGNALED(*status)) return 128 + WTERMSIG(*status);
  return WEXITSTATUS(*status);
}

std::string WindowSession::errors() const {
  std::ifstream in(folder() / "stderr.txt");
  std::stringstream text;
  // A file that cannot be opened gives an empty string.
  text << in.rdbuf();
  return text.str();
}

}  // namespace lf::e2e
