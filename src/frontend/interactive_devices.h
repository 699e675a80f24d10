#pragma once

#include <memory>

#include "console/byte_stream.h"

namespace lf {

class Keyboard;
class Screen;

/// "KYBD:" and "SCRN:" of the interactive program. The screen device prints
/// each line written to it as one print line at the current position, in
/// the colours in force. The keyboard device delivers the keys typed,
/// without echo: Enter ends a line, Ctrl-Z ends the input, keys without a
/// character are dropped.
class InteractiveDevices : public ConsoleDevices {
 public:
  InteractiveDevices(Screen* screen, Keyboard* keyboard);

  std::unique_ptr<ByteInput> openKeyboard() override;
  std::unique_ptr<ByteOutput> openScreen() override;

 private:
  Screen* screen_;
  Keyboard* keyboard_;
};

}  // namespace lf
