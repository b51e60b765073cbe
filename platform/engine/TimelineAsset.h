// Timeline assets: clips placed between a start and an end time, each with an asset that makes its behaviour.
#pragma once

#include <memory>
#include <vector>

namespace Engine {

class PlayableBehaviour;
class PlayableDirector;
class SceneObject;

// A clip's content: builds one behaviour each time a director builds its graph. Held by shared_ptr.
class PlayableAsset : public std::enable_shared_from_this<PlayableAsset> {
 public:
  virtual ~PlayableAsset() = default;
  // `owner` is the director's object. Null: the clip has no behaviour.
  virtual std::unique_ptr<PlayableBehaviour> CreatePlayable(PlayableDirector& director, SceneObject& owner) = 0;
};

struct TimelineClip {
  double start = 0;                      // 0; seconds on the timeline
  double end = 0;                        // 0; seconds; the clip is active in [start, end)
  std::shared_ptr<PlayableAsset> asset;  // null; no behaviour
};

struct TimelineAsset {
  std::vector<TimelineClip> clips;  // empty; in track order

  // The latest clip end; 0 without clips.
  double Duration() const {
    double duration = 0;
    for (const auto& clip : clips) duration = clip.end > duration ? clip.end : duration;
    return duration;
  }
};

}  // namespace Engine
