/*
 * Gives a test a temporary folder that lasts as long as its TempDir object, with files written and
 * read back byte for byte.
 */
#include "test_support.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lf::test {

TempDir::TempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "linefitter-test-XXXXXX")
          .string();
  // The X's in pattern are replaced in place by the name of the folder created.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(std::string_view name,
                                     std::string_view bytes) const {
  std::filesystem::path file = path_ / name;
  // The stream is closed on return, so the caller can open the file by the returned path straight
  // away.
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

std::string TempDir::read(std::string_view name) const {
  return readFile(path_ / name);
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace lf::test
