// The render log's one frame of entries.
#include "platform/engine/RenderLog.h"

namespace Engine {
namespace {

// Holds the draw entries of a single frame in one process-wide state. BeginPass() and Add() both
// go through EnterFrame(), which empties the list when the frame number differs, so several passes
// within one frame accumulate. The per-camera and per-renderer queries copy matching entries out,
// while Entries() exposes the live list, which later passes change.
struct LogState {
  std::vector<RenderLogEntry> entries;  // the current frame's entries
  int frame = -1;                       // frame the entries belong to
  int lastPass = -1;                    // frame of the latest render pass
};

LogState& State() {
  static LogState state;
  return state;
}

void EnterFrame(int frame) {
  LogState& s = State();
  if (s.frame == frame) return;
  s.entries.clear();
  s.frame = frame;
}

std::vector<RenderLogEntry> Matching(bool (*match)(const RenderLogEntry&, int), int id) {
  std::vector<RenderLogEntry> found;
  for (const auto& entry : State().entries)
    if (match(entry, id)) found.push_back(entry);
  return found;
}

}  // namespace

const std::vector<RenderLogEntry>& RenderLog::Entries() { return State().entries; }

std::vector<RenderLogEntry> RenderLog::EntriesOfCamera(int cameraId) {
  // The id travels as an argument because a lambda with captures could not convert to the plain
  // function pointer.
  return Matching([](const RenderLogEntry& e, int id) { return e.cameraId == id; }, cameraId);
}

std::vector<RenderLogEntry> RenderLog::EntriesOfRenderer(int rendererId) {
  return Matching([](const RenderLogEntry& e, int id) { return e.rendererId == id; }, rendererId);
}

int RenderLog::LastPassFrame() { return State().lastPass; }

void RenderLog::BeginPass(int frame) {
  EnterFrame(frame);
  State().lastPass = frame;
}

void RenderLog::Add(RenderLogEntry entry) {
  // Must come before the push, or a frame change would clear the entry just added.
  EnterFrame(entry.frame);
  State().entries.push_back(std::move(entry));
}

void RenderLog::Reset() { State() = LogState{}; }

}  // namespace Engine
