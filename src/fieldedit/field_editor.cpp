#include "fieldedit/field_editor.h"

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
// Any key or key event ends this pause at once; its length only bounds it.
constexpr int kParkedPause = 25;

constexpr Key kEnter = charKey(13);
constexpr Key kInsertKey = scanKey(scan::kInsert);
constexpr Key kDeleteKey = scanKey(scan::kDelete);

enum class PassFlag { None, CursorMoved, Redrawn, LeaveInsert };

/// Only the characters 32 to 126 are stored: not the control characters,
/// the keys without a character, nor the characters 127 to 255.
bool isAccepted(Key key) {
  return key.character() >= 32 && key.character() <= 126;
}

/// One call of the editor. The primitives that change what the editor holds
/// or shows (reading a key, installing the handlers, setting the pass flag,
/// moving the cursor, changing the text, writing, pausing) each end at a
/// check point, so a cursor-key handler runs between any two steps of the
/// algorithm and only there, on this thread.
class FieldEditor {
 public:
  FieldEditor(Console* console, std::string& initialText, int row,
              int startColumn, int width)
      : screen_(console->screen),
        keyboard_(console->keyboard),
        tones_(console->tones),
        initialText_(initialText),
        row_(row),
        startColumn_(startColumn),
        width_(width),
        fieldText_(initialText.substr(0, static_cast<size_t>(width))),
        cursorColumn_(startColumn) {}

  std::string run() {
    start();
    while (!overwritePass()) {
    }
    return finish();
  }

 private:
  int length() const { return static_cast<int>(fieldText_.size()); }
  int lastCell() const { return startColumn_ + width_ - 1; }
  bool parked() const { return cursorColumn_ >= startColumn_ + width_; }
  size_t textIndex() const {
    return static_cast<size_t>(cursorColumn_ - startColumn_);
  }

  void start() {
    screen_->setColours(form_colours::kHighlight);
    setKeyEvents(true);
    write(startColumn_, fieldText_);
  }

  /// One overwrite pass; true when it read Enter, in this mode or in the
  /// insert mode it entered.
  bool overwritePass() {
    Key key = readKey();
    if (key == kEnter) return true;
    installHandlers(PassFlag::CursorMoved);
    if (key == kInsertKey) {
      key = insertMode();
      if (key == kEnter) return true;
    }
    if (key == kDeleteKey) deleteStep();
    if (parked()) {
      // The next pass would find nothing either, so sleep on the keyboard
      // instead of spinning until something arrives.
      if (key.empty()) pause(kParkedPause);
      return false;
    }
    if (!isAccepted(key)) redrawAndBlink();
    if (passFlag_ == PassFlag::None) {
      storeKey(key);
      stepRight();
    }
    setPassFlag(PassFlag::None);
    return false;
  }

  /// Insert mode's passes, until one ends it; returns the key read last,
  /// which the overwrite pass then acts on (Enter finishes the field).
  Key insertMode() {
    for (;;) {
      setPassFlag(PassFlag::None);
      Key key = readKey();
      if (key == kEnter) return key;
      installHandlers(PassFlag::LeaveInsert);
      if (passFlag_ == PassFlag::LeaveInsert) return leaveInsert(key);
      if (key.empty()) {
        redrawAndBlink();
        if (passFlag_ == PassFlag::Redrawn) continue;
        return leaveInsert(key);
      }
      if (!isAccepted(key)) return leaveInsert(key);
      if (length() >= width_) {
        // A full field refuses the character with the form's alert.
        playAlert(tones_);
        return leaveInsert(key);
      }
      insertKey(key);
      moveCursor(cursorColumn_ + 1);
    }
  }

  Key leaveInsert(Key key) {
    setPassFlag(PassFlag::None);
    return key;
  }

  /// A character typed in overwrite mode moves the cursor right, except in
  /// the last cell, where it stays so that the next character replaces it.
  void stepRight() {
    if (cursorColumn_ < lastCell()) {
      moveCursor(cursorColumn_ + 1);
      return;
    }
    tones_->playTone(1500, 1);
    tones_->playTone(1500, 2);
    tones_->playTone(1500, 1);
    moveCursor(lastCell());
  }

