// File helpers of the run time: whether a file exists, deleting and moving files.
#pragma once

#include <string>

namespace Runtime {

class File {
 public:
  // True when `path` names an existing file that is not a folder (symbolic links are followed). False
  // for an empty path and whenever the file system cannot tell (no permission, a bad path): never throws.
  static bool Exists(const std::string& path);

  // Deletes the file; a missing file is not an error. Throws ArgumentException for an empty path and
  // IOException ("<system error text> : '<path>'") when the file cannot be deleted (a folder, no
  // permission).
  static void Delete(const std::string& path);

  // Renames `sourceFileName` to `destFileName` (within one file system, atomically). Throws
  // ArgumentException for an empty path, FileNotFoundException when the source is missing, IOException
  // when the destination exists already or the system refuses.
  static void Move(const std::string& sourceFileName, const std::string& destFileName);
};

}  // namespace Runtime
