#pragma once

#include <string>
#include <string_view>

namespace lf {

/// `name` as coreutils' messages show a file name, so that it reads back
/// exactly and nothing in it acts on the terminal: as it is when it holds
/// only letters, digits, valid UTF-8 text and the marks "%+,-./:=@^_";
/// else in single quotes (or double quotes around a single quote), with
/// every control character (C0, DEL, C1) and every byte that is not valid
/// UTF-8 written as $'\n' or $'\033' between the quoted runs.
std::string quotedName(std::string_view name);

}  // namespace lf
