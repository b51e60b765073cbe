// Per-clip behaviours of a timeline: told when the director reaches or leaves their clip, pauses or resumes.
#pragma once

namespace Engine {

class PlayableDirector;

// Made by a clip's asset when the director builds its graph, destroyed when the graph is torn down.
// OnBehaviourPlay: the clip is reached, or the director resumes inside it. OnBehaviourPause: the clip
// is left (time past its end, or back before its start), the director pauses inside it, or it stops
// (time back at 0 first). Main thread only.
class PlayableBehaviour {
 public:
  virtual ~PlayableBehaviour() = default;
  virtual void OnBehaviourPlay(PlayableDirector& director) { (void)director; }
  virtual void OnBehaviourPause(PlayableDirector& director) { (void)director; }
};

}  // namespace Engine
