// The extension bindings and the making of new UI objects by type.
#include "platform/ui/UIObjectFactory.h"

#include "platform/ui/GButton.h"
#include "platform/ui/GComponent.h"
#include "platform/ui/GGroup.h"
#include "platform/ui/GLoader.h"
#include "platform/ui/GProgressBar.h"
#include "platform/ui/GTextField.h"

#include <map>

namespace UI {
namespace {

// Picks the class of a new UI object. The extension bindings sit in one static record and are
// asked first, by item URL or, for loaders, through a single creator. Where no creator is bound,
// or it returns null, the type string selects the toolkit's own class.
struct Bindings {
  std::map<std::string, UIObjectFactory::ComponentCreator> items;  // by item URL
  UIObjectFactory::LoaderCreator loader;                           // empty: the toolkit's loader
};

Bindings& State() {
  static Bindings bindings;
  return bindings;
}

}  // namespace

void UIObjectFactory::SetPackageItemExtension(const std::string& url, ComponentCreator creator) {
  // An empty creator unbinds the URL, so its items are made by their type again.
  if (creator) State().items[url] = std::move(creator);
  else State().items.erase(url);
}

void UIObjectFactory::SetLoaderExtension(LoaderCreator creator) { State().loader = std::move(creator); }

std::shared_ptr<GObject> UIObjectFactory::NewObject(const std::string& type, const std::string& url) {
  Bindings& bindings = State();
  if (!url.empty()) {
    auto found = bindings.items.find(url);
    // A bound creator is asked whatever the type says; a null from it falls through to the type's
    // class.
    if (found != bindings.items.end())
      if (auto made = found->second()) return made;
  }
  if (type == "component") return std::make_shared<GComponent>();
  if (type == "button") return std::make_shared<GButton>();
  if (type == "progressBar") return std::make_shared<GProgressBar>();
  if (type == "text") return std::make_shared<GTextField>();
  if (type == "group") return std::make_shared<GGroup>();
  // Both are plain objects without a class of their own.
  if (type == "image" || type == "graph") return std::make_shared<GObject>();
  if (type == "loader") {
    if (bindings.loader)
      if (auto made = bindings.loader()) return made;
    return std::make_shared<GLoader>();
  }
  // UIPackage logs this null as an unknown type and makes no object.
  return nullptr;
}

void UIObjectFactory::Clear() { State() = Bindings{}; }

}  // namespace UI
