// Which class the toolkit makes for a package item or a loader: component classes bound to items by URL.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace UI {

class GComponent;
class GLoader;
class GObject;

// Bindings last until Clear. Main thread only.
class UIObjectFactory {
 public:
  using ComponentCreator = std::function<std::shared_ptr<GComponent>()>;
  using LoaderCreator = std::function<std::shared_ptr<GLoader>()>;

  // Objects made from the item at `url` ("ui://" + package id + item id) are made by `creator`.
  static void SetPackageItemExtension(const std::string& url, ComponentCreator creator);
  // Every loader is made by `creator` (an empty one restores the toolkit's own loader).
  static void SetLoaderExtension(LoaderCreator creator);

  // A new, empty object for an item or child of `type` ("component", "button", "progressBar", "text",
  // "loader", "group", "image", "graph"), made by the extension bound to `url` when there is one. Null
  // for an unknown type.
  static std::shared_ptr<GObject> NewObject(const std::string& type, const std::string& url);

  static void Clear();
};

}  // namespace UI
