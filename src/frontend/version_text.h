#pragma once

#include <string>

namespace lf {

/// What --version prints, as GNU programs put it: the name and version,
/// the copyright, the licence, and that there is no warranty.
std::string versionText();

}  // namespace lf
