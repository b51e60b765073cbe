// Plays a sprite sequence of shared frames on the sprite renderer of its object, looping for ever.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/SpriteFrames.h"
#include "platform/engine/Component.h"
#include "platform/engine/SpriteRenderer.h"

// Main thread. Subclasses may override the wake, start and per-frame handlers.
class SpriteAnimation : public Engine::Component {
 public:
  float fps = 1.0f / 30;                       // 1/30; seconds each frame is shown
  std::shared_ptr<SpriteFrames> SharedFrames;  // null; where sequences are looked up (set before Play)

  // Starts the named sequence from its first frame; an empty sequence plays nothing. Throws what
  // SpriteFrames::GetFrames throws for a name never set; with no SharedFrames set, stops playing.
  void Play(const std::string& name);
  void SetSharedFrames(std::shared_ptr<SpriteFrames> frames) { SharedFrames = std::move(frames); }
  // The sequence playing, or null.
  const SpriteFrames::Sequence& Playing() const { return sprites; }

 protected:
  void OnWake() override { Awake(); }
  void OnStart() override { Start(); }
  void OnUpdate() override { Update(); }

  virtual void Awake();
  virtual void Start() {}
  virtual void Update();
  // Shows one sprite on the renderer (none when the object has no sprite renderer).
  void SetSprite(std::shared_ptr<Engine::Sprite> sprite);

  Engine::Handle<Engine::SpriteRenderer> spr;                        // the object's sprite renderer
  SpriteFrames::Sequence sprites;                                     // null; the sequence playing
  float elapsed = 0;                                                  // 0; seconds since Play
};
