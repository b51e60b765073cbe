// The middleware's one log line and two small engine utilities.
#pragma once

#include "audio/engine/AudioEnums.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"

#include <memory>
#include <string>

namespace Tonalis {
struct MidiMessage;
}

namespace Tonalis::Tools {

class TnEngineHelper {
 public:
  // Severity::Error; lines less severe than this are not written. Installed once by the start-up.
  static inline Severity DebugLogLevel = Severity::Error;

  // Writes "Audio<severity>: <type>_<action>\tName: <eventName>\tTrigger: <trigger>\tGameObject: <object>
  // \tMessage: <message>" to the engine's log, as a message, warning or error by severity, unless
  // DebugLogLevel is above `severity`, the severity is None or the engine's log is disabled. A null or
  // destroyed `sceneObject` is named "Global Audio Emitter".
  static void DebugToProfiler(Severity severity, AudioObjectType objectType, AudioAction action,
                              AudioTriggerSource triggerFrom, const std::string& eventName,
                              const Engine::SceneObject* sceneObject, const std::string& message);
  // The line DebugToProfiler writes, without the filters.
  static std::string FormatLine(Severity severity, AudioObjectType objectType, AudioAction action,
                                AudioTriggerSource triggerFrom, const std::string& eventName,
                                const Engine::SceneObject* sceneObject, const std::string& message);

  // The object's first live component of type T, or a new one added to it; null for a null object.
  template <class T>
  static T* GetOrAddComponent(Engine::SceneObject* sceneObject) {
    if (sceneObject == nullptr || sceneObject->IsDestroyed()) return nullptr;
    if (T* existing = sceneObject->GetComponent<T>()) return existing;
    return sceneObject->AddComponent<T>();
  }

  // A new, empty settings asset of type T (named by T::TypeName), announced by a warning. Nothing is read
  // from `path`: this is reached only when settings are asked for before any were installed.
  template <class T>
  static std::shared_ptr<T> GetOrCreateAsset(const std::string& path) {
    (void)path;
    Engine::LogConsole::LogWarning(std::string(T::TypeName) + " config not found, creating an empty one instead");
    return std::make_shared<T>();
  }

  // Called for every MIDI message received; does nothing.
  static void OutputToMidiConsole(const MidiMessage& message);

  static void ResetForTests();
};

}  // namespace Tonalis::Tools
