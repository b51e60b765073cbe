// The package file index: start-up indexing on Android, lookups and opening game files.
#include "package/BundleSystem.h"

#include "core/OutsideText.h"
#include "package/BundleStreamFile.h"
#include "package/PathKey.h"
#include "platform/android/ClassHandle.h"
#include "platform/android/ObjectHandle.h"
#include "platform/android/PlayerActivity.h"
#include "platform/engine/Application.h"
#include "platform/engine/LogConsole.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/File.h"
#include "platform/runtime/FileStream.h"
#include "platform/runtime/TextUtil.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace Core {
namespace {

constexpr std::size_t kSchemeLength = 11;  // "jar:file://" before the archive's path
constexpr std::string_view kObbFolder = "/Android/obb/";
constexpr std::string_view kAssetsSuffix = "!/assets";
constexpr std::string_view kApkMark = ".apk!";

bool ReadsPackage() {
  const Engine::Platform platform = Engine::Application::CurrentPlatform();
  return platform == Engine::Platform::AndroidDevice || platform == Engine::Platform::Editor;
}

std::string TypeName(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string text = status == 0 && name != nullptr ? name : type.name();
  std::free(name);
  return text;
}

// Type and message of the failure, then of each failure inside it: "A: x ---> B: y".
std::string FullText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const Runtime::IOException& e) {
    std::string text = TypeName(typeid(e)) + ": " + e.what();
    if (e.InnerException()) return text + " ---> " + FullText(e.InnerException());
    if (!e.InnerMessage().empty()) return text + " ---> " + e.InnerMessage();
    return text;
  } catch (const std::exception& e) {
    return TypeName(typeid(e)) + ": " + e.what();
  } catch (...) {
    return "unknown failure";
  }
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// text.substr(start, end - start) with the checks of a substring call: a range outside the text raises.
std::string Between(const std::string& text, std::size_t start, std::size_t end) {
  if (end == std::string::npos || start > end || end > text.size()) {
    throw Runtime::ArgumentOutOfRangeException("length", "Index and length must refer to a location within the string.");
  }
  return text.substr(start, end - start);
}

constexpr std::size_t kLeftOutNamed = 16;  // entries left out that are named one by one; the rest are counted

// One error line per entry left out of an archive's index, up to kLeftOutNamed, then one with the count
// of the rest: a hostile archive cannot flood the log.
void ReportLeftOut(const std::string& zipFile, const std::vector<std::string>& leftOut) {
  for (std::size_t i = 0; i < leftOut.size() && i < kLeftOutNamed; ++i) {
    Engine::LogConsole::LogError("BundleSystem: " + zipFile + ": the entry \"" + QuoteOutside(leftOut[i]) +
                                 "\" is left out: its data does not lie within the archive before its central directory");
  }
  if (leftOut.size() > kLeftOutNamed) {
    Engine::LogConsole::LogError("BundleSystem: " + zipFile + ": " + std::to_string(leftOut.size() - kLeftOutNamed) +
                                 " more entries are left out for the same reason");
  }
}

}  // namespace

void BundleSystem::Initialize() {
  if (Engine::Application::CurrentPlatform() != Engine::Platform::AndroidDevice) return;

  if (versionCode == 0) {
    // Handles are released when they go out of scope, on failure too.
    Android::ClassHandle player(Android::PlayerActivity::PlayerClassName);
    Android::ObjectHandle activity = player.GetStatic<Android::ObjectHandle>("currentActivity");
    std::string path = activity.Call<std::string>("getPackageResourcePath");
    Android::ObjectHandle manager = activity.Call<Android::ObjectHandle>("getPackageManager");
    const std::string packageName = activity.Call<std::string>("getPackageName");
    Android::ObjectHandle info = manager.Call<Android::ObjectHandle>("getPackageInfo", packageName, 0);
    const std::int32_t code = info.Get<std::int32_t>("versionCode");
    packagePath = std::move(path);
    versionCode = code;
  }

  if (!BaseAPKStream) AppendZipArchive(packagePath, BaseAPKStream, BaseAPKFiles);
  if (MainZIPStream && PatchZIPStream) return;

  const std::string& streamingAssets = Engine::Application::StreamingAssetsPath();
  try {
    AppendSecondaryArchives(streamingAssets);
  } catch (...) {
    Engine::LogConsole::LogError(FullText(std::current_exception()));
    DropSecondaryArchives();
  }
}

