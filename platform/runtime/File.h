// File helpers of the run time: whether a file exists.
#pragma once

#include <string>

namespace Runtime {

class File {
 public:
  // True when `path` names an existing file that is not a folder (symbolic links are followed). False
  // for an empty path and whenever the file system cannot tell (no permission, a bad path): never throws.
  static bool Exists(const std::string& path);
};

}  // namespace Runtime
