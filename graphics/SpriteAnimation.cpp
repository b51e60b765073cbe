// Plays a sprite sequence on the object's sprite renderer.
#include "graphics/SpriteAnimation.h"

#include "core/NumberCast.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

void SpriteAnimation::Awake() { spr = Engine::Handle<Engine::SpriteRenderer>(Owner()->GetComponent<Engine::SpriteRenderer>()); }

void SpriteAnimation::Play(const std::string& name) {
  sprites.reset();
  elapsed = 0;
  if (!SharedFrames) return;
  const auto& frames = SharedFrames->GetFrames(name);
  if (!frames->empty()) sprites = frames;
}

void SpriteAnimation::Update() {
  if (!sprites || sprites->empty()) return;
  elapsed += Engine::Time::DeltaTime();
  // Saturating: a zero or negative fps, or a very long run, must not turn into an undefined conversion.
  const int frame = Core::SaturatingToInt(elapsed / fps);
  const int count = static_cast<int>(sprites->size());
  int index = frame % count;
  if (index < 0) index += count;
  SetSprite((*sprites)[static_cast<std::size_t>(index)]);
}

void SpriteAnimation::SetSprite(std::shared_ptr<Engine::Sprite> sprite) {
  if (auto* renderer = spr.Get()) renderer->SetSprite(std::move(sprite));
}
