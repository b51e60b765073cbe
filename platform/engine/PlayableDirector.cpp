// The director's graph, clip activity by time, play, pause and stop.
#include "platform/engine/PlayableDirector.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

#include <utility>

namespace Engine {

void PlayableDirector::Play() {
  if (!built_) {
    graph_.clear();
    built_ = true;
    if (asset_ != nullptr && Owner() != nullptr) {
      const auto asset = asset_;  // a copy: a clip asset may replace it
      for (const auto& clip : asset->clips) {
        Node node;
        node.start = clip.start;
        node.end = clip.end;
        if (clip.asset != nullptr) node.behaviour = clip.asset->CreatePlayable(*this, *Owner());
        graph_.push_back(std::move(node));
      }
    }
  }
  if (playing_) return;
  playing_ = true;
  // Resumed inside a clip: it plays again; clips just reached are found by the evaluation.
  for (std::size_t i = 0; i < graph_.size(); ++i)
    if (graph_[i].active && graph_[i].behaviour != nullptr) graph_[i].behaviour->OnBehaviourPlay(*this);
  Evaluate();
}

void PlayableDirector::Pause() {
  if (!playing_) return;
  playing_ = false;
  for (std::size_t i = 0; i < graph_.size(); ++i)
    if (graph_[i].active && graph_[i].behaviour != nullptr) graph_[i].behaviour->OnBehaviourPause(*this);
}

void PlayableDirector::Stop() {
  if (!built_) return;
  const bool wasPlaying = std::exchange(playing_, false);
  time_ = 0;
  for (std::size_t i = 0; i < graph_.size(); ++i)
    if (std::exchange(graph_[i].active, false) && wasPlaying && graph_[i].behaviour != nullptr)
      graph_[i].behaviour->OnBehaviourPause(*this);
  graph_.clear();
  built_ = false;
}

void PlayableDirector::SetTime(double seconds) {
  time_ = seconds < 0 ? 0 : seconds;
  if (playing_) Evaluate();
}

void PlayableDirector::Evaluate() {
  // By index: a behaviour may stop the director, which empties the graph.
  for (std::size_t i = 0; i < graph_.size() && playing_; ++i) {
    Node& node = graph_[i];
    const bool inside = time_ >= node.start && time_ < node.end;
    if (inside == node.active) continue;
    node.active = inside;
    if (node.behaviour == nullptr) continue;
    if (inside)
      node.behaviour->OnBehaviourPlay(*this);
    else
      node.behaviour->OnBehaviourPause(*this);
  }
}

void PlayableDirector::OnUpdate() {
  if (!playing_) return;
  time_ += Time::DeltaTime();
  Evaluate();
  if (playing_ && asset_ != nullptr && time_ >= asset_->Duration()) Stop();
}

void PlayableDirector::OnDestroy() {
  playing_ = false;
  graph_.clear();
  built_ = false;
}

}  // namespace Engine
