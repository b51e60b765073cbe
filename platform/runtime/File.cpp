// File helpers of the run time on POSIX.
#include "platform/runtime/File.h"

#include "platform/runtime/Exceptions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Runtime {
namespace {

// Wraps the POSIX calls behind asking about, deleting and moving files, and turns their failures
// into the run time's exceptions; Exists alone answers false instead. Empty paths are refused
// before any system call. Nothing is kept between calls, so an answer holds only for the moment it
// was given.
[[noreturn]] void ThrowError(int error, const std::string& path) {
  throw IOException(std::string(std::strerror(error)) + " : '" + path + "'");
}

}  // namespace

bool File::Exists(const std::string& path) {
  if (path.empty()) return false;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

void File::Delete(const std::string& path) {
  if (path.empty()) throw ArgumentException("Empty path name is not legal.", "path");
  // ENOENT counts as success, so a second Delete of the same path returns quietly.
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return;
  ThrowError(errno, path);
}

void File::Move(const std::string& sourceFileName, const std::string& destFileName) {
  if (sourceFileName.empty()) throw ArgumentException("Empty file name is not legal.", "sourceFileName");
  if (destFileName.empty()) throw ArgumentException("Empty file name is not legal.", "destFileName");
  struct stat info {};
  // lstat looks at a link itself, so a dangling link can be moved, and one at the destination
  // counts as existing.
  if (::lstat(sourceFileName.c_str(), &info) != 0)
    throw FileNotFoundException("Could not find file '" + sourceFileName + "'.", sourceFileName);
  // rename() would replace the destination silently; a move never does.
  if (::lstat(destFileName.c_str(), &info) == 0) ThrowError(EEXIST, destFileName);
  if (::rename(sourceFileName.c_str(), destFileName.c_str()) != 0) ThrowError(errno, sourceFileName);
}

}  // namespace Runtime
