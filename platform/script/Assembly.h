// An assembly loaded from bytes: a shared object opened from a sealed memory file, and its types.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/script/AssemblyRegistry.h"
#include "platform/script/ScriptType.h"

namespace Script {

// Loading copies the bytes into a sealed anonymous memory file and opens it with the dynamic loader,
// symbols global so that later assemblies can use the ones loaded before them. The assembly resolves the
// framework's operations against the host program, which must export its symbols (-rdynamic).
// Assemblies are never unloaded: their code and their memory file stay for the process's life, which
// also keeps each one's /proc/self/fd path unique (the loader treats a reused path as the same library).
class Assembly {
 public:
  static constexpr const char* kRegisterSymbol = "ScriptAssemblyRegister";

  // Loads `bytes` under `name` (used for messages and the memory file's name). The caller may overwrite
  // `bytes` afterwards. On failure: null, the reason logged as an error and stored in `*error` if given:
  // empty bytes, not a shared object for this machine, truncated, the loader refuses it, no registration
  // function, or the registration throws.
  static std::shared_ptr<Assembly> Load(const std::string& name, std::span<const std::uint8_t> bytes,
                                        std::string* error = nullptr);

  const std::string& Name() const { return name_; }
  // The type registered under exactly `typeName`; null with a logged error when there is none.
  std::shared_ptr<const ScriptType> GetType(const std::string& typeName) const;
  std::vector<std::string> TypeNames() const { return registry_.TypeNames(); }

 private:
  Assembly(std::string name, AssemblyRegistry registry) : name_(std::move(name)), registry_(std::move(registry)) {}

  std::string name_;           // the name the assembly was loaded under
  AssemblyRegistry registry_;  // its types, filled by its registration function
};

}  // namespace Script
