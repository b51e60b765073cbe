// The package file index: every game file of the installed package and its archives, opened as a BundleStream.
#pragma once

#include "package/BundleStream.h"
#include "package/BundleStreamEntry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Runtime {
class Stream;
}

namespace Core {

struct BundleSystemTestAccess;  // defined by the tests only: empties the slots and the Android answers

// On Android the game files live, stored uncompressed under "assets/", in the base package and in either
// the main and patch expansion archives or the two split asset packages. Initialize indexes each
// archive's central directory once; Open then serves a packaged file as a window onto its archive, and
// any other path as a loose file. Lookups go patch first, then main, then base.
//
// A packaged url is the engine's streaming-assets path S, "/", and the file's path below "assets/"
// (S is matched ignoring ASCII case). Keys are 32-bit hashes of that path's UTF-16 code units; an entry
// keeps its path too, and a lookup takes only the entry whose path is the one asked for: a path that
// shares its key with an indexed one finds nothing, and two indexed paths of one archive may share a key.
//
// Threads: Initialize runs on the main thread before any packaged file is opened; afterwards the index
// is read-only and Open, Exists and TryGetZipEntry may be called from any thread.
class BundleSystem {
 public:
  // One indexed entry.
  struct ZipEntry {
    std::int64_t size = 0;    // 0; the entry's size (stored uncompressed: both sizes are equal)
    std::int64_t offset = 0;  // 0; absolute archive position of its first data byte, past the local header
    std::string name;         // empty; its path below "assets/" (UTF-8), compared on a key match
  };
  // By key; entries of one key are told apart by their names.
  using EntryMap = std::unordered_multimap<std::int32_t, ZipEntry>;

  // Indexes the archives on Android; does nothing elsewhere. Asks the Android side for the package's
  // resource path and version code once (through the engine's player class; every handle is released,
  // and a failure there passes to the caller), indexes the base package, then the expansion archives or
  // split asset packages that the streaming-assets path points to. A failure of the base package passes
  // to the caller; a failure of the main or patch archive is written to the engine's error log and
  // leaves both of them out. Calling it again opens only the archives not yet open.
  static void Initialize();

  // The file at `url` as a stream the caller owns. A packaged url, on Android or in the editor, gives a
  // BundleStreamEntry; when no archive holds it, Android raises IOException "File Not found:" + url and
  // the editor falls back to the loose file. Any other url gives a BundleStreamFile (a missing file
  // raises FileNotFoundException).
  static std::unique_ptr<BundleStream> Open(const std::string& url, bool encrypted);

  // True when `url` names a packaged entry (on Android or in the editor) or an existing file.
  static bool Exists(const std::string& url);

  // The packaged entry at `url` and its archive; false, a zero entry and no archive when none holds it.
  static bool TryGetZipEntry(const std::string& url, ZipEntry& entry, std::shared_ptr<SharedFileStream>& stream);

  // Opens and indexes one archive. A missing file sets both slots to null and returns false. Otherwise
  // the slots receive the open archive and its index when the whole directory was read, and true is
  // returned (each file IndexArchive leaves out is named in an error line of the engine's log); on a failure both stay null, the file is closed and the failure passes to the caller:
  // the central directory's "CDCorrupt", "Local file header corrupt", "Number of entries does not match",
  // "CentralDirectoryInvalid" (a directory that ends inside a header), or ArgumentException for a path
  // that the archive holds twice.
  static bool AppendZipArchive(const std::string& zipFile, std::shared_ptr<SharedFileStream>& stream,
                               std::unique_ptr<EntryMap>& entrys);

  // The walk of AppendZipArchive: reads the end of the central directory and every central header from
  // `directory`, skips local headers through `local` (which may be the same stream) and adds the stored
  // files under "assets/" (outside "assets/bin/") to `entrys`. A file whose data would not lie wholly
  // before the central directory (its size runs past the end of the archive or into the directory, or its
  // data starts there) is left out, and its name (in the index's UTF-8 form) is returned among the names
  // left out, in directory order; the rest of the archive is indexed. Failures as for AppendZipArchive.
  static std::vector<std::string> IndexArchive(Runtime::Stream& directory, Runtime::Stream& local, EntryMap& entrys);

  // The key of a path: the hash of its UTF-16 code units (a zero unit ends it). Invalid UTF-8 counts as
  // U+FFFD per bad sequence.
  static std::int32_t GetKey(std::string_view path);

 private:
  friend struct BundleSystemTestAccess;

  // Finds `path` (below "assets/") in the archives, patch first.
  static bool Find(std::string_view path, ZipEntry& entry, std::shared_ptr<SharedFileStream>& stream);
  // Steps 5 and 6 of Initialize: the expansion archives or the split asset packages.
  static void AppendSecondaryArchives(const std::string& streamingAssetsPath);
  static void DropSecondaryArchives();

  static inline std::shared_ptr<SharedFileStream> BaseAPKStream;   // null; the installed package
  static inline std::shared_ptr<SharedFileStream> MainZIPStream;   // null; main expansion archive or split 0
  static inline std::shared_ptr<SharedFileStream> PatchZIPStream;  // null; patch expansion archive or split 1
  static inline std::unique_ptr<EntryMap> BaseAPKFiles;            // null while the base package is not open
  static inline std::unique_ptr<EntryMap> MainZIPFiles;            // null while the main archive is not open
  static inline std::unique_ptr<EntryMap> PatchZIPFiles;           // null while the patch archive is not open
  static inline std::string packagePath;                            // empty; the package's resource path
  static inline std::int32_t versionCode = 0;                       // 0 until the Android side was asked
};

}  // namespace Core
