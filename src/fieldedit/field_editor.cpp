#include "fieldedit/field_editor.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/form_colours.h"
#include "console/key.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/tones.h"

namespace lf {

namespace {

constexpr int kCursorGlyph = 22;
constexpr int kBlank = 32;
constexpr std::chrono::milliseconds kPauseUnit{10};
constexpr int kRedrawPause = 25;
constexpr int kBlinkPause = 10;
// Any key or key event ends this sleep at once; the limit only bounds it.
constexpr std::chrono::milliseconds kParkedSleep{250};

const Key kEnter = charKey(13);
const Key kInsertKey = scanKey(scan::kInsert);
const Key kDeleteKey = scanKey(scan::kDelete);
const Key kLowestAccepted = charKey(32);
const Key kHighestAccepted = charKey(126);

enum class PassFlag { None, CursorMoved, Redrawn, LeaveInsert };

bool keyLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<uint8_t>(x) < static_cast<uint8_t>(y);
      });
}

/// Empty keys, control characters, two-character keys (their first code is
/// 0) and the characters 127 to 255 are not stored.
bool isAccepted(const Key& key) {
  return !keyLess(key, kLowestAccepted) && !keyLess(kHighestAccepted, key);
}

/// One call of the editor. Every check point is a `checkPoint()` call, so a
/// cursor-key handler runs only there, on this thread.
class FieldEditor {
 public:
  FieldEditor(Console* console, std::string& initialText, int row,
              int startColumn, int width, std::string& result)
      : screen_(console->screen),
        keyboard_(console->keyboard),
        tones_(console->tones),
        initialText_(initialText),
        result_(result),
        row_(row),
        startColumn_(startColumn),
        width_(width) {}

  void run() {
    start();
    while (!overwritePass()) {
    }
  }

 private:
  /// What insert mode hands back to the overwrite pass that entered it.
  struct InsertEnd {
    bool finished;
    Key lastKey;
  };

  int length() const { return static_cast<int>(fieldText_.size()); }
  int lastCell() const { return startColumn_ + width_ - 1; }
  int parkedColumn() const { return startColumn_ + width_; }
  int textPosition() const { return cursorColumn_ - startColumn_ + 1; }

  void checkPoint() { keyboard_->runKeyEvents(); }

  void write(int column, std::string_view text) {
    screen_->printLine(row_, column, text);
  }

  void start() {
    screen_->setColours(form_colours::kHighlight);
    checkPoint();
    keyboard_->keyEventsOn(CursorKey::Left);
    keyboard_->keyEventsOn(CursorKey::Right);
    checkPoint();
    fieldText_ = initialText_.substr(0, static_cast<size_t>(width_));
    cursorColumn_ = startColumn_;
    passFlag_ = PassFlag::None;
    checkPoint();
    write(startColumn_, fieldText_);
    checkPoint();
  }

  /// One overwrite pass; true once Enter has finished the field.
  bool overwritePass() {
    Key key = keyboard_->readKey();
    checkPoint();
    if (key == kEnter) {
      finish();
      return true;
    }
    checkPoint();
    installHandlers(PassFlag::CursorMoved);
    checkPoint();
    if (key == kInsertKey) {
      InsertEnd end = insertMode();
      if (end.finished) return true;
      key = end.lastKey;
    }
    checkPoint();
    if (key == kDeleteKey) deleteStep();
    checkPoint();
    if (cursorColumn_ >= parkedColumn()) {
      // The next pass would find nothing either, so sleep on the keyboard
      // instead of spinning until something arrives.
      if (key.empty()) keyboard_->waitForActivity(kParkedSleep);
      checkPoint();
      return false;
    }
    checkPoint();
    if (!isAccepted(key)) redrawAndBlink();
    checkPoint();
    if (passFlag_ == PassFlag::None) {
      storeKey(key);
      checkPoint();
      ++cursorColumn_;
      if (cursorColumn_ > lastCell()) {
        endOfFieldTones();
        cursorColumn_ = lastCell();
      }
      checkPoint();
    }
    passFlag_ = PassFlag::None;
    checkPoint();
    return false;
  }

  InsertEnd insertMode() {
    for (;;) {
      passFlag_ = PassFlag::None;
      checkPoint();
      Key key = keyboard_->readKey();
      checkPoint();
      if (key == kEnter) {
        finish();
        return {true, key};
      }
      checkPoint();
      installHandlers(PassFlag::LeaveInsert);
      checkPoint();
      if (passFlag_ == PassFlag::LeaveInsert) return endInsert(key);
      checkPoint();
      if (key.empty()) {
        redrawAndBlink();
        if (passFlag_ == PassFlag::Redrawn) continue;
        return endInsert(key);
      }
      checkPoint();
      if (!isAccepted(key)) return endInsert(key);
      checkPoint();
      if (length() >= width_) {
        // A full field refuses the character with the form's alert.
        playAlert(tones_);
        return endInsert(key);
      }
      checkPoint();
      insertKey(key);
      checkPoint();
      ++cursorColumn_;
      checkPoint();
    }
  }

