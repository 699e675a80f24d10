#pragma once

#include <string_view>

namespace lf {

/// What asks the terminal for keys that tell Esc from Alt: the kitty
/// protocol's disambiguation pushed onto its stack, xterm's modifyOtherKeys
/// at level 2, then the queries of both (the kitty flags, xterm's key
/// modifier options) and the primary device attributes, which every
/// terminal answers, after them; KeyDecoder reads the answers. Terminals
/// ignore what they do not know. Written once the alternate screen is in
/// force.
inline constexpr std::string_view kKeyProtocolsOn =
    "\x1b[>1u\x1b[>4;2m\x1b[?u\x1b[?4m\x1b[c";
/// Gives back what `kKeyProtocolsOn` asked for, before the alternate screen
/// is left (the kitty flags are kept per screen).
inline constexpr std::string_view kKeyProtocolsOff = "\x1b[<u\x1b[>4m";

}  // namespace lf
