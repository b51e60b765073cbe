// Scene loading and the loaded scenes.
#include "platform/engine/SceneManager.h"

#include <map>

#include "platform/engine/AssetBundle.h"
#include "platform/engine/AssetSource.h"
#include "platform/engine/ContentState.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObjectTemplate.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/TextUtil.h"

namespace Engine {
namespace {

using detail::AssetSource;
using detail::ContentState;

// Roots are held by handle, so an object destroyed after the load reads as null instead of
// dangling.
struct SceneRecord {
  int handle = 0;                           // the scene's handle
  std::string path;                         // the stored scene name; empty for the start-up scene
  std::vector<Handle<SceneObject>> roots;   // the root objects the load built
};

struct SceneState {
  // The start-up scene has handle 1, which is also the active one, so the first loaded scene gets
  // 2.
  std::vector<SceneRecord> loaded{SceneRecord{1, {}, {}}};  // in load order
  int active = 1;                                          // handle of the active scene
  int nextHandle = 2;                                      // handles are never reused
  std::map<int, SceneManager::SceneLoaded> listeners;      // by id, in order of adding
  int nextListener = 1;
};

SceneState& State() {
  static SceneState state;
  return state;
}

// The pointer goes into the loaded list and is good only until that list changes. Handle 0 finds
// nothing, as numbering starts at 1.
const SceneRecord* RecordOf(int handle) {
  for (const auto& record : State().loaded)
    if (record.handle == handle) return &record;
  return nullptr;
}

// "UScenes/Empty" gives "Empty"; a path without a slash comes back whole. The result views the
// caller's text and must not outlive it.
std::string_view LastSegment(std::string_view path) {
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A stored "UScenes/Empty" answers to "uscenes/empty" and "Empty", and when built in also to
// "Resources/UScenes/Empty". "Resources/Empty" does not match, because after the prefix the full
// stored name is required.
bool Matches(std::string_view stored, std::string_view query, bool builtin) {
  using Runtime::Text::EqualsIgnoreCase;
  if (EqualsIgnoreCase(stored, query) || EqualsIgnoreCase(LastSegment(stored), query)) return true;
  constexpr std::string_view kPrefix = "Resources/";
  return builtin && query.size() > kPrefix.size() && Runtime::Text::StartsWithIgnoreCase(query, kPrefix) &&
         EqualsIgnoreCase(stored, query.substr(kPrefix.size()));
}

// The source and entry of the scene `name`; false when none.
bool FindScene(std::string_view name, std::shared_ptr<AssetSource>& source, int& entry) {
  auto& content = ContentState::Get();
  // The order decides between equal names: bundles come first, so a bundle's scene hides a
  // built-in one. The built-in entry is null when nothing is mounted and is skipped below.
  std::vector<std::pair<std::shared_ptr<AssetSource>, bool>> sources;
  for (const auto& bundle : content.bundles) sources.emplace_back(ContentState::SourceOf(*bundle), false);
  sources.emplace_back(content.builtin, true);
  for (const auto& [candidate, builtin] : sources) {
    if (candidate == nullptr) continue;
    const auto& entries = candidate->Index().entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].kind != AssetKind::Scene || !Matches(entries[i].name, name, builtin)) continue;
      source = candidate;
      entry = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

// Compares the source itself, not just its name: a bundle unloaded and loaded again under the same
// name during the read has a different source and counts as gone.
bool StillLoaded(const std::shared_ptr<AssetSource>& source) {
  auto& content = ContentState::Get();
  return source == content.builtin || content.FindSource(source->Name()) == source;
}

// Runs as the last part of a load, once the content is decoded, so nothing is torn down for a
// scene that could not be read.
void Activate(const std::string& path, const detail::SceneContent& content, LoadSceneMode mode) {
  SceneState& state = State();
  if (mode == LoadSceneMode::Single) {
    auto all = SceneObject::All();
    // Only roots are destroyed directly, walking the list from its end.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      SceneObject* object = *it;
      if (!object->IsDestroyed() && object->Parent() == nullptr && !object->KeptAcrossLoads())
        SceneObject::DestroyNow(object);
    }
    // Scene values for the dropped scenes become invalid here.
    state.loaded.clear();
  }
  SceneRecord record;
  record.handle = state.nextHandle++;
  record.path = path;
  for (const auto& root : content.roots)
    record.roots.push_back(SceneObjectTemplate::Build(root, content.references, nullptr, root.name));
  // The record is added only after its roots are built, so code that runs during the build does
  // not find the new scene in the list yet.
  state.loaded.push_back(std::move(record));
  const Scene scene(state.loaded.back().handle);
  // Set before the listeners run, so they see the new scene as active. An additive load leaves the
  // active scene alone.
  if (mode == LoadSceneMode::Single) state.active = scene.Handle();
  // As a result, a listener removed during the event is still called this time, and one added
  // during it first hears of the next load.
  auto listeners = state.listeners;  // a listener may add or remove listeners
  for (auto& [id, listener] : listeners) {
    // Caught per listener, so one that throws does not keep the rest from running.
    try {
      listener(scene, mode);
    } catch (...) {
      LogConsole::LogException("A scene-loaded listener: " + Runtime::CurrentExceptionText());
    }
  }
}

class SceneLoadOperation : public AsyncOperation {};

}  // namespace

bool Scene::IsValid() const { return RecordOf(handle_) != nullptr; }

std::string Scene::Name() const {
  const SceneRecord* record = RecordOf(handle_);
  return record == nullptr ? std::string() : std::string(LastSegment(record->path));
}

std::string Scene::Path() const {
  const SceneRecord* record = RecordOf(handle_);
  return record == nullptr ? std::string() : record->path;
}

std::vector<SceneObject*> Scene::GetRootObjects() const {
  std::vector<SceneObject*> roots;
  const SceneRecord* record = RecordOf(handle_);
  if (record == nullptr) return roots;
  for (const auto& handle : record->roots)
    if (SceneObject* object = handle.Get(); object != nullptr && object->Parent() == nullptr && !object->KeptAcrossLoads())
      roots.push_back(object);
  return roots;
}

// The lookup happens in this call, so an unknown name fails at once with null. Reading the payload
// is the background step; decoding and building wait for the completion step. A later failure
// shows only in the log, not in the returned operation.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& sceneName, LoadSceneMode mode) {
  std::shared_ptr<AssetSource> source;
  int entry = -1;
  if (!FindScene(sceneName, source, entry)) {
    LogConsole::LogError("Scene \"" + sceneName + "\" is not in a loaded asset bundle nor built in");
    return nullptr;
  }
  // Shared by both steps, which run one after the other. It holds the source, so the read can
  // finish even if the bundle is unloaded meanwhile.
  struct Work {
    std::shared_ptr<AssetSource> source;
    int entry = -1;
    std::vector<std::uint8_t> payload;
    std::string failure;  // empty when read
  };
  auto work = std::make_shared<Work>();
  work->source = source;
  work->entry = entry;
  auto operation = std::make_shared<SceneLoadOperation>();
  ContentState::Get().Start(
      operation,
      [work] {
        // The error is kept as text for the completion step, which does the logging.
        try {
          work->payload = work->source->ReadPayload(work->entry);
        } catch (...) {
          work->failure = Runtime::CurrentExceptionText();
        }
      },
      [work, mode] {
        // Moved out so the shared work no longer holds the source once this step ends.
        auto source = std::move(work->source);
        const std::string path = source->Index().entries[static_cast<std::size_t>(work->entry)].name;
        // A read error keeps its own message; the unload check applies only after a good read.
        if (work->failure.empty() && !StillLoaded(source)) work->failure = "its asset bundle was unloaded";
        detail::SceneContent content;
        if (work->failure.empty()) {
          try {
            content = source->DecodeScene(work->entry, work->payload);
          } catch (...) {
            work->failure = Runtime::CurrentExceptionText();
          }
        }
        // Frees the raw bytes before the objects are built.
        work->payload.clear();
        // Returning before Activate leaves the current scenes and objects untouched, even in
        // Single mode.
        if (!work->failure.empty()) {
          LogConsole::LogError("Failed to load the scene \"" + path + "\": " + work->failure);
          return;
        }
        Activate(path, content, mode);
      });
  return operation;
}

Scene SceneManager::GetActiveScene() { return Scene(State().active); }

bool SceneManager::SetActiveScene(const Scene& scene) {
  if (!scene.IsValid()) return false;
  State().active = scene.Handle();
  return true;
}

int SceneManager::SceneCount() { return static_cast<int>(State().loaded.size()); }

Scene SceneManager::GetSceneAt(int index) {
  const auto& loaded = State().loaded;
  if (index < 0 || static_cast<std::size_t>(index) >= loaded.size()) return Scene();
  return Scene(loaded[static_cast<std::size_t>(index)].handle);
}

int SceneManager::AddSceneLoaded(SceneLoaded listener) {
  SceneState& state = State();
  const int id = state.nextListener++;
  state.listeners.emplace(id, std::move(listener));
  return id;
}

// An unknown or already removed id does nothing.
void SceneManager::RemoveSceneLoaded(int id) { State().listeners.erase(id); }

// Handle and listener numbering start over too, so Scene values and listener ids from before a
// reset must not be used after it.
void SceneManager::Reset() { State() = SceneState{}; }

}  // namespace Engine