  InsertEnd endInsert(const Key& key) {
    passFlag_ = PassFlag::None;
    return {false, key};
  }

  void installHandlers(PassFlag flag) {
    keyboard_->setKeyHandler(CursorKey::Left,
                             [this, flag] { cursorLeft(flag); });
    keyboard_->setKeyHandler(CursorKey::Right,
                             [this, flag] { cursorRight(flag); });
  }

  void cursorLeft(PassFlag flag) {
    --cursorColumn_;
    checkPoint();
    if (cursorColumn_ < startColumn_) cursorColumn_ = startColumn_;
    checkPoint();
    passFlag_ = flag;
  }

  void cursorRight(PassFlag flag) {
    ++cursorColumn_;
    checkPoint();
    int lastCharacter = startColumn_ + length() - 1;
    if (cursorColumn_ > lastCharacter) {
      cursorColumn_ = lastCharacter;
      checkPoint();
      write(cursorColumn_ + 1, " ");
      checkPoint();
      if (length() < width_) ++cursorColumn_;
      checkPoint();
      write(cursorColumn_ + 1, " ");
      checkPoint();
    }
    passFlag_ = flag;
  }

  // The cursor stands at most one place past the text, where a stored key
  // is appended.
  void storeKey(const Key& key) {
    fieldText_.replace(static_cast<size_t>(textPosition() - 1), 1, key);
  }

  void insertKey(const Key& key) {
    fieldText_.insert(static_cast<size_t>(textPosition() - 1), key);
  }

  void deleteStep() {
    if (fieldText_.empty()) return;
    checkPoint();
    fieldText_.erase(static_cast<size_t>(textPosition() - 1), 1);
    checkPoint();
    if (!fieldText_.empty()) {
      write(startColumn_ + length(), repeatChar(width_ - length(), kBlank));
    }
    checkPoint();
  }

  void redrawAndBlink() {
    passFlag_ = PassFlag::Redrawn;
    checkPoint();
    screen_->moveTo(row_, startColumn_);
    screen_->printText(fieldText_);
    screen_->printText(repeatChar(width_ - length(), kBlank));
    screen_->endLine();
    checkPoint();
    pause(kRedrawPause);
    checkPoint();
    write(cursorColumn_, " ");
    checkPoint();
    pause(kBlinkPause);
    checkPoint();
    write(cursorColumn_, repeatChar(1, kCursorGlyph));
    checkPoint();
    pause(kBlinkPause);
    checkPoint();
    write(cursorColumn_, " ");
    checkPoint();
  }

  /// Pauses for `units` pause units, asleep on the keyboard. A key or a key
  /// event wakes it and ends the pause at once, so the blink never holds up
  /// typing; the check point then runs the event. Sleeping through the whole
  /// pause in one wait keeps an idle field's wake-ups few.
  void pause(int units) {
    keyboard_->waitForActivity(units * kPauseUnit);
    checkPoint();
  }

  void endOfFieldTones() {
    tones_->playTone(1500, 1);
    tones_->playTone(1500, 2);
    tones_->playTone(1500, 1);
  }

  void finish() {
    while (!fieldText_.empty() && fieldText_.back() == ' ') {
      fieldText_.pop_back();
    }
    checkPoint();
    result_ = fieldText_;
    checkPoint();
    initialText_.clear();
    checkPoint();
    write(startColumn_, result_);
    checkPoint();
    keyboard_->keyEventsOff(CursorKey::Left);
    keyboard_->keyEventsOff(CursorKey::Right);
    // The handlers refer to this call's state; a press early in the next
    // call then waits for that call's own handlers instead of reaching these.
    keyboard_->setKeyHandler(CursorKey::Left, {});
    keyboard_->setKeyHandler(CursorKey::Right, {});
    checkPoint();
    screen_->setColours(form_colours::kNormal);
  }

  Screen* screen_;
  Keyboard* keyboard_;
  Tones* tones_;
  std::string& initialText_;
  std::string& result_;
  const int row_;
  const int startColumn_;
  const int width_;

  std::string fieldText_;
  int cursorColumn_ = 0;
  PassFlag passFlag_ = PassFlag::None;
};

}  // namespace

void editField(Console* console, std::string& initialText, int row,
               int startColumn, int width, std::string& result) {
  FieldEditor editor(console, initialText, row, startColumn, width, result);
  editor.run();
}

}  // namespace lf
