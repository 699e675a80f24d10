#pragma once

#include <string>
#include <string_view>

namespace lf {

/// What asks the terminal for keys that tell Esc from Alt: the kitty
/// protocol's disambiguation pushed onto its stack and, with
/// `modifyOtherKeys`, xterm's modifyOtherKeys at level 2; then the queries
/// of each (the kitty flags, xterm's key modifier options) and the primary
/// device attributes, which every terminal answers, after them. KeyDecoder
/// reads the answers. Terminals ignore the requests they do not know, but
/// the Linux console reads xterm's query as a setting of its own (the
/// highlight of its mouse pointer), so it is not asked that. Written once
/// the alternate screen is in force.
inline std::string keyProtocolsOn(bool modifyOtherKeys) {
  std::string bytes = "\x1b[>1u\x1b[?u";
  if (modifyOtherKeys) bytes += "\x1b[>4;2m\x1b[?4m";
  return bytes + "\x1b[c";
}

/// Gives back what `keyProtocolsOn` asked for, before the alternate screen
/// is left (the kitty flags are kept per screen).
inline constexpr std::string_view kKeyProtocolsOff = "\x1b[<u\x1b[>4m";

}  // namespace lf
