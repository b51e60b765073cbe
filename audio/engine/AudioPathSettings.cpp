// Path settings: installation and stored fields.
#include "audio/engine/AudioPathSettings.h"

#include "audio/engine/ConfigFields.h"
#include "audio/engine/TnEngineHelper.h"

namespace Tonalis {

// Holds the shared path and spatial sound settings, fetched as an asset on the first Instance()
// call and then kept in a static pointer. SetInstance replaces that object, and after
// ResetForTests or a null SetInstance the next Instance() fetches again.
std::shared_ptr<AudioPathSettings> AudioPathSettings::Instance() {
  if (instance_ == nullptr) instance_ = Tools::TnEngineHelper::GetOrCreateAsset<AudioPathSettings>("AudioPathSettings");
  return instance_;
}

void AudioPathSettings::SetInstance(std::shared_ptr<AudioPathSettings> settings) { instance_ = std::move(settings); }

void AudioPathSettings::ResetForTests() { instance_.reset(); }

void AudioPathSettings::Deserialize(const Engine::SerializedFields& fields) {
  // Each field passes its present value as the fallback, so a missing entry keeps it.
  AudioResourcesPath = fields.GetString("AudioResourcesPath", AudioResourcesPath);
  BuildAssetsPath = fields.GetString("BuildAssetsPath", BuildAssetsPath);
  StartScenePath = fields.GetString("StartScenePath", StartScenePath);
  GizmosSphereColor = detail::GetEnum(fields, "GizmosSphereColor", GizmosSphereColor);
  GizmosIconScaling = fields.GetBool("GizmosIconScaling", GizmosIconScaling);
  MinDistance = fields.GetFloat("MinDistance", MinDistance);
  MaxDistance = fields.GetFloat("MaxDistance", MaxDistance);
  SpatialBlend = fields.GetFloat("SpatialBlend", SpatialBlend);
  SpreadWidth = fields.GetFloat("SpreadWidth", SpreadWidth);
  RollOffMode = fields.GetInt("RollOffMode", RollOffMode);
  // The curve is the exception: it is read from the JSON with no fallback, so the result replaces
  // the present curve.
  AttenuationCurve = detail::CurveAt(fields.Json(), "AttenuationCurve");
  StreamDurationThreshold = fields.GetInt("StreamDurationThreshold", StreamDurationThreshold);
}

}  // namespace Tonalis
