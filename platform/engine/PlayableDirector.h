// The timeline director: plays a timeline asset on the frame clock and tells the clips' behaviours when they are reached and left.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/PlayableBehaviour.h"
#include "platform/engine/TimelineAsset.h"

#include <memory>
#include <vector>

namespace Engine {

// Play builds the graph (one behaviour per clip, in clip order) when there is none and runs; each
// frame while playing, enabled and active, the time advances by the scaled frame delta and clip
// activity is brought up to date: a clip entered gets OnBehaviourPlay, a clip left OnBehaviourPause.
// Past the timeline's end the director stops. Pause tells the active clips' behaviours and keeps the
// time; Stop sets the time to 0, tells the active clips and tears the graph down. Main thread only.
class PlayableDirector : public Component {
 public:
  void SetAsset(std::shared_ptr<TimelineAsset> asset) { asset_ = std::move(asset); }
  const std::shared_ptr<TimelineAsset>& Asset() const { return asset_; }

  void Play();
  void Pause();
  void Stop();
  bool IsPlaying() const { return playing_; }
  // Seconds on the timeline.
  double Time() const { return time_; }
  // Jumps to `seconds` and brings clip activity up to date (when a graph exists).
  void SetTime(double seconds);

 protected:
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  struct Node {
    std::unique_ptr<PlayableBehaviour> behaviour;  // null when the clip makes none
    double start = 0;                              // copied from the clip
    double end = 0;                                // copied from the clip
    bool active = false;                           // false; the clip was reached and not left
  };
  void Evaluate();

  std::shared_ptr<TimelineAsset> asset_;  // null; the timeline played
  std::vector<Node> graph_;               // empty; built by Play, torn down by Stop
  bool built_ = false;                    // false; the graph exists
  bool playing_ = false;                  // false
  double time_ = 0;                       // 0; seconds on the timeline
};

}  // namespace Engine
