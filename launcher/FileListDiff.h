// The update's comparison of file lists: the content servers' list against the known lines, giving the downloads, the files left to the on-demand downloader and the voice lines set aside.
#pragma once

#include "launcher/AssetFileInfo.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The voice language an edition speaks; with none set, the default edition's English.
struct VoiceEdition {
  bool taiwan = false;  // keeps "audio/soundbanks/zhhantcn"
  bool korea = false;   // keeps "audio/soundbanks/korean"
  bool japan = false;   // keeps "audio/soundbanks/japanese"
  bool arabic = false;  // keeps "audio/soundbanks/arabic"
};

// The result of Compare. The fetched lines are met from the last to the first, so a path listed twice
// counts by its last line; every list comes in a pure text and the file questions through Places.
struct FileListDiff {
  static constexpr std::int64_t kMaxFileSize = std::int64_t{1} << 31;  // sizes from 2 GiB on are refused
  // Paths past these cannot all be written on a device's file system (a segment also carries the partial
  // file's suffix), or are deeper than any real tree.
  static constexpr std::size_t kMaxSegmentBytes = 200;  // bytes of one "/"-separated segment
  static constexpr std::size_t kMaxPathBytes = 1024;    // bytes of the whole path
  static constexpr std::size_t kMaxDepth = 32;          // segments of the path

  // A fetched line that was not used.
  struct Skipped {
    enum class Reason {
      UnsafePath,    // its path may not be joined onto the hot-update folder, or names one of its own files
      NoUsableSize,  // not three fields, or a size that is not an integer from 0 below kMaxFileSize
      TooLong,       // a segment, the path or its depth past kMaxSegmentBytes, kMaxPathBytes or kMaxDepth
      ListedAgain,   // a later line lists its path
      FolderOfAnother,  // its path (ignoring ASCII case) is a folder of another used line's path
    };
    Reason reason = Reason::UnsafePath;
    std::string line;  // the whole line
  };

  // Where a listed file is already (asked only of lines equal to their known line).
  struct Places {
    std::function<bool(const std::string& path)> inHotUpdateFolder;  // the hot-update folder holds it
    std::function<bool(const std::string& path)> inPackage;          // the package holds it
  };

  std::vector<AssetFileInfo> downloads;  // ascending by size (equal sizes in the order met); taken from the end
  std::int64_t totalBytes = 0;           // the downloads' sizes added up
  std::vector<std::string> onDemand;     // paths of unchanged packaged-list files stored nowhere, in the order met
  std::vector<std::string> voiceLines;   // lines of other languages' voice files, in the order met
  std::vector<Skipped> skipped;          // lines not used, in the order met
  // every line used (downloads, on-demand, voice and present files alike), in the order met: what the
  // servers hold for each path
  std::vector<AssetFileInfo> listed;

  // Whether a line was refused: a reason other than ListedAgain. Such a list is never cached.
  bool Refused() const;

  // Compares `fetched` with the known lines: those of `packaged` (the package's list), then of `record` (the
  // download record), a later line of a path replacing an earlier one; any of them may start with a byte
  // order mark. A line without "|" is ignored. A line is used when its path is allowed, its size usable,
  // its path within the limits, no later line lists the path, and the path is no folder of another line
  // that would be used: so every used path can be written without another one in its way. A voice file of a language the edition does not speak is
  // set aside. A line equal to its known line needs nothing when the hot-update folder holds the file;
  // otherwise a packaged-list line goes to the on-demand downloader unless the package holds the file, and
  // a recorded one (its download gone) is downloaded again. Every other line is downloaded.
  static FileListDiff Compare(const std::string& packaged, const std::string& record, const std::string& fetched,
                              const VoiceEdition& edition, const Places& places);
};
