#include "host/file_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include "console/run_failure.h"

namespace lf {
namespace {

[[noreturn]] void tooLong() {
  throw RunFailure(FailureKind::PathNotFound, "", 0,
                   std::strerror(ENAMETOOLONG));
}

// Whether `path` names an entry; a name too long for the host is a
// failure of its own, not a missing entry.
bool entryExists(const std::filesystem::path& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) == 0) return true;
  if (errno == ENAMETOOLONG) tooLong();
  return false;
}

bool isDirectory(const std::filesystem::path& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The entry of `folder` that `part` names without regard to case; when
// several do, the smallest in byte order, so the choice does not depend on
// the order of the folder.
std::optional<std::string> caseInsensitiveEntry(
    const std::filesystem::path& folder, std::string_view part) {
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  std::optional<std::string> found;
  for (; !error && it != std::filesystem::directory_iterator();
       it.increment(error)) {
    std::string entry = it->path().filename().string();
    if (sameIgnoringCase(entry, part) && (!found || entry < *found)) {
      found = std::move(entry);
    }
  }
  return found;
}

}  // namespace

std::filesystem::path deviceFile(DeviceName device) {
  switch (device) {
    case DeviceName::Printer1:
      return "/dev/lp0";
    case DeviceName::Printer2:
      return "/dev/lp1";
    case DeviceName::Printer3:
      return "/dev/lp2";
    case DeviceName::Serial1:
      return "/dev/ttyS0";
    case DeviceName::Serial2:
      return "/dev/ttyS1";
    default:
      return {};
  }
}

std::filesystem::path hostPathFor(std::string_view name,
                                  const std::filesystem::path& startDirectory) {
  std::string typed(name);
  // "\X" is the root of the current drive, which is the start folder, as
  // "C:\X" is; only a host slash leads to the host's root.
  bool hostRoot = !typed.empty() && typed.front() == '/';
  std::replace(typed.begin(), typed.end(), '\\', '/');
  std::string_view rest = typed;
  std::filesystem::path path = hostRoot ? "/" : startDirectory;
  bool hasDrive = rest.size() >= 2 && rest[1] == ':' &&
                  upperLetter(rest[0]) >= 'A' && upperLetter(rest[0]) <= 'Z';
  if (hasDrive) rest.remove_prefix(2);
  // The host refuses the whole name before any of its folders is looked at.
  size_t hostLength = rest.size() + (hostRoot ? 0 : path.native().size() + 1);
  if (hostLength >= PATH_MAX) tooLong();

  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view()
                                           : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    std::filesystem::path exact = path / part;
    if (part == ".." || entryExists(exact)) {
      path = std::move(exact);
    } else if (auto entry = caseInsensitiveEntry(path, part)) {
      path /= *entry;
    } else {
      path = std::move(exact);
    }
    // More parts follow: this one must be a folder.
    if (!rest.empty() && !isDirectory(path)) {
      int error = entryExists(path) ? ENOTDIR : ENOENT;
      throw RunFailure(FailureKind::PathNotFound, "", 0, std::strerror(error));
    }
  }
  return path;
}

}  // namespace lf
