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
  std::unordered_set<std::string> listed;  // paths taken: two downloads must never share one file
  for (std::size_t i = lines.size(); i-- > 0;) {
    const std::string& line = lines[i];
    const auto bar = line.find('|');
    if (bar == std::string::npos) continue;
    const std::string key = line.substr(0, bar);
    if (!IsAllowedListPath(key)) {
      diff.skipped.push_back({Skipped::Reason::UnsafePath, line});
      continue;
    }
    const std::vector<std::string> fields = Runtime::Text::Split(line, '|');
    const std::optional<std::int64_t> size =
        fields.size() == 3 ? Runtime::Text::ParseInteger<std::int64_t>(fields[2]) : std::nullopt;
    if (!size || *size < 0 || *size >= kMaxFileSize) {
      diff.skipped.push_back({Skipped::Reason::NoUsableSize, line});
      continue;
    }
    if (!listed.insert(key).second) {
      diff.skipped.push_back({Skipped::Reason::ListedAgain, line});
      continue;
    }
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
