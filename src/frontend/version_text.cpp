#include "frontend/version_text.h"

#include "frontend/version.h"

namespace lf {

std::string versionText() {
  std::string text = "linefitter ";
  text += version::kNumber;
  text += "\nCopyright (C) ";
  text += version::kCopyright;
  text +=
      "\nLicense MIT: <https://opensource.org/licenses/MIT>.\n"
      "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n";
  return text;
}

}  // namespace lf
