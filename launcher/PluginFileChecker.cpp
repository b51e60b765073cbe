// Reading and checking the hand-over's files against the download record and the packaged file list.
#include "launcher/PluginFileChecker.h"

#include "core/OutsideText.h"
#include "launcher/AssetFileInfo.h"
#include "launcher/LauncherUtils.h"
#include "package/BundleNaming.h"
#include "package/BundleSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/LogConsole.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/Md5.h"
#include "platform/runtime/TextUtil.h"

#include <filesystem>
#include <limits>
#include <span>
#include <string_view>
#include <system_error>

namespace {

using Core::BundleNaming;
using Engine::LogConsole;

// A file list as text; empty (with nothing logged) when there is none, and then `present` is false.
std::string ReadListText(const std::string& path, bool& present) {
  present = Core::BundleSystem::Exists(path);
  if (!present) return {};
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!PluginFileChecker::ReadWhole(path, bytes, error)) {
    LogConsole::LogError("LauncherLoader: the file list " + path + " cannot be read: " + error);
    return {};
  }
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

PluginFileChecker::PluginFileChecker() : hotUpdateFolder_(LauncherUtils::GetHotUpdateFolder()) {
  bool recordPresent = false;
  if (!hotUpdateFolder_.empty())
    ParseList(ReadListText(hotUpdateFolder_ + std::string(BundleNaming::FileListName), recordPresent), record_);
  const std::string& streaming = Engine::Application::StreamingAssetsPath();
  ParseList(ReadListText(streaming + "/" + std::string(BundleNaming::FileListName), packagedListPresent_), packaged_);
  if (!packagedListPresent_)
    LogConsole::Log("LauncherLoader: the package has no file list: its own files are used as installed");
}

std::string PluginFileChecker::ListKey(const std::string& fileName) {
  return BundleNaming::PluginsPath(fileName).substr(1);
}

PluginFileChecker::File PluginFileChecker::Read(const std::string& fileName) {
  File file;
  const std::string key = ListKey(fileName);
  if (!hotUpdateFolder_.empty()) {
    const std::string hot = hotUpdateFolder_ + key;
    if (Core::BundleSystem::Exists(hot)) {
      file.found = true;
      std::string reason;
      if (!ReadWhole(hot, file.bytes, reason)) reason = "cannot be read: " + reason;
      else reason = Check(file.bytes, record_, key, "the download record");
      if (reason.empty()) {
        file.path = hot;
        return file;
      }
      // A damaged or unrecorded download is never run; the packaged copy may still be.
      file.bytes.clear();
      std::error_code error;
      std::filesystem::remove(hot, error);
      LogConsole::LogError("LauncherLoader: " + hot + " " + reason + (error ? "; not deleted: " + error.message() : "; deleted"));
    }
  }
  const std::string packaged = Engine::Application::StreamingAssetsPath() + BundleNaming::PluginsPath(fileName);
  if (!Core::BundleSystem::Exists(packaged)) {
    if (file.found) file.error = fileName + ": the downloaded copy was refused and the package has none";
    return file;
  }
  file.found = true;
  std::string reason;
  if (!ReadWhole(packaged, file.bytes, reason)) reason = "cannot be read: " + reason;
  else if (packagedListPresent_) reason = Check(file.bytes, packaged_, key, "the packaged file list");
  if (!reason.empty()) {
    file.bytes.clear();
    file.error = fileName + ": the packaged copy " + packaged + " " + reason;
    return file;
  }
  file.path = packaged;
  return file;
}

bool PluginFileChecker::ReadWhole(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  try {
    auto stream = Core::BundleSystem::Open(path, false);
    const std::int64_t length = stream->Length();
    // Scramble offsets and the loaders' lengths are 32-bit: files are under 2 GiB.
    if (length < 0 || length > std::numeric_limits<int>::max()) {
      error = "its length " + std::to_string(length) + " is out of range";
      return false;
    }
    bytes.assign(static_cast<std::size_t>(length), 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const int n = stream->Read(std::span<std::uint8_t>(bytes.data() + done, bytes.size() - done));
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (done != bytes.size()) {
      error = "it ended after " + std::to_string(done) + " of " + std::to_string(bytes.size()) + " bytes";
      return false;
    }
    return true;
  } catch (...) {
    error = Runtime::CurrentExceptionText();
    return false;
  }
}

void PluginFileChecker::ParseList(const std::string& text, Digests& digests) {
  std::string_view lines = text;
  // A byte-order mark before the first line is not part of its path.
  if (lines.starts_with(AssetFileInfo::Bom)) lines.remove_prefix(AssetFileInfo::Bom.size());
  for (const std::string& part : Runtime::Text::Split(lines, '\n')) {
    std::string_view line = part;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t first = line.find('|');
    if (first == std::string_view::npos) continue;
    const std::size_t second = line.find('|', first + 1);
    if (second == std::string_view::npos || line.find('|', second + 1) != std::string_view::npos) continue;
    digests[std::string(line.substr(0, first))] = Runtime::Text::ToLower(line.substr(first + 1, second - first - 1));
  }
}

std::string PluginFileChecker::Check(const std::vector<std::uint8_t>& bytes, const Digests& digests,
                                     const std::string& key, const char* listName) {
  const auto found = digests.find(key);
  if (found == digests.end()) return std::string("is not listed in ") + listName;
  const std::string actual =
      Runtime::Md5::HexOf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (actual != found->second)
    return std::string("does not match ") + listName + " (MD5 " + actual + ", listed " + Core::QuoteOutside(found->second, 64) +
           ")";
  return {};
}
