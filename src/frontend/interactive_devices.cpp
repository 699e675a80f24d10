/*
 * Adapts the interactive keyboard and screen to the byte streams that jobs read and write. Input
 * turns keys into bytes, at most one line per read; output gathers bytes until a CR LF is complete
 * and then prints the line. Both streams hold plain pointers, so the Keyboard and the Screen must
 * outlive them.
 */
#include "frontend/interactive_devices.h"

#include <chrono>
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"

namespace lf {
namespace {

constexpr Key kEnter = charKey(13);
constexpr Key kCtrlZ = charKey(26);
constexpr std::string_view kLineEnd = "\r\n";

class KeyboardDeviceInput : public ByteInput {
 public:
  explicit KeyboardDeviceInput(Keyboard* keyboard) : keyboard_(keyboard) {}

  size_t read(char* buffer, size_t size) override {
    size_t count = 0;
    while (count < size && !ended_) {
      Key key = keyboard_->readKey();
      if (key.empty()) {
        // Hand over what was typed so far; wait only while nothing was.
        if (count > 0) break;
        // A count of 0 is returned only once Ctrl-Z has ended the input (or for size 0), so an
        // idle keyboard is waited on again and again.
        keyboard_->waitForActivity(std::chrono::milliseconds(250));
        continue;
      }
      if (key.character() == 0) continue;
      if (key == kCtrlZ) {
        // Keys already taken in this call are still returned; each later read then returns 0 at
        // once.
        ended_ = true;
        break;
      }
      buffer[count++] = static_cast<char>(key.character());
      if (key == kEnter) break;
    }
    return count;
  }

  std::optional<uint64_t> sizeAtOpening() const override {
    return std::nullopt;
  }
  bool deliversAsTyped() const override { return true; }
  bool isPcKeyboard() const override { return true; }

  void close() override {}

 private:
  Keyboard* keyboard_;
  bool ended_ = false;
};

class ScreenDeviceOutput : public ByteOutput {
 public:
  explicit ScreenDeviceOutput(Screen* screen) : screen_(screen) {}

  void write(std::string_view bytes) override {
    pending_.append(bytes);
    size_t end;
    // Searching the joined text lets a CR LF be split between writes: "ab\r" and then "\ncd"
    // prints "ab" and keeps "cd".
    while ((end = pending_.find(kLineEnd)) != std::string::npos) {
      printWithLineEnd(std::string_view(pending_).substr(0, end));
      pending_.erase(0, end + kLineEnd.size());
    }
  }

  bool showsOnScreen() const override { return true; }

  void close() override {
    // A last line without CR LF is printed here; the clearing keeps a second close from printing
    // it again.
    if (!pending_.empty()) printWithLineEnd(pending_);
    pending_.clear();
  }

 private:
  void printWithLineEnd(std::string_view text) {
    screen_->printText(text);
    screen_->endLine();
  }

  Screen* screen_;
  std::string pending_;
};

}  // namespace

InteractiveDevices::InteractiveDevices(Screen* screen, Keyboard* keyboard)
    : screen_(screen), keyboard_(keyboard) {}

std::unique_ptr<ByteInput> InteractiveDevices::openKeyboard() {
  return std::make_unique<KeyboardDeviceInput>(keyboard_);
}

std::unique_ptr<ByteOutput> InteractiveDevices::openScreen() {
  return std::make_unique<ScreenDeviceOutput>(screen_);
}

}  // namespace lf
