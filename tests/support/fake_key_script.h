#pragma once

#include <string_view>

namespace lf {

class FakeKeySource;

/// Types `script` on `keys`, for tests. A character stands for itself; a
/// name in brackets for another key: [Enter] [Ins] [Del] [L] [R] [Up] [Down]
/// [Home] [End] [PgUp] [PgDn] [F1] [Esc] [BS] [Tab] [#N] (the one-character
/// key of code N). Keys arrive 1 ms apart, except that [+N] makes the next
/// key arrive N ms after the previous one, [=] at the same time as the
/// previous one, and [now] at the next keyboard operation. Throws
/// std::invalid_argument on an unknown name.
void typeScript(FakeKeySource* keys, std::string_view script);

}  // namespace lf
