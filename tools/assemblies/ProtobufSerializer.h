// The encoder of the downloadable assembly "Protobuf-Serializer" for the message types of "Protobuf-Classes".
#pragma once

#include "tools/assemblies/ProtobufClasses.h"

#include <cstdint>
#include <span>
#include <vector>

namespace PlinthProto {

// Field layout: a tag byte (field number << 3 | kind: 0 varint, 2 length-delimited), then the value:
// a base-128 varint (low groups first; negative numbers as their 64-bit two's complement), or a varint
// length and that many bytes. Fields: 1 id (varint), 2 name (bytes), 3 level (varint). Fields equal to
// their defaults are left out.
std::vector<std::uint8_t> Serialize(const PlayerInfo& message);
// Reads what Serialize wrote into `message`. False for truncated input or an unknown field or kind.
bool Parse(std::span<const std::uint8_t> bytes, PlayerInfo& message);

}  // namespace PlinthProto
