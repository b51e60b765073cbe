// Scenes: asynchronous loading by name from the loaded bundles or the built-in resources, the loaded scenes and their event.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/SceneObject.h"

namespace Engine {

enum class LoadSceneMode {
  Single,    // replaces every loaded scene; only objects kept across loads survive
  Additive,  // adds the scene beside the loaded ones
};

// A loaded scene, as a value; it reads as invalid once the scene is gone.
class Scene {
 public:
  Scene() = default;
  explicit Scene(int handle) : handle_(handle) {}

  int Handle() const { return handle_; }
  bool IsValid() const;
  // The last path segment of the stored scene name; empty for the start-up scene and invalid scenes.
  std::string Name() const;
  // The stored scene name ("UScenes/Empty" for a built-in scene); empty as for Name.
  std::string Path() const;
  // The scene's root objects that still exist, are roots and are not kept across loads.
  std::vector<SceneObject*> GetRootObjects() const;

  friend bool operator==(const Scene& a, const Scene& b) { return a.handle_ == b.handle_; }

 private:
  int handle_ = 0;  // 0: no scene
};

// At start-up (and after FrameDriver::Reset) one unnamed scene is loaded and active; objects created with
// SceneObject::Create are not tracked per scene. Main thread only.
class SceneManager {
 public:
  using SceneLoaded = std::function<void(const Scene& scene, LoadSceneMode mode)>;

  // Finds the scene now: in the loaded bundles (in load order), then among the built-in scenes. A name
  // matches a stored scene name exactly or its last path segment, ignoring ASCII case; a built-in scene
  // also matches "Resources/" + its name. Unknown: the error "Scene \"<name>\" is not in a loaded asset
  // bundle nor built in" and null. Otherwise its stored objects are read on the pool and, in a later
  // frame: in Single mode every root object not kept across loads is destroyed (OnDestroy runs) and the
  // other scenes are dropped; the scene's objects are built (they wake and enable, and start next frame);
  // a Single scene becomes the active one; the scene-loaded listeners run; the operation completes.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& sceneName,
                                                        LoadSceneMode mode = LoadSceneMode::Single);

  static Scene GetActiveScene();
  // False when the scene is not loaded.
  static bool SetActiveScene(const Scene& scene);
  static int SceneCount();
  static Scene GetSceneAt(int index);  // an invalid scene outside 0..SceneCount()-1

  // The scene-loaded event. Returns an id for RemoveSceneLoaded. A listener that throws is reported
  // through the log console's exception level.
  static int AddSceneLoaded(SceneLoaded listener);
  static void RemoveSceneLoaded(int id);

  // The frame driver's Reset: back to the start-up scene, listeners dropped.
  static void Reset();
};

}  // namespace Engine
