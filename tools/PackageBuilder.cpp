// The package builder on libzip.
#include "tools/PackageBuilder.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace Tools {
namespace {

namespace fs = std::filesystem;

constexpr std::time_t kStamp = 1577836800;  // 2020-01-01 00:00 UTC, on every entry

// One entry to write: bytes in memory or a file read when the archive is closed.
struct Entry {
  std::string bytes;   // used when `file` is empty
  fs::path file;       // empty: use `bytes`
  bool deflate = false;
};
using Entries = std::map<std::string, Entry>;  // by entry name: path order

std::string Filler(std::string_view head, std::size_t size) {
  std::string text(head);
  for (std::size_t i = 0; text.size() < size; ++i) text.push_back(static_cast<char>('a' + (i * 7) % 26));
  return text;
}

std::string Manifest(const std::string& packageName, std::int32_t versionCode, std::string_view split) {
  std::string text = "<manifest package=\"" + packageName + "\" versionCode=\"" + std::to_string(versionCode) + "\"";
  if (!split.empty()) text += " split=\"" + std::string(split) + "\"";
  return text + ">\n  <application hasCode=\"true\"/>\n</manifest>\n";
}

void AddBaseEntries(Entries& entries, const PackageOptions& options) {
  entries["AndroidManifest.xml"] = {Manifest(options.packageName, options.versionCode, {}), {}, true};
  entries["classes.dex"] = {Filler(std::string_view("dex\n035\0", 8), 4096), {}, true};
  entries["META-INF/MANIFEST.MF"] = {"Manifest-Version: 1.0\r\nCreated-By: package_builder\r\n", {}, true};
  entries["resources.arsc"] = {Filler("\x02\x00\x0c\x00", 1024), {}, false};
  entries["lib/arm64-v8a/libnative.so"] = {Filler("\x7f" "ELF\x02\x01\x01", 8192), {}, false};
  entries["assets/bin/Data/engine.data"] = {Filler("engine data ", 2048), {}, false};
  entries["assets/bin/Data/settings.bin"] = {Filler("settings ", 256), {}, false};
}

// Every file below `folder` as "assets/<relative path>", stored.
void AddGameFiles(Entries& entries, const std::string& folder) {
  if (folder.empty()) return;
  if (!fs::is_directory(folder)) throw std::runtime_error("package_builder: not a folder: " + folder);
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (!item.is_regular_file()) continue;
    const std::string relative = fs::relative(item.path(), folder).generic_string();
    entries["assets/" + relative] = {{}, item.path(), false};
  }
}

// A source over a file that does not tell libzip its size, which makes libzip write a Zip64 local header.
struct UnsizedFile {
  fs::path path;
  std::FILE* file = nullptr;
  zip_error_t error;
};

