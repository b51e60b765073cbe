// Writer of the asset-bundle file format.
#include "tools/content/BundleWriter.h"

#include <bit>

namespace Tools {

// Encodes values least significant byte first, so U16 of 0x1234 gives 34 12, and assembles bundle
// files from them. Text is a U32 byte count and then the bytes, with no terminator. BundleWriter
// keeps complete payloads in entries_, and Finish can place them only once every name and payload
// size is known.
void PayloadWriter::U16(std::uint16_t value) {
  bytes_.push_back(static_cast<std::uint8_t>(value));
  bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PayloadWriter::U32(std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PayloadWriter::U64(std::uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The bit pattern is kept unchanged: 1.0f is 0x3F800000 and is written as 00 00 80 3F.
void PayloadWriter::F32(float value) { U32(std::bit_cast<std::uint32_t>(value)); }

void PayloadWriter::Text(std::string_view text) {
  U32(static_cast<std::uint32_t>(text.size()));
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void PayloadWriter::TextList(const std::vector<std::string>& texts) {
  U32(static_cast<std::uint32_t>(texts.size()));
  for (const auto& text : texts) Text(text);
}

void BundleWriter::Add(Engine::AssetKind kind, std::string name,
                       const std::vector<Engine::BundleFile::Reference>& references, std::span<const std::uint8_t> body) {
  PayloadWriter payload;
  payload.U32(static_cast<std::uint32_t>(references.size()));
  for (const auto& reference : references) {
    payload.Text(reference.bundle);
    payload.Text(reference.asset);
    payload.U8(static_cast<std::uint8_t>(reference.kind));
  }
  payload.Raw(body);
  entries_.push_back({kind, std::move(name), payload.Take()});
}

void BundleWriter::AddRaw(Engine::AssetKind kind, std::string name, Bytes payload) {
  entries_.push_back({kind, std::move(name), std::move(payload)});
}

Bytes BundleWriter::Finish() const {
  PayloadWriter head;
  head.Raw(Engine::BundleFile::Magic);
  head.U32(Engine::BundleFile::Version);
  head.Text(bundleName_);
  head.U32(static_cast<std::uint32_t>(entries_.size()));
  std::uint64_t indexSize = 0;
  // One index entry is the kind byte, the name's length and bytes, the offset and the size, so the
  // name "logo" takes 25 bytes. This sum must match the writes in the loop below.
  for (const auto& entry : entries_) indexSize += 1 + 4 + entry.name.size() + 8 + 8;
  // Offsets count from the start of the file, so the first payload begins right after header and
  // index.
  std::uint64_t offset = head.Data().size() + indexSize;
  for (const auto& entry : entries_) {
    head.U8(static_cast<std::uint8_t>(entry.kind));
    head.Text(entry.name);
    head.U64(offset);
    head.U64(entry.payload.size());
    offset += entry.payload.size();
  }
  Bytes file = head.Take();
  for (const auto& entry : entries_) file.insert(file.end(), entry.payload.begin(), entry.payload.end());
  return file;
}

}  // namespace Tools
