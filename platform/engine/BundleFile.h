// The asset-bundle file format of our own: header, entry index and per-kind payloads, and the reader of its index.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"

namespace Runtime {
class Stream;
}

namespace Engine::BundleFile {

// Layout (every integer little-endian; a text is a u32 byte count and that many UTF-8 bytes; a float is
// the IEEE-754 single-precision bit pattern as a u32):
//
//   header   magic "CBND", u32 version (1), text bundle name (its file path below the content root,
//            e.g. "ui/login.bytes"), u32 entry count
//   entries  per entry: u8 kind (AssetKind), text name, u64 payload offset from the file's start,
//            u64 payload size; every payload lies inside the file
//   payloads each starts with its reference table: u32 count, then per reference a text bundle name
//            ("" = this bundle), a text asset name and a u8 kind (0 = any). Reference i is written as
//            the i32 index i (-1 = none) or, inside JSON fields, as {"$ref": i}. The body follows:
//     TextAsset            the bytes, to the payload's end
//     Texture              u32 width, u32 height, text format, the pixel bytes to the end
//     Sprite               i32 texture reference, f32 x, y, width, height, f32 pivot x, y, f32 pixels per unit
//     AudioClip            u16 channels, u32 frequency, u64 frames, then frames x channels i16 samples
//                          interleaved, or nothing for a silent clip; or u16 0, u32 0, u64 0, then a
//                          sound file (OGG, FLAC, WAV) to the end, decoded when the clip loads
//     Shader               three text lists (u32 count, texts): properties, keywords, passes
//     Material             i32 shader reference, text shader name, text list keywords, u32 count of
//                          (text, f32) floats, u32 count of (text, 4 x f32) colours, u32 count of
//                          (text, i32 reference) textures
//     SceneObjectTemplate  one node
//     Scene                u32 root count, then the root nodes
//     Settings             text type name, text fields (a JSON object)
//     BundleManifest       u32 bundle count, then per bundle a text name, u32 count and u32 indexes of
//                          its direct dependencies
//   node     text name, u8 flags (bit 0: active), i32 layer, u32 component count, per component a text
//            type, u8 enabled, text fields (a JSON object or empty), u32 child count, the child nodes
//
// The whole file may be stored with its head scrambled (the package's game-file streams undo that).

inline constexpr std::array<std::uint8_t, 4> Magic = {'C', 'B', 'N', 'D'};
inline constexpr std::uint32_t Version = 1;
inline constexpr int MaxNodeDepth = 128;            // deeper trees are refused as corrupt
inline constexpr std::uint32_t DefaultReadBuffer = 32768;  // bytes per read when the caller names none

struct Entry {
  AssetKind kind = AssetKind::Any;  // what the payload holds
  std::string name;                 // the name it is loaded by (compared ignoring ASCII case)
  std::uint64_t offset = 0;         // payload start in the file
  std::uint64_t size = 0;           // payload length
};

struct Index {
  std::string bundleName;           // the bundle's own name
  std::vector<Entry> entries;       // in stored order
};

struct Reference {
  std::string bundle;               // "" = the same bundle
  std::string asset;                // the asset's name
  AssetKind kind = AssetKind::Any;  // Any accepts every loadable kind
};

// Reads the header and index at the start of `stream` (seekable and readable), `bufferSize` bytes per
// read at most. Every count and length is checked against the bytes the file has before anything is
// allocated for it. Throws Runtime::IOException "Not an asset bundle" (bad magic or version) or
// "Corrupt asset bundle index" (a count, text or payload outside the file); stream failures pass through.
Index ReadIndex(Runtime::Stream& stream, std::uint32_t bufferSize);

// Reads one entry's payload, `bufferSize` bytes per read at most; IOException "Asset payload cut short"
// when the stream ends first.
std::vector<std::uint8_t> ReadPayload(Runtime::Stream& stream, const Entry& entry, std::uint32_t bufferSize);

// A cursor over one payload. Every read past the end, and every count larger than the bytes left,
// throws Runtime::IOException "Corrupt asset payload".
class PayloadReader {
 public:
  explicit PayloadReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  std::int32_t I32();
  std::uint64_t U64();
  float F32();
  std::string Text();
  std::vector<std::string> TextList();
  // A count of items that take at least `minItemSize` bytes each.
  std::uint32_t Count(std::size_t minItemSize = 1);
  std::span<const std::uint8_t> Rest();
  std::size_t Remaining() const { return bytes_.size() - at_; }

 private:
  std::span<const std::uint8_t> Take(std::size_t count);

  std::span<const std::uint8_t> bytes_;  // the payload; not owned
  std::size_t at_ = 0;                   // 0; next byte to read
};

}  // namespace Engine::BundleFile