zip_int64_t UnsizedFileCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* source = static_cast<UnsizedFile*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      source->file = std::fopen(source->path.c_str(), "rb");
      if (source->file == nullptr) {
        zip_error_set(&source->error, ZIP_ER_OPEN, errno);
        return -1;
      }
      return 0;
    case ZIP_SOURCE_READ: {
      const std::size_t count = std::fread(data, 1, static_cast<std::size_t>(length), source->file);
      if (count == 0 && std::ferror(source->file)) {
        zip_error_set(&source->error, ZIP_ER_READ, errno);
        return -1;
      }
      return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_CLOSE:
      if (source->file != nullptr) std::fclose(source->file);
      source->file = nullptr;
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* stat = static_cast<zip_stat_t*>(data);
      zip_stat_init(stat);
      stat->mtime = kStamp;
      stat->valid = ZIP_STAT_MTIME;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
      if (source->file != nullptr) std::fclose(source->file);
      zip_error_fini(&source->error);
      delete source;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

[[noreturn]] void Fail(zip_t* archive, const std::string& what) {
  const std::string text = "package_builder: " + what + ": " + zip_strerror(archive);
  zip_discard(archive);
  throw std::runtime_error(text);
}

zip_source_t* MakeSource(zip_t* archive, const Entry& entry, bool zip64) {
  if (entry.file.empty()) {
    void* copy = std::malloc(std::max<std::size_t>(entry.bytes.size(), 1));
    if (copy == nullptr) throw std::bad_alloc();
    std::memcpy(copy, entry.bytes.data(), entry.bytes.size());
    return zip_source_buffer(archive, copy, entry.bytes.size(), 1);
  }
  if (!zip64) return zip_source_file(archive, entry.file.c_str(), 0, -1);
  auto* state = new UnsizedFile{entry.file, nullptr, {}};
  zip_error_init(&state->error);
  zip_source_t* source = zip_source_function(archive, UnsizedFileCallback, state);
  if (source == nullptr) {
    zip_error_fini(&state->error);
    delete state;
  }
  return source;
}

// Writes the archive; false (and no file) when there are no entries, as libzip writes no empty archive.
bool WriteArchive(const fs::path& path, const Entries& entries, bool zip64) {
  fs::remove(path);
  if (entries.empty()) return false;
  fs::create_directories(path.parent_path());
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) {
    zip_error_t details;
    zip_error_init_with_code(&details, error);
    const std::string text = "package_builder: cannot create " + path.string() + ": " + zip_error_strerror(&details);
    zip_error_fini(&details);
    throw std::runtime_error(text);
  }
  for (const auto& [name, entry] : entries) {
    const bool unsized = zip64 && !entry.file.empty();
    zip_source_t* source = MakeSource(archive, entry, unsized);
    if (source == nullptr) Fail(archive, "source for " + name);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(source);
      Fail(archive, "adding " + name);
    }
    const auto at = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, at, entry.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) != 0 ||
        zip_file_set_mtime(archive, at, kStamp, 0) != 0) {
      Fail(archive, "setting up " + name);
    }
  }
  if (zip_close(archive) != 0) Fail(archive, "writing " + path.string());
  return true;
}

std::string JarPath(const fs::path& archive) { return "jar:file://" + archive.string() + "!/assets"; }

}  // namespace

PackageLayout ParseLayout(const std::string& text) {
  if (text == "single") return PackageLayout::Single;
  if (text == "expansion") return PackageLayout::Expansion;
  if (text == "split") return PackageLayout::Split;
  throw std::invalid_argument("package_builder: unknown layout '" + text + "' (single, expansion or split)");
}

BuiltPackage BuildPackage(const PackageOptions& options) {
  if (options.outputFolder.empty()) throw std::runtime_error("package_builder: no output folder");
  const fs::path out = fs::absolute(options.outputFolder);
  fs::create_directories(out);
  const fs::path basePath = out / "base.apk";

  Entries base;
  AddBaseEntries(base, options);
  AddGameFiles(base, options.baseFiles);

  BuiltPackage built;
  built.packagePath = basePath.string();
  built.archives.push_back(basePath.string());

  switch (options.layout) {
    case PackageLayout::Single: {
      AddGameFiles(base, options.gameFiles);
      AddGameFiles(base, options.patchFiles);
      WriteArchive(basePath, base, options.zip64);
      built.streamingAssetsPath = JarPath(basePath);
      break;
    }
    case PackageLayout::Expansion: {
      WriteArchive(basePath, base, options.zip64);
      const std::string suffix = std::to_string(options.versionCode) + "." + options.packageName + ".obb";
      const fs::path folder = out / "Android" / "obb" / options.packageName;
      built.streamingAssetsPath = JarPath(folder / ("main." + suffix));
      for (const auto& [name, files] : {std::pair{"main.", &options.gameFiles}, std::pair{"patch.", &options.patchFiles}}) {
        Entries entries;
        AddGameFiles(entries, *files);
        const fs::path path = folder / (name + suffix);
        if (WriteArchive(path, entries, options.zip64)) built.archives.push_back(path.string());
      }
      break;
    }
    case PackageLayout::Split: {
      WriteArchive(basePath, base, options.zip64);
      const std::pair<const char*, const std::string*> splits[] = {{"split_assets_0", &options.gameFiles},
                                                                   {"split_assets_1", &options.patchFiles}};
      for (const auto& [name, folder] : splits) {
        Entries split;
        split["AndroidManifest.xml"] = {Manifest(options.packageName, options.versionCode, name), {}, true};
        AddGameFiles(split, *folder);
        const fs::path path = out / (std::string(name) + ".apk");
        WriteArchive(path, split, options.zip64);
        built.archives.push_back(path.string());
      }
      built.streamingAssetsPath = JarPath(basePath);
      break;
    }
  }
  return built;
}

}  // namespace Tools
