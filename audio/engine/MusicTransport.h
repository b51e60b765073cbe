// The music transport as the facade and the frame pass reach it: a narrow interface that music playback installs.
#pragma once

#include <string>

namespace Tonalis {

namespace Configs {
class MusicContainer;
class MusicStinger;
}  // namespace Configs

// No transport is installed until music playback provides one; the facade then treats music as absent.
class MusicTransport {
 public:
  virtual ~MusicTransport() = default;
  // Queues `music` with a fade-in; what was queued, or empty text.
  virtual std::string QueueMusic(Configs::MusicContainer& music, float fadeInTime) = 0;
  virtual void QueueStinger(Configs::MusicStinger& stinger) = 0;
  virtual bool IsActive() const = 0;
  virtual void Stop(float fadeOutTime) = 0;
  // Advances the transport; run by the late-frame pass while a music track play is registered.
  virtual void UpdateMusicPlayback() = 0;

  // The installed transport (not owned); else the one the factory makes or finds; else null.
  static MusicTransport* Current() { return current_ != nullptr ? current_ : factory_ != nullptr ? factory_() : nullptr; }
  static void Install(MusicTransport* transport) { current_ = transport; }
  // Set by music playback once music configs are loaded; the function returns the transport it keeps.
  static void SetFactory(MusicTransport* (*factory)()) { factory_ = factory; }
  // Tests: neither an installed transport nor a factory.
  static void ResetForTests() {
    current_ = nullptr;
    factory_ = nullptr;
  }

 private:
  static inline MusicTransport* current_ = nullptr;  // null; not owned
  static inline MusicTransport* (*factory_)() = nullptr;  // null; makes or finds the transport
};

}  // namespace Tonalis
