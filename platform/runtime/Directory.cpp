// Folder helpers of the run time on POSIX.
#include "platform/runtime/Directory.h"

#include "platform/runtime/Exceptions.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace Runtime {

bool Directory::Exists(const std::string& path) {
  if (path.empty()) return false;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void Directory::CreateDirectory(const std::string& path) {
  if (path.empty()) throw ArgumentException("Empty path name is not legal.", "path");
  // Each prefix that ends before a "/" in turn, then the whole path.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    if (!part.empty() && part.back() != '/' && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
      throw IOException(std::string(std::strerror(errno)) + " : '" + part + "'");
    if (end == std::string::npos) break;
  }
  if (!Exists(path)) throw IOException(std::string(std::strerror(ENOTDIR)) + " : '" + path + "'");
}

std::string Directory::GetDirectoryName(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  while (slash > 0 && path[slash - 1] == '/') --slash;
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace Runtime
