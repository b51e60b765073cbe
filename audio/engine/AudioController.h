// Base of the control configurations (switch groups and parameters).
#pragma once

#include "audio/engine/AudioConfig.h"

namespace Tonalis::Configs {

class AudioController : public AudioConfig {
 public:
  bool IsValid() const override { return true; }
  // Run-time set-up when the bank is registered, tear-down when it is unloaded.
  virtual void Init() = 0;
  virtual void Dispose() = 0;
};

}  // namespace Tonalis::Configs
