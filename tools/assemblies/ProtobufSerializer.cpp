// The downloadable assembly "Protobuf-Serializer": encoding and decoding of the "Protobuf-Classes" messages.
#include "tools/assemblies/ProtobufSerializer.h"

#include "platform/script/AssemblyRegistry.h"

#include <string>

namespace PlinthProto {

namespace {

void WriteVarint(std::vector<std::uint8_t>& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
}

bool ReadVarint(std::span<const std::uint8_t> bytes, std::size_t& at, std::uint64_t& value) {
  value = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (at >= bytes.size()) return false;
    const std::uint8_t byte = bytes[at++];
    value |= std::uint64_t(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) return true;
  }
  return false;
}

}  // namespace

std::vector<std::uint8_t> Serialize(const PlayerInfo& message) {
  std::vector<std::uint8_t> out;
  if (message.id() != 0) {
    out.push_back(1 << 3 | 0);
    WriteVarint(out, static_cast<std::uint64_t>(message.id()));
  }
  if (!message.name().empty()) {
    out.push_back(2 << 3 | 2);
    WriteVarint(out, message.name().size());
    out.insert(out.end(), message.name().begin(), message.name().end());
  }
  if (message.level() != 0) {
    out.push_back(3 << 3 | 0);
    WriteVarint(out, static_cast<std::uint64_t>(static_cast<std::int64_t>(message.level())));
  }
  return out;
}

bool Parse(std::span<const std::uint8_t> bytes, PlayerInfo& message) {
  message = PlayerInfo();
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::uint8_t tag = bytes[at++];
    std::uint64_t value = 0;
    if (!ReadVarint(bytes, at, value)) return false;
    switch (tag) {
      case 1 << 3 | 0: message.set_id(static_cast<std::int64_t>(value)); break;
      case 3 << 3 | 0: message.set_level(static_cast<std::int32_t>(static_cast<std::int64_t>(value))); break;
      case 2 << 3 | 2:
        if (value > bytes.size() - at) return false;
        message.set_name(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                     bytes.begin() + static_cast<std::ptrdiff_t>(at + value)));
        at += value;
        break;
      default: return false;
    }
  }
  return true;
}

}  // namespace PlinthProto

// No component types: the assembly only supplies code to the one loaded after it.
extern "C" void ScriptAssemblyRegister(Script::AssemblyRegistry&) {}
