// Scene-object templates and the building of stored object trees.
#include "platform/engine/SceneObjectTemplate.h"

#include "platform/engine/ComponentTypes.h"
#include "platform/engine/LogConsole.h"

namespace Engine {
namespace {

// Builds `node`'s components and children under an object that is inactive in the hierarchy.
void Fill(SceneObject& object, const TemplateNode& node, const std::vector<std::shared_ptr<Asset>>& references) {
  object.SetLayer(node.layer);
  for (const auto& spec : node.components) {
    Component* component = ComponentTypes::Add(object, spec.type, SerializedFields(&spec.fields, &references));
    if (component != nullptr && !spec.enabled) component->SetEnabled(false);
  }
  for (const auto& childNode : node.children) {
    auto child = SceneObject::Create(childNode.name);
    child->SetParent(&object);
    child->SetActive(childNode.active);
    Fill(*child, childNode, references);
  }
}

}  // namespace

SceneObjectTemplate::SceneObjectTemplate(TemplateNode root, std::vector<std::shared_ptr<Asset>> references)
    : Asset(AssetKind::SceneObjectTemplate), root_(std::move(root)), references_(std::move(references)) {
  SetName(root_.name);
}

Handle<SceneObject> SceneObjectTemplate::Instantiate(SceneObject* parent) const {
  if (IsDestroyed()) {
    LogConsole::LogError("Cannot instantiate the destroyed template \"" + Name() + "\"");
    return nullptr;
  }
  return Build(root_, references_, parent, root_.name + "(Clone)");
}

Handle<SceneObject> SceneObjectTemplate::Build(const TemplateNode& node,
                                               const std::vector<std::shared_ptr<Asset>>& references,
                                               SceneObject* parent, const std::string& name) {
  auto root = SceneObject::Create(name);
  // Inactive while it is filled: no component wakes before every field is in place.
  root->SetActive(false);
  if (parent != nullptr && !parent->IsDestroyed()) root->SetParent(parent);
  Fill(*root, node, references);
  if (node.active && root) root->SetActive(true);
  return root;
}

}  // namespace Engine
