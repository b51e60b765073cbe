// The message types of the downloadable assembly "Protobuf-Classes", used by the two assemblies loaded after it.
#pragma once

#include <cstdint>
#include <string>

namespace PlinthProto {

// A player's summary as the game logic sends it. The members are defined in Protobuf-Classes only: the
// assemblies loaded after it reach them through the symbols the dynamic loader made global.
class PlayerInfo {
 public:
  PlayerInfo();
  PlayerInfo(std::int64_t id, std::string name, std::int32_t level);

  std::int64_t id() const;
  void set_id(std::int64_t id);
  const std::string& name() const;
  void set_name(std::string name);
  std::int32_t level() const;
  void set_level(std::int32_t level);

  // "PlayerInfo{id=7, name=Ada, level=3}".
  std::string DebugString() const;

 private:
  std::int64_t id_ = 0;      // 0; the player's id
  std::string name_;         // empty; the display name, UTF-8
  std::int32_t level_ = 0;   // 0; the player's level
};

}  // namespace PlinthProto
