// Comparing the content servers' file list with the packaged list and the download record.
#include "launcher/FileListDiff.h"

#include "package/BundleNaming.h"
#include "platform/runtime/TextUtil.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

using Core::BundleNaming;

// A list path that may be joined onto the hot-update folder and is not one of its own top-level files.
bool IsAllowedListPath(const std::string& path) {
  if (!BundleNaming::IsSafeRelativePath(path)) return false;
  if (path.find('/') != std::string::npos) return true;
  return !Runtime::Text::EqualsIgnoreCase(path, BundleNaming::FileListName) &&
         !Runtime::Text::StartsWithIgnoreCase(path, std::string(BundleNaming::FileListName) + ".") &&
         !Runtime::Text::EqualsIgnoreCase(path, "VoicePackage.settings");
}

// Whether the path's segments, length and depth are within the limits.
bool WithinLimits(std::string_view path) {
  if (path.size() > FileListDiff::kMaxPathBytes) return false;
  std::size_t depth = 0;
  for (std::size_t start = 0;;) {
    const std::size_t end = path.find('/', start);
    const std::size_t length = (end == std::string_view::npos ? path.size() : end) - start;
    if (length > FileListDiff::kMaxSegmentBytes || ++depth > FileListDiff::kMaxDepth) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

// Why a fetched line cannot be used whatever the other lines say; none when it can.
std::optional<FileListDiff::Skipped::Reason> RefusalOf(const std::string& key, const std::string& line) {
  using Reason = FileListDiff::Skipped::Reason;
  if (!IsAllowedListPath(key)) return Reason::UnsafePath;
  const std::vector<std::string> fields = Runtime::Text::Split(line, '|');
  const std::optional<std::int64_t> size =
      fields.size() == 3 ? Runtime::Text::ParseInteger<std::int64_t>(fields[2]) : std::nullopt;
  if (!size || *size < 0 || *size >= FileListDiff::kMaxFileSize) return Reason::NoUsableSize;
  if (!WithinLimits(key)) return Reason::TooLong;
  return std::nullopt;
}

// The folders (in ASCII lower case) that the paths of the lines without a refusal run through: a file
// at one of them could not be written, nor could the files below it.
std::unordered_set<std::string> FoldersOf(const std::vector<std::string>& lines) {
  std::unordered_set<std::string> folders;
  for (const std::string& line : lines) {
    const auto bar = line.find('|');
    if (bar == std::string::npos) continue;
    const std::string key = line.substr(0, bar);
    if (RefusalOf(key, line)) continue;
    const std::string lower = Runtime::Text::ToLower(key);
    for (std::size_t slash = lower.find('/'); slash != std::string::npos; slash = lower.find('/', slash + 1))
      folders.insert(lower.substr(0, slash));
  }
  return folders;
}

// Whether the path is a voice file of a language the edition does not speak.
bool IsOtherLanguageVoice(const std::string& path, const VoiceEdition& edition) {
  struct Voice {
    std::string_view prefix;
    bool kept;
  };
  const bool english = !edition.taiwan && !edition.korea && !edition.japan && !edition.arabic;
  const Voice voices[] = {{"audio/soundbanks/zhhantcn", edition.taiwan},
                          {"audio/soundbanks/korean", edition.korea},
                          {"audio/soundbanks/japanese", edition.japan},
                          {"audio/soundbanks/arabic", edition.arabic},
                          {"audio/soundbanks/english", english}};
  for (const Voice& voice : voices)
    if (!voice.kept && Runtime::Text::StartsWithIgnoreCase(path, voice.prefix)) return true;
  return false;
}

// The known line of a path, and whether the download record gave it: a recorded file belongs in the
// hot-update folder, so the package's (older) copy does not stand in for it.
struct Known {
  std::string line;
  bool recorded = false;
};

void AddKnown(std::unordered_map<std::string, Known>& known, const std::string& text, bool recorded) {
  for (const std::string& line : AssetFileInfo::Lines(AssetFileInfo::WithoutBom(text))) {
    const auto bar = line.find('|');
    if (bar != std::string::npos) known[line.substr(0, bar)] = Known{line, recorded};
  }
}

}  // namespace

FileListDiff FileListDiff::Compare(const std::string& packaged, const std::string& record, const std::string& fetched,
                                   const VoiceEdition& edition, const Places& places) {
  std::unordered_map<std::string, Known> known;
  AddKnown(known, packaged, false);
  AddKnown(known, record, true);

  FileListDiff diff;
  const std::vector<std::string> lines = AssetFileInfo::Lines(AssetFileInfo::WithoutBom(fetched));
  const std::unordered_set<std::string> folders = FoldersOf(lines);
  std::unordered_set<std::string> listed;  // paths taken: two downloads must never share one file
  for (std::size_t i = lines.size(); i-- > 0;) {
    const std::string& line = lines[i];
    const auto bar = line.find('|');
    if (bar == std::string::npos) continue;
    const std::string key = line.substr(0, bar);
    if (const std::optional<Skipped::Reason> refusal = RefusalOf(key, line)) {
      diff.skipped.push_back({*refusal, line});
      continue;
    }
    if (!listed.insert(key).second) {
      diff.skipped.push_back({Skipped::Reason::ListedAgain, line});
      continue;
    }
    if (folders.contains(Runtime::Text::ToLower(key))) {
      diff.skipped.push_back({Skipped::Reason::FolderOfAnother, line});
      continue;
    }
    diff.listed.emplace_back(key, line);
    if (IsOtherLanguageVoice(key, edition)) {
      diff.voiceLines.push_back(line);
      continue;
    }
    auto found = known.find(key);
    if (found != known.end() && found->second.line == line) {
      if (places.inHotUpdateFolder(key)) continue;
      if (!found->second.recorded) {
        if (!places.inPackage(key)) diff.onDemand.push_back(key);
        continue;
      }
      // Recorded but gone (deleted after a failed check, or by hand): downloaded again.
    }
    diff.downloads.emplace_back(key, line);
    diff.totalBytes += diff.downloads.back().Size;
  }
  std::stable_sort(diff.downloads.begin(), diff.downloads.end(),
                   [](const AssetFileInfo& a, const AssetFileInfo& b) { return a.Size < b.Size; });
  return diff;
}

bool FileListDiff::Refused() const {
  return std::any_of(skipped.begin(), skipped.end(),
                     [](const Skipped& line) { return line.reason != Skipped::Reason::ListedAgain; });
}
