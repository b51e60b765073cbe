// One mixer control of an event: an exposed mixer parameter, how it is driven, its target and ramp time.
#pragma once

#include "audio/engine/AudioEnums.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace Tonalis::Configs {

struct MixerControlData {
  std::string paramName;                // empty; an exposed parameter of the middleware's mixer
  ParamType paramType = ParamType::Volume;  // Volume: ramps to `value` over `fadeTime`; LowPass, HightPass: set at once
  float value = 0;                      // 0; target (dB for Volume, Hz for the filters)
  float fadeTime = 3;                   // 3; seconds of the volume ramp

  // From a stored JSON object; absent members keep their defaults.
  static MixerControlData FromJson(const nlohmann::json& object);
};

}  // namespace Tonalis::Configs
