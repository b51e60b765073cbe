// Settings assets: a named set of serialized fields of a settings type, optionally read into a registered subclass.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Asset.h"
#include "platform/engine/SerializedFields.h"

namespace Engine {

// A stored settings asset names its type. When a subclass is registered under that name, loading makes
// one and calls its Deserialize with the stored fields; otherwise it loads as a plain SettingsAsset,
// whose fields stay readable through Fields(). A typed load of T accepts only assets that are a T.
// Registration and loading: main thread only.
class SettingsAsset : public Asset {
 public:
  static constexpr AssetKind StaticKind = AssetKind::Settings;
  using Factory = std::function<std::shared_ptr<SettingsAsset>()>;

  SettingsAsset() : Asset(AssetKind::Settings) {}
  ~SettingsAsset() override = default;

  // Registers (or replaces) the subclass made for `typeName`.
  static void RegisterType(const std::string& typeName, Factory factory);
  template <class T>
  static void RegisterType(const std::string& typeName) {
    RegisterType(typeName, [] { return std::make_shared<T>(); });
  }
  static void UnregisterType(const std::string& typeName);
  // A new object for `typeName`: the registered subclass, else a plain SettingsAsset.
  static std::shared_ptr<SettingsAsset> Create(const std::string& typeName);

  const std::string& TypeName() const { return typeName_; }
  SerializedFields Fields() const { return SerializedFields(&fields_, &references_); }

  // Stores the type name, fields and references, then calls Deserialize.
  void Assign(std::string typeName, nlohmann::json fields, std::vector<std::shared_ptr<Asset>> references);

 protected:
  // Reads the stored fields into the subclass's members; the default does nothing.
  virtual void Deserialize(const SerializedFields& fields) { (void)fields; }
  void ReleaseReferences() override { references_.clear(); }

 private:
  std::string typeName_;                             // empty; the stored settings type
  nlohmann::json fields_ = nlohmann::json::object(); // the stored fields
  std::vector<std::shared_ptr<Asset>> references_;   // empty; assets the fields refer to
};

}  // namespace Engine
