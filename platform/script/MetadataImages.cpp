// Supplementary metadata images: header check, checksum and the process-wide store.
#include "platform/script/MetadataImages.h"

#include <cstring>
#include <mutex>

namespace Script {

namespace {

constexpr std::uint8_t kMagic[4] = {'S', 'M', 'D', 'I'};
constexpr std::uint32_t kVersion = 1;

struct Store {
  std::mutex lock;
  std::vector<std::vector<std::uint8_t>> images;  // payloads, in order of loading
};

Store& TheStore() {
  static Store store;
  return store;
}

std::uint32_t ReadLE32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void WriteLE32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(value >> shift));
}

std::uint32_t Fnv1a32(const std::uint8_t* data, std::size_t length) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < length; ++i) hash = (hash ^ data[i]) * 16777619u;
  return hash;
}

}  // namespace

LoadImageErrorCode MetadataImages::LoadMetadataForAOTAssembly(const std::uint8_t* data, std::size_t length,
                                                               int mode) {
  if (mode != 0) return LoadImageErrorCode::UNSUPPORTED_MODE;
  if (!data || length < kHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0 ||
      ReadLE32(data + 4) != kVersion)
    return LoadImageErrorCode::BAD_IMAGE_FORMAT;
  const std::size_t payloadLength = ReadLE32(data + 8);
  if (payloadLength != length - kHeaderSize) return LoadImageErrorCode::BAD_IMAGE_FORMAT;
  const std::uint8_t* payload = data + kHeaderSize;
  if (Fnv1a32(payload, payloadLength) != ReadLE32(data + 12)) return LoadImageErrorCode::BAD_IMAGE_FORMAT;
  std::vector<std::uint8_t> copy(payload, payload + payloadLength);
  Store& store = TheStore();
  std::lock_guard<std::mutex> guard(store.lock);
  store.images.push_back(std::move(copy));
  return LoadImageErrorCode::OK;
}

std::vector<std::uint8_t> MetadataImages::Encode(std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> image(kMagic, kMagic + sizeof kMagic);
  image.reserve(kHeaderSize + payload.size());
  WriteLE32(image, kVersion);
  WriteLE32(image, std::uint32_t(payload.size()));
  WriteLE32(image, Fnv1a32(payload.data(), payload.size()));
  image.insert(image.end(), payload.begin(), payload.end());
  return image;
}

std::size_t MetadataImages::LoadedCount() {
  Store& store = TheStore();
  std::lock_guard<std::mutex> guard(store.lock);
  return store.images.size();
}

void MetadataImages::Reset() {
  Store& store = TheStore();
  std::lock_guard<std::mutex> guard(store.lock);
  store.images.clear();
}

}  // namespace Script
