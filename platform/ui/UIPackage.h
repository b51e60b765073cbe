// UI packages: descriptions of components and their children, added from asset bundles or the resources folder.
#pragma once

#include "platform/engine/AssetBundle.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace UI {

class GObject;

// A package is described by a JSON text asset whose name ends in "_fui" (the content builder writes it):
//   {"id": "clgeo7zn", "name": "duqu_qidong", "items": [ITEM...]}
//   ITEM:  {"id", "name", "type" ("component" by default), "width", "height",
//           "controllers": [{"name", "pages": [texts], "selected"}], "transitions": [{"name", "duration"}],
//           "children": [CHILD...]}
//   CHILD: {"name", "type", "src" (id of an item of this package the child is made from), "x", "y",
//           "width", "height", "visible", "alpha", "group" (name of a sibling group), "text", "font",
//           "size", "bold" (texts), "title" (buttons), "min", "max", "value" (progress bars),
//           "url" (loaders), and the item members for a component child without "src"}
// Objects are made through UIObjectFactory, so component classes bound to an item's URL take part; a
// made object's OnConstruct runs once its children, controllers and transitions are in place.
// Main thread only.
class UIPackage {
 public:
  struct Item {
    std::string id;            // unique in the package
    std::string name;          // what CreateObject finds it by
    std::string type;          // "component" unless said otherwise
    nlohmann::json description;  // the item's JSON object
  };

  // When true (the default) removing a package that came from a bundle unloads that bundle with its
  // objects; a caller that unloads the bundles itself turns it off.
  static inline bool unloadBundleByToolkit = true;

  // Adds the package described in `bundle` (the first text asset whose name ends in "_fui"). A package
  // of that id already added is returned as it is. Null, with an error logged, when the bundle holds
  // no valid description.
  static UIPackage* AddPackage(std::shared_ptr<Engine::AssetBundle> bundle);
  // Adds the package whose description is the resources folder's text asset `assetPath` + "_fui".
  static UIPackage* AddPackage(const std::string& assetPath);
  // Adds a package from its description text; `assetPath` and `bundle` say where it came from.
  static UIPackage* AddPackageFromDescription(const std::string& description, const std::string& assetPath,
                                              std::shared_ptr<Engine::AssetBundle> bundle);

  static UIPackage* GetById(const std::string& id);
  static UIPackage* GetByName(const std::string& name);
  // Removes the package of that id or name; nothing when none.
  static void RemovePackage(const std::string& idOrName);
  static void RemoveAllPackages();
  static std::vector<UIPackage*> GetPackages();

  // A new object of the item `resName` of the package `pkgName`; null (logged) when either is unknown.
  static std::shared_ptr<GObject> CreateObject(const std::string& pkgName, const std::string& resName);
  // The same by item URL ("ui://" + package id + item id).
  static std::shared_ptr<GObject> CreateObjectFromURL(const std::string& url);
  std::shared_ptr<GObject> CreateObject(const std::string& resName) const;

  const std::string& Id() const { return id_; }
  const std::string& Name() const { return name_; }
  const std::string& AssetPath() const { return assetPath_; }
  // The bundle the package came from; null for the resources folder.
  const std::shared_ptr<Engine::AssetBundle>& Bundle() const { return bundle_; }
  const Item* GetItem(const std::string& id) const;
  const Item* GetItemByName(const std::string& name) const;
  const std::vector<Item>& Items() const { return items_; }

 private:
  std::shared_ptr<GObject> Build(const Item& item) const;
  void BuildContent(GObject& object, const nlohmann::json& description, int depth) const;
  std::shared_ptr<GObject> BuildChild(const nlohmann::json& child, int depth) const;

  std::string id_;                                // package id
  std::string name_;                              // package name
  std::string assetPath_;                         // where it was added from
  std::shared_ptr<Engine::AssetBundle> bundle_;   // null: the resources folder
  std::vector<Item> items_;                       // in described order
};

}  // namespace UI
