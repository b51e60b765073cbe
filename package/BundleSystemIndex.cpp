// The package file index's archive walk and path keys (kept apart from the rest of BundleSystem so that
// the fuzz target can link it alone).
#include "package/BundleSystem.h"

#include "package/PathKey.h"
#include "package/ZipArchive.h"
#include "package/ZipDirectoryFileHeader.h"
#include "package/ZipReader.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Stream.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

namespace Core {
namespace {

constexpr std::string_view kAssets = "assets/";
constexpr std::string_view kAssetsBin = "assets/bin/";
constexpr std::int64_t kCentralHeaderSize = 46;  // fixed part of a central header
constexpr std::uint16_t kStored = 0;             // compression method: stored

// A stored, unencrypted file under "assets/" outside "assets/bin/" (sizes of a stored entry are equal;
// unequal ones mean a damaged header, which is left out too).
bool IsPackagedGameFile(const ZipArchive::ZipDirectoryFileHeader& header, std::string_view name) {
  if (header.compressionMethod != kStored || header.IsEncrypted()) return false;
  if (header.compressedSize != header.uncompressedSize) return false;
  if (name.empty() || name.back() == '/') return false;
  if (name.size() <= kAssets.size() || !name.starts_with(kAssets)) return false;
  if (name.size() > kAssetsBin.size() && name.starts_with(kAssetsBin)) return false;
  return true;
}

}  // namespace

std::int32_t BundleSystem::GetKey(std::string_view path) {
  bool replaced = false;
  return detail::HashUnits(detail::DecodeUtf8(path, replaced));
}

std::vector<std::string> BundleSystem::IndexArchive(Runtime::Stream& directory, Runtime::Stream& local, EntryMap& entrys) {
  ZipArchive::ZipReader reader(&directory);
  ZipArchive::ZipReader localReader(&local);
  std::int64_t expected = 0;
  std::int64_t start = 0;
  ZipArchive::ReadEndOfDirectory(directory, reader, expected, start);
  // The count comes from the file: reserve no more than the directory could hold.
  const std::int64_t room = std::max<std::int64_t>(0, directory.Length() - start) / kCentralHeaderSize;
  entrys.reserve(static_cast<std::size_t>(std::min(expected, room)));
  directory.Seek(start, Runtime::SeekOrigin::Begin);

  ZipArchive::ZipDirectoryFileHeader header;
  std::int64_t count = 0;
  std::u16string units;
  std::vector<std::string> leftOut;
  try {
    while (ZipArchive::ZipDirectoryFileHeader::TryReadBlock(reader, header)) {
      ++count;
      const std::string name = detail::NormalizedPath(header.FileName(), units);
      if (!IsPackagedGameFile(header, name)) continue;
      const std::int64_t resume = directory.Position();
      local.Seek(header.relativeOffsetOfLocalHeader, Runtime::SeekOrigin::Begin);
      if (!ZipArchive::ZipLocalFileHeader::TrySkipBlock(localReader)) {
        throw Runtime::IOException("Local file header corrupt");
      }
      const std::int64_t dataOffset = local.Position();
      // Stored data lies before the central directory: an entry whose bytes would run into it or past
      // the end of the file would be read from whatever follows, so it is not indexed.
      if (dataOffset > start || header.uncompressedSize > start - dataOffset) {
        leftOut.push_back(name);
        if (&local == &directory) directory.Seek(resume, Runtime::SeekOrigin::Begin);
        continue;
      }
      const std::int32_t key = detail::HashUnits(std::u16string_view(units).substr(kAssets.size()));
      std::string path = name.substr(kAssets.size());
      const auto [first, last] = entrys.equal_range(key);
      for (auto same = first; same != last; ++same) {
        if (same->second.name == path) {
          throw Runtime::ArgumentException("An item with the same key has already been added. Key: " + std::to_string(key));
        }
      }
      entrys.emplace(key, ZipEntry{header.uncompressedSize, dataOffset, std::move(path)});
      if (&local == &directory) directory.Seek(resume, Runtime::SeekOrigin::Begin);
    }
  } catch (const Runtime::EndOfStreamException&) {
    throw Runtime::IOException("CentralDirectoryInvalid", std::current_exception());
  }
  if (count != expected) throw Runtime::IOException("Number of entries does not match");
  return leftOut;
}

}  // namespace Core
