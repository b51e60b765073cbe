// A camera's render with its callbacks: pre-cull, will-render-object, pre-render, drawing, post-render and
// the image chain, and the global pre- and post-render notifications.
#include "platform/engine/Camera.h"

#include <algorithm>
#include <map>

#include "platform/engine/CameraCallbacks.h"
#include "platform/engine/Graphics.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"

namespace Engine {
namespace {

struct CameraRenderState {
  std::vector<Camera*> rendering;                             // cameras rendering now, innermost last
  std::map<int, std::function<void(Camera*)>> preRender;      // global pre-render listeners by id
  std::map<int, std::function<void(Camera*)>> postRender;     // global post-render listeners by id
  int nextListener = 1;                                       // id of the next listener
};

CameraRenderState& State() {
  static CameraRenderState state;
  return state;
}

// The enabled components of `object` that take part in camera renders, in order of adding.
std::vector<CameraCallbacks*> CallbacksOf(SceneObject& object) {
  std::vector<CameraCallbacks*> found;
  for (Component* component : object.Components())
    if (component->IsActiveAndEnabled())
      if (auto* callbacks = dynamic_cast<CameraCallbacks*>(component)) found.push_back(callbacks);
  return found;
}

// Calls every listener present at the start; one removed by an earlier listener is skipped.
void Notify(const std::map<int, std::function<void(Camera*)>>& listeners, Camera* camera) {
  const auto copy = listeners;
  for (const auto& [id, listener] : copy)
    if (listeners.count(id) != 0) listener(camera);
}

}  // namespace

Camera* Camera::Current() {
  const auto& rendering = State().rendering;
  return rendering.empty() ? nullptr : rendering.back();
}

int Camera::AddPreRenderListener(std::function<void(Camera*)> listener) {
  const int id = State().nextListener++;
  State().preRender.emplace(id, std::move(listener));
  return id;
}
int Camera::AddPostRenderListener(std::function<void(Camera*)> listener) {
  const int id = State().nextListener++;
  State().postRender.emplace(id, std::move(listener));
  return id;
}
void Camera::RemovePreRenderListener(int id) { State().preRender.erase(id); }
void Camera::RemovePostRenderListener(int id) { State().postRender.erase(id); }
void Camera::ResetRenderCallbacks() {
  auto& state = State();
  state.preRender.clear();
  state.postRender.clear();
  state.nextListener = 1;
}

void Camera::Render() {
  SceneObject* owner = Owner();
  if (owner == nullptr || IsDestroyed()) return;
  auto& rendering = State().rendering;
  // A camera's callbacks are never re-entered by its own render.
  if (std::find(rendering.begin(), rendering.end(), this) != rendering.end()) return;
  Handle<Camera> self(this);
  rendering.push_back(this);
  struct Pop {
    ~Pop() { State().rendering.pop_back(); }
  } pop;

  for (auto* callbacks : CallbacksOf(*owner)) callbacks->OnPreCull();
  if (!self) return;
  // Handles: a will-render callback may destroy objects (a mirror freeing a hidden camera).
  std::vector<Handle<SceneObject>> objects;
  for (SceneObject* object : SceneObject::All()) objects.emplace_back(object);
  for (const auto& handle : objects) {
    SceneObject* object = handle.Get();
    if (object == nullptr) continue;
    bool seen = false;
    for (Renderer* renderer : object->GetComponents<Renderer>()) seen = seen || Sees(*renderer);
    if (!seen) continue;
    for (auto* callbacks : CallbacksOf(*object)) callbacks->OnWillRenderObject();
    if (!self) return;
  }
  for (auto* callbacks : CallbacksOf(*owner)) callbacks->OnPreRender();
  Notify(State().preRender, this);
  if (!self) return;

  // The image chain: the camera draws into a temporary the effects read, the last writes the target.
  struct Effect {
    Handle<Component> component;  // to notice an effect destroyed or disabled meanwhile
    CameraCallbacks* callbacks;   // the same object
  };
  std::vector<Effect> effects;
  for (Component* component : owner->Components())
    if (component->IsActiveAndEnabled())
      if (auto* callbacks = dynamic_cast<CameraCallbacks*>(component); callbacks && callbacks->WantsRenderImage())
        effects.push_back({Handle<Component>(component), callbacks});
  const auto target = std::dynamic_pointer_cast<RenderTexture>(TargetTexture());
  std::shared_ptr<RenderTexture> drawn;
  if (!effects.empty()) {
    const int width = target ? target->Width() : Screen::Width();
    const int height = target ? target->Height() : Screen::Height();
    drawn = RenderTexture::GetTemporary(width, height, 24, target ? target->GetFormat() : RenderTextureFormat::Default);
  }
  DrawRenderers(drawn ? drawn->InstanceId() : (TargetTexture() ? TargetTexture()->InstanceId() : 0));

  for (auto* callbacks : CallbacksOf(*owner)) callbacks->OnPostRender();
  Notify(State().postRender, this);
  if (!drawn) return;

  std::shared_ptr<RenderTexture> source = drawn;
  for (std::size_t i = 0; i < effects.size(); ++i) {
    const bool last = i + 1 == effects.size();
    const auto destination =
        last ? target : RenderTexture::GetTemporary(source->Width(), source->Height(), 0, source->GetFormat());
    // An effect gone or disabled since the draw passes the image on unchanged: never a lost frame.
    Component* component = effects[i].component.Get();
    if (component != nullptr && component->IsActiveAndEnabled())
      effects[i].callbacks->OnRenderImage(source, destination);
    else
      Graphics::Blit(source, destination);
    RenderTexture::ReleaseTemporary(source);
    source = destination;
  }
}

}  // namespace Engine
