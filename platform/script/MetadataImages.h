// Supplementary metadata images for ahead-of-time compiled code: checked, copied and kept for the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Script {

enum class LoadImageErrorCode {
  OK = 0,               // the image was checked and taken in
  BAD_IMAGE_FORMAT = 1, // null or truncated bytes, wrong magic or version, length or checksum mismatch
  UNSUPPORTED_MODE = 2, // only mode 0 (supplement the metadata of ahead-of-time code) is known
};

// Image layout: "SMDI", then three 32-bit little-endian words (format version 1, payload length,
// FNV-1a 32 of the payload), then the payload. Nothing else may follow the payload.
// Main thread in practice; the calls are serialised by a lock so any thread may use them.
class MetadataImages {
 public:
  static constexpr std::size_t kHeaderSize = 16;

  // Checks `length` bytes at `data` and keeps a copy of the payload, so the caller may overwrite its
  // buffer afterwards. Nothing is kept on failure.
  static LoadImageErrorCode LoadMetadataForAOTAssembly(const std::uint8_t* data, std::size_t length, int mode);

  // Wraps `payload` (under 4 GiB) into an image the load accepts (for the builders of downloadable content).
  static std::vector<std::uint8_t> Encode(std::span<const std::uint8_t> payload);

  // Number of images taken in so far; they stay for the process's life.
  static std::size_t LoadedCount();
  // Tests: forgets every image.
  static void Reset();
};

}  // namespace Script
