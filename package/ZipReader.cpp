// Little-endian integer reads for the ZIP structure reader.
#include "package/ZipReader.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Stream.h"

#include <stdexcept>

namespace Core {

void ZipArchive::ZipReader::ReadBytes(std::span<std::uint8_t> bytes) {
  if (BaseStream == nullptr) throw Runtime::ObjectDisposedException("ZipReader");
  while (!bytes.empty()) {
    const int count = BaseStream->Read(bytes);
    if (count <= 0) throw Runtime::EndOfStreamException();
    bytes = bytes.subspan(static_cast<std::size_t>(count));
  }
}

void ZipArchive::ZipReader::Fill(std::size_t count) { ReadBytes(std::span<std::uint8_t>(buffer_.data(), count)); }

std::uint16_t ZipArchive::ZipReader::ReadUInt16() {
  Fill(2);
  return static_cast<std::uint16_t>(buffer_[0] | (buffer_[1] << 8));
}

std::uint32_t ZipArchive::ZipReader::ReadUInt32() {
  Fill(4);
  return static_cast<std::uint32_t>(buffer_[0]) | (static_cast<std::uint32_t>(buffer_[1]) << 8) |
         (static_cast<std::uint32_t>(buffer_[2]) << 16) | (static_cast<std::uint32_t>(buffer_[3]) << 24);
}

std::uint64_t ZipArchive::ZipReader::ReadUInt64() {
  Fill(8);
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | buffer_[static_cast<std::size_t>(i)];
  return value;
}

std::int64_t ZipArchive::ZipReader::ReadInt64(std::span<const std::uint8_t> bytes, std::size_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < 8) throw std::out_of_range("ZipReader::ReadInt64");
  std::uint64_t value = 0;
  for (std::size_t i = 8; i-- > 0;) value = (value << 8) | bytes[offset + i];
  return static_cast<std::int64_t>(value);
}

}  // namespace Core
