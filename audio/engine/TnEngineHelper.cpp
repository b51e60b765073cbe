// The middleware's log line.
#include "audio/engine/TnEngineHelper.h"

namespace Tonalis::Tools {

// Builds the middleware's tab-separated log line and hands it to the engine's log. Callers go
// through DebugToProfiler, which filters by severity first and then has FormatLine compose the
// text, so a dropped line costs no formatting; the level it compares with is a shared static.
std::string TnEngineHelper::FormatLine(Severity severity, AudioObjectType objectType, AudioAction action,
                                       AudioTriggerSource triggerFrom, const std::string& eventName,
                                       const Engine::SceneObject* sceneObject, const std::string& message) {
  // Pointer and destroyed state are both checked, since an object can be destroyed while its
  // pointer is still held.
  const bool live = sceneObject != nullptr && !sceneObject->IsDestroyed();
  std::string line;
  line.reserve(96 + eventName.size() + message.size());
  line.append("Audio").append(NameOf(severity)).append(": ").append(NameOf(objectType)).append("_");
  line.append(NameOf(action)).append("\tName: ").append(eventName).append("\tTrigger: ").append(NameOf(triggerFrom));
  line.append("\tGameObject: ").append(live ? sceneObject->Name() : std::string("Global Audio Emitter"));
  line.append("\tMessage: ").append(message);
  return line;
}

void TnEngineHelper::DebugToProfiler(Severity severity, AudioObjectType objectType, AudioAction action,
                                     AudioTriggerSource triggerFrom, const std::string& eventName,
                                     const Engine::SceneObject* sceneObject, const std::string& message) {
  // With DebugLogLevel at Warning, a Notification stops here while Warning and Error pass.
  if (DebugLogLevel > severity || severity == Severity::None || !Engine::LogConsole::Enabled()) return;
  const std::string line = FormatLine(severity, objectType, action, triggerFrom, eventName, sceneObject, message);
  switch (severity) {
    case Severity::Notification: Engine::LogConsole::Log(line); break;
    case Severity::Warning: Engine::LogConsole::LogWarning(line); break;
    case Severity::Error: Engine::LogConsole::LogError(line); break;
    case Severity::None: break;
  }
}

void TnEngineHelper::OutputToMidiConsole(const MidiMessage& message) { (void)message; }

// Puts the level back to its declared default, so one test's setting does not reach the next.
void TnEngineHelper::ResetForTests() { DebugLogLevel = Severity::Error; }

}  // namespace Tonalis::Tools
