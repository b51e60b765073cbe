// The framework's composition root once the downloaded game logic runs: log sinks, resources, tweening, tables, the frame pump.
#pragma once

#include "core/SingletonBehaviour.h"

#include <string>

namespace Core {

// Added by the downloaded game logic to a scene object of its own; nothing inside the client adds it.
// Waking, in order: Logger::isEditor from the engine's editor flag; the four Logger sinks to the engine's
// log console (plain, warning and error entries; exceptions through OnException), so framework messages
// logged before are lost and later ones reach the console; the singleton instance; a ResourceManager
// on the same object; the object kept across scene loads; the tweening library initialised once (tweens
// recycled, safe mode on, its default logging); the configuration tables emptied (ConfigManager::Reset).
// Every update phase pumps TimerManager and then ThreadHelper: the launcher's late pump sees ExcutedFrameId
// equal to the frame and skips it, so a frame is pumped once. Destroying it aborts the on-demand downloads
// in flight (ResourceDownloader::AbortAll), frees the HTTP connection pool (requests still waiting for a
// connection are not called back), then clears the instance. Main thread only.
class UApplication : public SingletonBehaviour<UApplication> {
 protected:
  void OnWake() override;
  void OnDestroy() override;
  // The exception sink of Logger: the text as an error entry of the engine's log console.
  virtual void OnException(const std::string& text);
  void OnUpdate() override;
};

}  // namespace Core
