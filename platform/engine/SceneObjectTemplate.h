// Scene-object templates: a stored tree of named objects with their components, instantiated into fresh copies.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Asset.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"

namespace Engine {

// One object of a template or scene.
struct TemplateNode {
  struct ComponentSpec {
    std::string type;       // the registered type name (ComponentTypes.h)
    bool enabled = true;    // true; the component's enabled flag
    nlohmann::json fields;  // null (no fields) or an object; {"$ref": i} names a reference of the template
  };
  std::string name;                       // the object's name
  bool active = true;                     // true; the object's own active flag
  int layer = 0;                          // 0; the object's layer
  std::vector<ComponentSpec> components;  // in order of adding
  std::vector<TemplateNode> children;     // in order of parenting
};

class SceneObjectTemplate : public Asset {
 public:
  static constexpr AssetKind StaticKind = AssetKind::SceneObjectTemplate;

  SceneObjectTemplate() : Asset(AssetKind::SceneObjectTemplate) {}
  SceneObjectTemplate(TemplateNode root, std::vector<std::shared_ptr<Asset>> references);

  const TemplateNode& Root() const { return root_; }
  const std::vector<std::shared_ptr<Asset>>& References() const { return references_; }

  // A fresh copy in the scene: the root is named after the template's root with "(Clone)" appended and
  // is a root object, or a child of `parent` when given. Every object is built inactive, its components
  // added (ComponentTypes) with their fields and enabled flags, then the root takes its stored active
  // flag, so components wake with their fields set, in tree order. Null (with an error) when the
  // template was destroyed.
  Handle<SceneObject> Instantiate(SceneObject* parent = nullptr) const;

  // Builds one stored tree under `parent` (a root when null), named `name`; the building block of
  // Instantiate and of scene loading.
  static Handle<SceneObject> Build(const TemplateNode& node, const std::vector<std::shared_ptr<Asset>>& references,
                                   SceneObject* parent, const std::string& name);

 protected:
  void ReleaseReferences() override { references_.clear(); }

 private:
  TemplateNode root_;                                  // the stored tree
  std::vector<std::shared_ptr<Asset>> references_;     // empty; assets the fields refer to, by index
};

}  // namespace Engine
