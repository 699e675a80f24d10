#include "frontend/interactive.h"

#include <optional>
#include <string_view>

#include "frontend/batch_command.h"

namespace lf {
namespace {

constexpr std::string_view kSound = "--sound";
constexpr std::string_view kRecordTones = "--record-tones";

bool isOption(std::string_view arg, std::string_view name) {
  return arg.starts_with(name) &&
         (arg.size() == name.size() || arg[name.size()] == '=');
}

// The text after "NAME=", or nothing when `arg` is "NAME" alone.
std::optional<std::string_view> valueOf(std::string_view arg,
                                        std::string_view name) {
  if (arg.size() == name.size()) return std::nullopt;
  return arg.substr(name.size() + 1);
}

bool parseSound(std::string_view value, SoundMode* sound) {
  if (value == "auto") {
    *sound = SoundMode::Auto;
  } else if (value == "bell") {
    *sound = SoundMode::Bell;
  } else if (value == "off") {
    *sound = SoundMode::Off;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool parseInteractiveOptions(const std::vector<std::string>& args,
                             InteractiveOptions* options, std::string* error) {
  error->clear();
  for (const std::string& arg : args) {
    if (!isOption(arg, kSound) && !isOption(arg, kRecordTones)) return false;
  }
  InteractiveOptions parsed;
  for (const std::string& arg : args) {
    if (isOption(arg, kSound)) {
      std::optional<std::string_view> value = valueOf(arg, kSound);
      if (!value || !parseSound(*value, &parsed.sound)) {
        *error = "--sound takes auto, bell or off";
        return false;
      }
    } else {
      std::optional<std::string_view> value = valueOf(arg, kRecordTones);
      if (!value || value->empty()) {
        *error = "--record-tones takes a file name: --record-tones=FILE.wav";
        return false;
      }
      parsed.recordTonesPath = *value;
    }
  }
  *options = parsed;
  return true;
}

int runInteractive(const InteractiveOptions&) { return runBatchCommand({}); }

}  // namespace lf
