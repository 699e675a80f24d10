#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lf::test {

/// A fresh empty folder for one test, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  /// Writes `bytes` to `name` inside the folder; returns its full path.
  std::filesystem::path write(std::string_view name,
                              std::string_view bytes) const;
  /// The whole content of `name` inside the folder.
  std::string read(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

/// The bytes of a file.
std::string readFile(const std::filesystem::path& path);

}  // namespace lf::test
