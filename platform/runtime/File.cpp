// File helpers of the run time on POSIX.
#include "platform/runtime/File.h"

#include <sys/stat.h>

namespace Runtime {

bool File::Exists(const std::string& path) {
  if (path.empty()) return false;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace Runtime