void BundleSystem::AppendSecondaryArchives(const std::string& streamingAssets) {
  if (streamingAssets.find(kObbFolder) != std::string::npos) {
    const std::string mainPath = Between(streamingAssets, kSchemeLength, streamingAssets.rfind(kAssetsSuffix));
    if (!MainZIPStream) AppendZipArchive(mainPath, MainZIPStream, MainZIPFiles);
    if (!PatchZIPStream) AppendZipArchive(ReplaceAll(mainPath, "/main.", "/patch."), PatchZIPStream, PatchZIPFiles);
    return;
  }
  const std::size_t apk = streamingAssets.rfind(kApkMark);
  if (apk == std::string::npos || apk == 0) return;
  const std::size_t slash = streamingAssets.rfind('/', apk - 1);
  if (slash == std::string::npos) return;
  const std::string folder = Between(streamingAssets, kSchemeLength, slash);
  if (!MainZIPStream) AppendZipArchive(folder + "/split_assets_0.apk", MainZIPStream, MainZIPFiles);
  if (!PatchZIPStream) AppendZipArchive(folder + "/split_assets_1.apk", PatchZIPStream, PatchZIPFiles);
}

void BundleSystem::DropSecondaryArchives() {
  MainZIPStream.reset();
  PatchZIPStream.reset();
  MainZIPFiles.reset();
  PatchZIPFiles.reset();
}

bool BundleSystem::AppendZipArchive(const std::string& zipFile, std::shared_ptr<SharedFileStream>& stream,
                                    std::unique_ptr<EntryMap>& entrys) {
  stream.reset();
  entrys.reset();
  if (!Runtime::File::Exists(zipFile)) return false;

  auto archive = std::make_shared<SharedFileStream>(
      std::make_unique<Runtime::FileStream>(zipFile, Runtime::FileMode::Open, Runtime::FileAccess::Read));
  Runtime::Stream& file = *archive->file;
  if (!file.CanRead()) throw Runtime::ArgumentException("!fs.CanRead");
  if (!file.CanSeek()) throw Runtime::ArgumentException("!fs.CanSeek");

  // Local headers are read through a second handle with its own buffer, so the directory walk's buffer
  // is not thrown away at every entry; it is closed when the walk ends.
  Runtime::FileStream local(zipFile, Runtime::FileMode::Open, Runtime::FileAccess::Read);
  auto index = std::make_unique<EntryMap>();
  const std::vector<std::string> leftOut = IndexArchive(file, local, *index);
  ReportLeftOut(zipFile, leftOut);
  stream = std::move(archive);
  entrys = std::move(index);
  return true;
}

bool BundleSystem::Find(std::string_view path, ZipEntry& entry, std::shared_ptr<SharedFileStream>& stream) {
  std::u16string units;
  const std::string name = detail::NormalizedPath(path, units);
  const std::int32_t key = detail::HashUnits(units);
  const std::pair<const std::unique_ptr<EntryMap>*, const std::shared_ptr<SharedFileStream>*> slots[] = {
      {&PatchZIPFiles, &PatchZIPStream}, {&MainZIPFiles, &MainZIPStream}, {&BaseAPKFiles, &BaseAPKStream}};
  for (const auto& [files, archive] : slots) {
    if (!*files || !*archive) continue;
    // A key shared by another path is not this file: the next archive may still hold it.
    const auto [first, last] = (*files)->equal_range(key);
    for (auto found = first; found != last; ++found) {
      if (found->second.name != name) continue;
      entry = found->second;
      stream = *archive;
      return true;
    }
  }
  return false;
}

bool BundleSystem::TryGetZipEntry(const std::string& url, ZipEntry& entry, std::shared_ptr<SharedFileStream>& stream) {
  entry = ZipEntry{};
  stream.reset();
  const std::string& streamingAssets = Engine::Application::StreamingAssetsPath();
  if (!Runtime::Text::StartsWithIgnoreCase(url, streamingAssets)) return false;
  // The url is S, a separator and the path; S alone names no file.
  if (url.size() <= streamingAssets.size()) return false;
  if (Find(std::string_view(url).substr(streamingAssets.size() + 1), entry, stream)) return true;
  entry = ZipEntry{};
  stream.reset();
  return false;
}

std::unique_ptr<BundleStream> BundleSystem::Open(const std::string& url, bool encrypted) {
  if (ReadsPackage() && Runtime::Text::StartsWithIgnoreCase(url, Engine::Application::StreamingAssetsPath())) {
    ZipEntry entry;
    std::shared_ptr<SharedFileStream> archive;
    if (TryGetZipEntry(url, entry, archive)) {
      return std::make_unique<BundleStreamEntry>(std::move(archive), entry.offset, entry.size, encrypted);
    }
    if (!Engine::Application::IsEditor()) throw Runtime::IOException("File Not found:" + url);
  }
  return std::make_unique<BundleStreamFile>(url, encrypted);
}

bool BundleSystem::Exists(const std::string& url) {
  if (ReadsPackage()) {
    ZipEntry entry;
    std::shared_ptr<SharedFileStream> archive;
    if (TryGetZipEntry(url, entry, archive)) return true;
  }
  return Runtime::File::Exists(url);
}

}  // namespace Core
