/*
 * Turns a script string into timed keys on a FakeKeySource in one pass from left to right. Plain
 * characters, named keys and [#N] are handed over at once, while [now], [=] and [+N] only change
 * how the next key arrives. A bad name throws when the pass reaches it, so the keys before it have
 * already been typed.
 */
#include "support/fake_key_script.h"

#include <chrono>
#include <map>
#include <stdexcept>
#include <string>

#include "console/key.h"
#include "support/fake_console.h"

namespace lf {

namespace {

// The transparent comparison std::less<> lets find take a string_view without building a string.
const std::map<std::string, Key, std::less<>>& namedKeys() {
  static const std::map<std::string, Key, std::less<>> keys = {
      {"Enter", charKey(13)},
      {"Ins", scanKey(scan::kInsert)},
      {"Del", scanKey(scan::kDelete)},
      {"L", scanKey(scan::kLeft)},
      {"R", scanKey(scan::kRight)},
      {"Up", scanKey(scan::kUp)},
      {"Down", scanKey(scan::kDown)},
      {"Home", scanKey(scan::kHome)},
      {"End", scanKey(scan::kEnd)},
      {"PgUp", scanKey(scan::kPageUp)},
      {"PgDn", scanKey(scan::kPageDown)},
      {"F1", scanKey(scan::kF1)},
      {"Esc", charKey(27)},
      {"BS", charKey(8)},
      {"Tab", charKey(9)},
  };
  return keys;
}

}  // namespace

void typeScript(FakeKeySource* keys, std::string_view script) {
  std::chrono::milliseconds gap{1};
  bool now = false;
  // Timing marks hold for one key: after it the gap is 1 ms again and now is off. When [now] is
  // set, the gap is not used.
  auto deliver = [&](Key key) {
    if (now) {
      keys->typeNow(key);
    } else {
      keys->type(key, gap);
    }
    gap = std::chrono::milliseconds(1);
    now = false;
  };
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '[') {
      deliver(charKey(static_cast<uint8_t>(script[i])));
      continue;
    }
    // An opening bracket always starts a name, so a literal one is written by its code, [#91].
    size_t close = script.find(']', i);
    if (close == std::string_view::npos) {
      throw std::invalid_argument("unclosed key name in script");
    }
    std::string_view name = script.substr(i + 1, close - i - 1);
    // Leaves i on the closing bracket; the loop's own step then moves past it.
    i = close;
    if (name == "now") {
      now = true;
    } else if (name == "=") {
      gap = std::chrono::milliseconds(0);
    } else if (!name.empty() && name[0] == '+') {
      // std::stoi throws std::invalid_argument when no number follows the sign, and
      // std::out_of_range when it does not fit an int.
      gap = std::chrono::milliseconds(std::stoi(std::string(name.substr(1))));
    } else if (!name.empty() && name[0] == '#') {
      deliver(charKey(
          static_cast<uint8_t>(std::stoi(std::string(name.substr(1))))));
    } else if (auto found = namedKeys().find(name);
               found != namedKeys().end()) {
      deliver(found->second);
    } else {
      throw std::invalid_argument("unknown key name in script: " +
                                  std::string(name));
    }
  }
}

}  // namespace lf
