#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.h"

namespace lf {

/// Turns the bytes that a terminal sends for key presses (xterm, VT220,
/// rxvt and Linux console forms, CSI and SS3, with xterm's modifier
/// parameter) into PC keys: characters, and code 0 with the PC scan code for
/// keys that produce none. Bytes of sequences it does not know are dropped.
/// Pure: the caller times the escape delay.
///
/// Terminals that report Alt combinations as sequences of their own (the
/// kitty keyboard protocol's "CSI code ; modifiers u", xterm's
/// modifyOtherKeys level 2 "CSI 27 ; modifiers ; code ~") say so in their
/// answers to the queries that `keyProtocolsOn` ends with. From that answer
/// on, an ESC before a key is the Esc key and the key its own press, at once;
/// under the kitty protocol Esc itself is "CSI 27 u", which waits for
/// nothing. Elsewhere ESC and a key within the escape delay is an Alt key.
class KeyDecoder {
 public:
  /// How long an ESC waits for the rest of a sequence before it counts as
  /// the Esc key.
  static constexpr std::chrono::milliseconds kEscapeDelay{25};
  /// With `utf8`, bytes from 128 up are UTF-8 characters, which arrive as
  /// their code page 437 code or not at all; otherwise they are dropped.
  explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

  /// Decodes `bytes`, appending every finished press to `presses`.
  void feed(std::string_view bytes, std::vector<Key>* presses);
  /// Whether bytes are held that wait for the rest of a sequence.
  bool holding() const { return state_ != State::Ground; }
  /// Nothing followed the held bytes within `kEscapeDelay`: finishes them
  /// (a lone ESC is the Esc key, ESC and one character an Alt key).
  void timeout(std::vector<Key>* presses);
  /// Whether the terminal has said that it tells Esc from Alt.
  bool escapeIsItsOwnKey() const { return escapeIsItsOwnKey_; }

 private:
  enum class State { Ground, Escape, Csi, LinuxFunction, Ss3, Utf8 };

  void ground(unsigned char byte, std::vector<Key>* presses);
  void escape(unsigned char byte, std::vector<Key>* presses);
  void csi(unsigned char byte, std::vector<Key>* presses);
  void ss3(unsigned char byte, std::vector<Key>* presses);
  /// After the parameters of a CSI or SS3 sequence: true for its final
  /// byte, which leaves the sequence; an ESC starts a new sequence, and a
  /// control or non-ASCII byte cancels this one and counts on its own.
  bool isFinalByte(unsigned char byte, std::vector<Key>* presses);
  void utf8(unsigned char byte, std::vector<Key>* presses);
  /// The answers to the key protocol queries; true when `final` and the
  /// parameters are one.
  bool protocolAnswer(unsigned char final);

  bool utf8_;
  State state_ = State::Ground;
  std::string params_;  // parameter and intermediate bytes of a sequence
  char32_t codePoint_ = 0;
  int utf8Missing_ = 0;
  bool escapeIsItsOwnKey_ = false;
};

}  // namespace lf
