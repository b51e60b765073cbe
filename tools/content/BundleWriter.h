// Writer of the engine's asset-bundle file format: payload encoding and the assembled file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/BundleFile.h"

namespace Tools {

using Bytes = std::vector<std::uint8_t>;

// Little-endian encoding of the values a payload body holds (layout in platform/engine/BundleFile.h).
class PayloadWriter {
 public:
  void U8(std::uint8_t value) { bytes_.push_back(value); }
  void U16(std::uint16_t value);
  void U32(std::uint32_t value);
  void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
  void U64(std::uint64_t value);
  void F32(float value);
  void Text(std::string_view text);
  void TextList(const std::vector<std::string>& texts);
  void Raw(std::span<const std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

  const Bytes& Data() const { return bytes_; }
  Bytes Take() { return std::move(bytes_); }

 private:
  Bytes bytes_;  // empty; encoded so far
};

// Collects entries and writes the whole file: header, index, payloads in the order added.
class BundleWriter {
 public:
  explicit BundleWriter(std::string bundleName) : bundleName_(std::move(bundleName)) {}

  // `references` become the payload's reference table, `body` follows it.
  void Add(Engine::AssetKind kind, std::string name, const std::vector<Engine::BundleFile::Reference>& references,
           std::span<const std::uint8_t> body);
  // An entry whose payload is given whole (reference table included), for tests of malformed payloads.
  void AddRaw(Engine::AssetKind kind, std::string name, Bytes payload);

  std::size_t EntryCount() const { return entries_.size(); }
  Bytes Finish() const;

 private:
  struct Pending {
    Engine::AssetKind kind;
    std::string name;
    Bytes payload;
  };
  std::string bundleName_;        // stored in the header
  std::vector<Pending> entries_;  // in order added
};

}  // namespace Tools
