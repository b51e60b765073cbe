// Base of every configuration table row: the row id, stored masked.
#pragma once

#include <cstdint>

namespace Core {

class ConfigClass;

// A row class derives from Config, declares its table fields as public members and describes them in a
// ConfigClass (see there). Rows are built by the registry and handed out read-only.
class Config {
 public:
  // Any fixed value: ids are stored XOR-ed with it, so that a row's memory does not show its id plainly.
  static constexpr std::int64_t kIdMask = 0x2D6C1F5A3E9B4870;

  virtual ~Config() = default;

  // The row id; 0 for a freshly constructed row.
  std::int64_t Id() const { return id ^ kIdMask; }

 protected:
  std::int64_t id = kIdMask;  // kIdMask; the row id XOR kIdMask

 private:
  friend class ConfigClass;
};

}  // namespace Core
