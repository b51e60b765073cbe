// Folder helpers of the run time: whether a folder exists, creating a folder with its missing parents.
#pragma once

#include <string>

namespace Runtime {

class Directory {
 public:
  // True when `path` names an existing folder (symbolic links are followed). False for an empty path and
  // whenever the file system cannot tell: never throws.
  static bool Exists(const std::string& path);

  // Creates the folder and every missing folder above it; an existing folder is not an error. Throws
  // ArgumentException for an empty path and IOException ("<system error text> : '<path>'") when a folder
  // cannot be made (a file stands in the way, no permission).
  static void CreateDirectory(const std::string& path);

  // The folder part of a path: everything before the last "/" (trailing slashes of that part removed),
  // "/" for a file in the root, empty for a bare name or an empty path.
  static std::string GetDirectoryName(const std::string& path);
};

}  // namespace Runtime
