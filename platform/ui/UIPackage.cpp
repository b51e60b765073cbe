// Reading package descriptions and making objects from their items.
#include "platform/ui/UIPackage.h"

#include "platform/engine/LogConsole.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextAsset.h"
#include "platform/ui/GButton.h"
#include "platform/ui/GComponent.h"
#include "platform/ui/GGroup.h"
#include "platform/ui/GLoader.h"
#include "platform/ui/GProgressBar.h"
#include "platform/ui/GTextField.h"
#include "platform/ui/UIObjectFactory.h"

#include <algorithm>

namespace UI {
namespace {

// A component that names itself through "src" again and again would never end.
constexpr int kMaxDepth = 32;

// Packages in the order they were added. Each sits behind a unique_ptr, so the pointers handed out
// stay valid while the vector grows or shifts, until that package is removed.
std::vector<std::unique_ptr<UIPackage>>& Packages() {
  static std::vector<std::unique_ptr<UIPackage>> packages;
  return packages;
}

// The three readers below share one rule: a missing key or a value of another JSON type gives the
// fallback instead of an exception. Finding a key in a value that is not an object also ends
// there.
std::string Text(const nlohmann::json& object, const char* key, const std::string& fallback = {}) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : fallback;
}

// Integers and fractions both count as numbers; a number written in quotes gives the fallback.
float Number(const nlohmann::json& object, const char* key, float fallback) {
  auto found = object.find(key);
  return found != object.end() && found->is_number() ? found->get<float>() : fallback;
}

bool Flag(const nlohmann::json& object, const char* key, bool fallback) {
  auto found = object.find(key);
  return found != object.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size check comes first because the unsigned subtraction would wrap for a text shorter than
  // the ending.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

UIPackage* UIPackage::AddPackage(std::shared_ptr<Engine::AssetBundle> bundle) {
  if (!bundle || bundle->IsDestroyed()) {
    Engine::LogConsole::LogError("UIPackage: no bundle to add");
    return nullptr;
  }
  for (const auto& name : bundle->GetAllAssetNames()) {
    // The first asset with this ending that loads as text decides the result, so one call adds at
    // most one package.
    if (!EndsWith(name, "_fui")) continue;
    auto text = bundle->LoadAsset<Engine::TextAsset>(name);
    if (!text) continue;
    return AddPackageFromDescription(text->Text(), bundle->Name(), bundle);
  }
  Engine::LogConsole::LogError("UIPackage: no package description in bundle " + bundle->Name());
  return nullptr;
}

UIPackage* UIPackage::AddPackage(const std::string& assetPath) {
  // The caller passes the path without the ending: "ui/Main" loads "ui/Main_fui".
  auto text = Engine::Resources::Load<Engine::TextAsset>(assetPath + "_fui");
  if (!text) {
    Engine::LogConsole::LogError("UIPackage: package not found: " + assetPath);
    return nullptr;
  }
  return AddPackageFromDescription(text->Text(), assetPath, nullptr);
}

UIPackage* UIPackage::AddPackageFromDescription(const std::string& description, const std::string& assetPath,
                                                std::shared_ptr<Engine::AssetBundle> bundle) {
  // With exceptions turned off, broken JSON comes back as a discarded value, which the next check
  // turns into a logged null.
  nlohmann::json root = nlohmann::json::parse(description, nullptr, false);
  if (root.is_discarded() || !root.is_object() || Text(root, "id").empty() || !root.contains("items") ||
      !root["items"].is_array()) {
    Engine::LogConsole::LogError("UIPackage: invalid package description: " + assetPath);
    return nullptr;
  }
  const std::string id = Text(root, "id");
  // A package id is registered once. Adding it again returns the earlier package unchanged, and
  // the new description, path and bundle are not used.
  if (UIPackage* existing = GetById(id)) return existing;
  auto package = std::make_unique<UIPackage>();
  package->id_ = id;
  package->name_ = Text(root, "name", id);
  package->assetPath_ = assetPath;
  package->bundle_ = std::move(bundle);
  for (const auto& item : root["items"]) {
    // Items are addressed by id, so an entry without one is skipped and the rest of the package
    // still loads.
    if (!item.is_object() || Text(item, "id").empty()) continue;
    package->items_.push_back({Text(item, "id"), Text(item, "name"), Text(item, "type", "component"), item});
  }
  Packages().push_back(std::move(package));
  return Packages().back().get();
}

UIPackage* UIPackage::GetById(const std::string& id) {
  for (auto& package : Packages())
    if (package->id_ == id) return package.get();
  return nullptr;
}

// Only ids are kept unique. Of two packages with the same name, the one added first is found.
UIPackage* UIPackage::GetByName(const std::string& name) {
  for (auto& package : Packages())
    if (package->name_ == name) return package.get();
  return nullptr;
}

void UIPackage::RemovePackage(const std::string& idOrName) {
  auto& packages = Packages();
  auto found = std::find_if(packages.begin(), packages.end(), [&](const auto& package) {
    return package->id_ == idOrName || package->name_ == idOrName;
  });
  if (found == packages.end()) return;
  // Held here past the erase, because its bundle is still needed below; by the time that is
  // unloaded, lookups no longer find the package.
  std::unique_ptr<UIPackage> removed = std::move(*found);
  packages.erase(found);
  if (unloadBundleByToolkit && removed->bundle_) removed->bundle_->Unload(true);
}

// Removes from the newest back. The id passed always matches some package, so each round shortens
// the list and the loop ends.
void UIPackage::RemoveAllPackages() {
  while (!Packages().empty()) RemovePackage(Packages().back()->id_);
}

// The list is a copy, so packages may be removed while going through it, but a removed package's
// pointer in it is then dangling.
std::vector<UIPackage*> UIPackage::GetPackages() {
  std::vector<UIPackage*> list;
  for (auto& package : Packages()) list.push_back(package.get());
  return list;
}

std::shared_ptr<GObject> UIPackage::CreateObject(const std::string& pkgName, const std::string& resName) {
  UIPackage* package = GetByName(pkgName);
  if (package == nullptr) {
    Engine::LogConsole::LogError("UIPackage: package not found: " + pkgName);
    return nullptr;
  }
  return package->CreateObject(resName);
}

std::shared_ptr<GObject> UIPackage::CreateObjectFromURL(const std::string& url) {
  if (url.rfind("ui://", 0) == 0 && url.size() > 13) {
    UIPackage* package = GetById(url.substr(5, 8));
    if (package != nullptr)
      if (const Item* item = package->GetItem(url.substr(13))) return package->Build(*item);
  }
  Engine::LogConsole::LogError("UIPackage: item not found: " + url);
  return nullptr;
}

std::shared_ptr<GObject> UIPackage::CreateObject(const std::string& resName) const {
  const Item* item = GetItemByName(resName);
  if (item == nullptr) {
    Engine::LogConsole::LogError("UIPackage: item " + resName + " not found in package " + name_);
    return nullptr;
  }
  return Build(*item);
}

const UIPackage::Item* UIPackage::GetItem(const std::string& id) const {
  for (const auto& item : items_)
    if (item.id == id) return &item;
  return nullptr;
}

const UIPackage::Item* UIPackage::GetItemByName(const std::string& name) const {
  for (const auto& item : items_)
    if (item.name == name) return &item;
  return nullptr;
}

// Makes the object for a top-level item: the factory picks the class, BuildContent fills it from
// the item's description, and OnConstruct runs last, when the children are in place.
std::shared_ptr<GObject> UIPackage::Build(const Item& item) const {
  const std::string url = "ui://" + id_ + item.id;
  auto object = UIObjectFactory::NewObject(item.type, url);
  if (!object) {
    Engine::LogConsole::LogError("UIPackage: unknown item type " + item.type + " of " + url);
    return nullptr;
  }
  object->resourceURL_ = url;
  object->SetName(item.name);
  BuildContent(*object, item.description, 0);
  object->OnConstruct();
  return object;
}

// Applies a description to an object that already exists. BuildChild calls it twice for a child
// with a source item, so it must add to what is there rather than assume an empty object.
void UIPackage::BuildContent(GObject& object, const nlohmann::json& description, int depth) const {
  // A missing width or height keeps the current one, so a child's entry overrides its source's
  // size only where it names one.
  object.SetSize(Number(description, "width", object.Width()), Number(description, "height", object.Height()));
  auto* component = object.As<GComponent>();
  if (component == nullptr) return;
  if (auto found = description.find("controllers"); found != description.end() && found->is_array())
    for (const auto& spec : *found) {
      std::vector<std::string> pages;
      if (auto list = spec.find("pages"); list != spec.end() && list->is_array())
        for (const auto& page : *list)
          if (page.is_string()) pages.push_back(page.get<std::string>());
      Controller& controller = component->AddController(Text(spec, "name"), std::move(pages));
      controller.SetSelectedIndex(static_cast<int>(Number(spec, "selected", 0)));
    }
  if (auto found = description.find("transitions"); found != description.end() && found->is_array())
    for (const auto& spec : *found) component->AddTransition(Text(spec, "name"), Number(spec, "duration", 0.3f));
  auto found = description.find("children");
  if (found == description.end() || !found->is_array()) return;
  // Groups are linked after all children are added, since a child may name a group that comes
  // later in the list.
  std::vector<std::pair<GObject*, std::string>> grouped;
  for (const auto& spec : *found) {
    if (!spec.is_object()) continue;
    auto child = BuildChild(spec, depth + 1);
    if (!child) continue;
    const std::string group = Text(spec, "group");
    // The raw pointer is taken before the move below leaves `child` empty; the component keeps the
    // object alive.
    if (!group.empty()) grouped.emplace_back(child.get(), group);
    component->AddChild(std::move(child));
  }
  // A name that matches no group child leaves the object ungrouped.
  for (auto& [child, group] : grouped)
    if (auto* found_group = component->GetChild<GGroup>(group)) child->SetGroup(found_group);
}

std::shared_ptr<GObject> UIPackage::BuildChild(const nlohmann::json& spec, int depth) const {
  // Build starts at depth 0 and its direct children are at 1, so 32 levels are made and the 33rd
  // is refused. The null makes BuildContent skip that child and carry on.
  if (depth > kMaxDepth) {
    Engine::LogConsole::LogError("UIPackage: components nested too deep in package " + name_);
    return nullptr;
  }
  const Item* source = nullptr;
  // A source is looked up in this package only. An unknown id leaves it null, and the child is
  // then made from its own entry, without a URL.
  if (const std::string src = Text(spec, "src"); !src.empty()) source = GetItem(src);
  // The child's own type wins over its source's; with neither it is a component.
  const std::string type = Text(spec, "type", source != nullptr ? source->type : "component");
  const std::string url = source != nullptr ? "ui://" + id_ + source->id : std::string();
  auto object = UIObjectFactory::NewObject(type, url);
  if (!object) {
    Engine::LogConsole::LogError("UIPackage: unknown child type " + type + " in package " + name_);
    return nullptr;
  }
  object->resourceURL_ = url;
  // The source's content goes in first and the child's entry second, so the entry's size wins,
  // while controllers, transitions and children from both are added.
  if (source != nullptr) BuildContent(*object, source->description, depth);
  BuildContent(*object, spec, depth);
  object->SetName(Text(spec, "name"));
  object->SetXY(Number(spec, "x", 0), Number(spec, "y", 0));
  object->SetVisible(Flag(spec, "visible", true));
  object->SetAlpha(Number(spec, "alpha", 1));
  if (auto* text = object->As<GTextField>()) {
    text->SetText(Text(spec, "text"));
    TextFormat format;
    format.font = Text(spec, "font");
    format.size = static_cast<int>(Number(spec, "size", 12));
    format.bold = Flag(spec, "bold", false);
    text->SetTextFormat(format);
  }
  // Set only when the entry has a title, unlike a text field's text, which is always set and
  // becomes empty when missing.
  if (auto* button = object->As<GButton>(); button != nullptr && spec.contains("title"))
    button->SetTitle(Text(spec, "title"));
  if (auto* bar = object->As<GProgressBar>()) {
    bar->SetMin(Number(spec, "min", 0));
    bar->SetMax(Number(spec, "max", 100));
    bar->SetValue(Number(spec, "value", 0));
  }
  if (auto* loader = object->As<GLoader>()) loader->SetURL(Text(spec, "url"));
  // Runs after the properties above are set. As BuildContent finishes nested children first, a
  // child's OnConstruct comes before its parent's.
  object->OnConstruct();
  return object;
}

}  // namespace UI
