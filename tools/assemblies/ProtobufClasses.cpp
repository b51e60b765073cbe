// The downloadable assembly "Protobuf-Classes": the message types, no components.
#include "tools/assemblies/ProtobufClasses.h"

#include "platform/script/AssemblyRegistry.h"

#include <utility>

namespace PlinthProto {

PlayerInfo::PlayerInfo() = default;
PlayerInfo::PlayerInfo(std::int64_t id, std::string name, std::int32_t level)
    : id_(id), name_(std::move(name)), level_(level) {}

std::int64_t PlayerInfo::id() const { return id_; }
void PlayerInfo::set_id(std::int64_t id) { id_ = id; }
const std::string& PlayerInfo::name() const { return name_; }
void PlayerInfo::set_name(std::string name) { name_ = std::move(name); }
std::int32_t PlayerInfo::level() const { return level_; }
void PlayerInfo::set_level(std::int32_t level) { level_ = level; }

std::string PlayerInfo::DebugString() const {
  return "PlayerInfo{id=" + std::to_string(id_) + ", name=" + name_ + ", level=" + std::to_string(level_) + "}";
}

}  // namespace PlinthProto

// No component types: the assembly only supplies code to the ones loaded after it.
extern "C" void ScriptAssemblyRegister(Script::AssemblyRegistry&) {}
