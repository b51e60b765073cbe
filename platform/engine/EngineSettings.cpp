// Engine-wide switches, kept in one record.
#include "platform/engine/EngineSettings.h"

namespace Engine {
namespace {

struct Settings {
  int vSyncCount = 1;                                           // vertical blanks per frame
  bool runInBackground = false;                                 // run while in the background
  ThreadPriority loadingPriority = ThreadPriority::BelowNormal; // background loading thread
  bool fog = true;                                              // scene fog
};

Settings& State() {
  static Settings settings;
  return settings;
}

}  // namespace

int EngineSettings::VSyncCount() { return State().vSyncCount; }
void EngineSettings::SetVSyncCount(int count) { State().vSyncCount = count < 0 ? 0 : count; }
bool EngineSettings::RunInBackground() { return State().runInBackground; }
void EngineSettings::SetRunInBackground(bool run) { State().runInBackground = run; }
ThreadPriority EngineSettings::BackgroundLoadingPriority() { return State().loadingPriority; }
void EngineSettings::SetBackgroundLoadingPriority(ThreadPriority priority) { State().loadingPriority = priority; }
bool EngineSettings::Fog() { return State().fog; }
void EngineSettings::SetFog(bool fog) { State().fog = fog; }
void EngineSettings::Reset() { State() = Settings{}; }

}  // namespace Engine