  void deleteStep() {
    if (fieldText_.empty()) return;
    eraseAtCursor();
    if (!fieldText_.empty()) {
      write(startColumn_ + length(), repeatChar(width_ - length(), kBlank));
    }
  }

  void redrawAndBlink() {
    setPassFlag(PassFlag::Redrawn);
    writeField();
    pause(kRedrawPause);
    write(cursorColumn_, " ");
    pause(kBlinkPause);
    write(cursorColumn_, repeatChar(1, kCursorGlyph));
    pause(kBlinkPause);
    write(cursorColumn_, " ");
  }

  std::string finish() {
    trimTrailingBlanks();
    initialText_.clear();
    write(startColumn_, fieldText_);
    setKeyEvents(false);
    screen_->setColours(form_colours::kNormal);
    return std::move(fieldText_);
  }

  void cursorLeft(PassFlag flag) {
    moveCursor(cursorColumn_ - 1);
    if (cursorColumn_ < startColumn_) moveCursor(startColumn_);
    setPassFlag(flag);
  }

  /// Stops just past the end of the text, or on its last character when the
  /// text fills the field, blanking the cells it leaves behind.
  void cursorRight(PassFlag flag) {
    moveCursor(cursorColumn_ + 1);
    int lastCharacter = startColumn_ + length() - 1;
    if (cursorColumn_ > lastCharacter) {
      moveCursor(lastCharacter);
      write(cursorColumn_ + 1, " ");
      if (length() < width_) moveCursor(cursorColumn_ + 1);
      write(cursorColumn_ + 1, " ");
    }
    setPassFlag(flag);
  }

  // The primitives, each ending at a check point.

  void checkPoint() { keyboard_->runKeyEvents(); }

  Key readKey() {
    Key key = keyboard_->readKey();
    checkPoint();
    return key;
  }

  void setKeyEvents(bool on) {
    for (CursorKey key : {CursorKey::Left, CursorKey::Right}) {
      if (on) {
        keyboard_->keyEventsOn(key);
      } else {
        keyboard_->keyEventsOff(key);
        // The handlers refer to this call's state; a press early in the
        // next call then waits for that call's own handlers instead.
        keyboard_->setKeyHandler(key, {});
      }
    }
    checkPoint();
  }

  void installHandlers(PassFlag flag) {
    keyboard_->setKeyHandler(CursorKey::Left,
                             [this, flag] { cursorLeft(flag); });
    keyboard_->setKeyHandler(CursorKey::Right,
                             [this, flag] { cursorRight(flag); });
    checkPoint();
  }

  void setPassFlag(PassFlag flag) {
    passFlag_ = flag;
    checkPoint();
  }

  void moveCursor(int column) {
    cursorColumn_ = column;
    checkPoint();
  }

  // The cursor stands at most one place past the text, where a stored key
  // is appended.
  void storeKey(Key key) {
    fieldText_.replace(textIndex(), 1, 1, static_cast<char>(key.character()));
    checkPoint();
  }

  void insertKey(Key key) {
    fieldText_.insert(textIndex(), 1, static_cast<char>(key.character()));
    checkPoint();
  }

  void eraseAtCursor() {
    fieldText_.erase(textIndex(), 1);
    checkPoint();
  }

  void trimTrailingBlanks() {
    while (!fieldText_.empty() && fieldText_.back() == ' ') {
      fieldText_.pop_back();
    }
    checkPoint();
  }

  void write(int column, std::string_view text) {
    screen_->printAt(row_, column, text);
    checkPoint();
  }

  /// The text and blanks up to the field's end, as one write of two items.
  void writeField() {
    screen_->moveTo(row_, startColumn_);
    screen_->printText(fieldText_);
    screen_->printText(repeatChar(width_ - length(), kBlank));
    screen_->endLine();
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

  Screen* screen_;
  Keyboard* keyboard_;
  Tones* tones_;
  std::string& initialText_;
  const int row_;
  const int startColumn_;
  const int width_;

  std::string fieldText_;
  int cursorColumn_;
  PassFlag passFlag_ = PassFlag::None;
};

}  // namespace

std::string editField(Console* console, std::string& initialText, int row,
                      int startColumn, int width) {
  return FieldEditor(console, initialText, row, startColumn, width).run();
}

}  // namespace lf
