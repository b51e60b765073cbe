// The loader: registries, bank addresses, asynchronous bank loads through the resource manager.
#include "audio/engine/TnAssetLoader.h"

#include "audio/engine/AudioInitLoadData.h"
#include "audio/engine/AudioInitSettings.h"
#include "audio/engine/AudioManager.h"
#include "audio/engine/AudioParameter.h"
#include "audio/engine/AudioPathSettings.h"
#include "audio/engine/AudioSwitch.h"
#include "audio/engine/MusicContainer.h"
#include "audio/engine/MusicInstrument.h"
#include "audio/engine/SoundBank.h"
#include "audio/engine/SoundBlendContainer.h"
#include "audio/engine/SoundRandomContainer.h"
#include "audio/engine/SoundSequenceContainer.h"
#include "audio/engine/SoundSwitchContainer.h"
#include "audio/engine/TnEngineHelper.h"
#include "audio/engine/VoiceEvent.h"
#include "audio/engine/VoiceLimiter.h"
#include "package/ResourceManager.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"

namespace Tonalis {
namespace {

using Configs::AudioController;
using Configs::AudioEvent;
using Configs::AudioParameter;
using Configs::AudioSwitch;
using Configs::SoundBank;
using Tools::TnEngineHelper;

// Turns bank names into addresses, loads banks and instruments, and keeps the name registries
// through which events, switches and parameters are found. A load runs from LoadBank through the
// resource manager to DoLoadBank, which registers the controllers, then the events, and plays
// those requested in the meantime; UnloadBank takes the bank's entries out again. All of it shares
// one static State. Lookups go through Live, which returns null for an entry that has expired as
// well as for an object that is still held somewhere but already marked destroyed.
template <class T>
std::shared_ptr<T> Live(const std::map<std::string, std::weak_ptr<T>>& registry, const std::string& name) {
  auto found = registry.find(name);
  if (found == registry.end()) return nullptr;
  auto object = found->second.lock();
  return object != nullptr && !object->IsDestroyed() ? object : nullptr;
}

// Removes `name` only while it still names `object`: a same-named entry of a later bank stays.
template <class T, class U>
void RemoveIfOwn(std::map<std::string, std::weak_ptr<T>>& registry, const std::string& name, const U* object) {
  auto found = registry.find(name);
  if (found == registry.end()) return;
  auto entry = found->second.lock();
  if (entry == nullptr || entry.get() == object) registry.erase(found);
}

}  // namespace

bool TnAssetLoader::IsLanguageBankName(const std::string& name) {
  return name.starts_with("Voice_") || name.starts_with("Commander");
}

// Events, parameters and switches are held weakly, so registering them does not prolong their
// life; instruments are held strongly and stay until UnloadInstrument or a reset. A loading event
// is a request, not an object: its key alone says that a play is waiting.
struct TnAssetLoader::State {
  std::map<std::string, std::weak_ptr<AudioEvent>> audioEvents;           // by asset name
  std::map<std::string, std::shared_ptr<MusicInstrument>> musicInstruments;  // loaded instruments, owned
  std::map<std::string, std::weak_ptr<AudioParameter>> audioParameters;   // by asset name
  std::map<std::string, std::weak_ptr<AudioSwitch>> audioSwitches;        // by asset name
  std::map<std::string, Engine::Handle<Engine::SceneObject>> loadingEvents;  // null handle: without an object
};

TnAssetLoader::State& TnAssetLoader::state() {
  static State instance;
  return instance;
}

std::shared_ptr<AudioEvent> TnAssetLoader::GetAudioEvent(const std::string& name) { return Live(state().audioEvents, name); }
std::shared_ptr<AudioParameter> TnAssetLoader::GetAudioParameter(const std::string& name) {
  return Live(state().audioParameters, name);
}
std::shared_ptr<AudioSwitch> TnAssetLoader::GetAudioSwitch(const std::string& name) { return Live(state().audioSwitches, name); }

void TnAssetLoader::AddLoadingEvent(const std::string& name, Engine::SceneObject* sceneObject) {
  if (name.empty()) return;
  state().loadingEvents[name] = Engine::Handle<Engine::SceneObject>(sceneObject);
}

// Asks for the key, because a null from GetLoadingEventSceneObject cannot tell a request without
// an object from no request.
bool TnAssetLoader::HasLoadingEvent(const std::string& name) { return state().loadingEvents.count(name) != 0; }

Engine::SceneObject* TnAssetLoader::GetLoadingEventSceneObject(const std::string& name) {
  auto found = state().loadingEvents.find(name);
  return found == state().loadingEvents.end() ? nullptr : found->second.Get();
}

void TnAssetLoader::RemoveLoadingEvent(const std::string& name) { state().loadingEvents.erase(name); }

// Example: Assets\Game\Audio\Banks becomes Audio/Banks. The search is case-sensitive and matches
// inside a longer name as well, so MyAudio/Banks becomes Audio/Banks too.
std::string TnAssetLoader::ShortPath(const std::string& path) {
  std::string slashed = path;
  for (char& c : slashed)
    if (c == '\\') c = '/';
  const auto at = slashed.find("Audio");
  return at == std::string::npos ? slashed : slashed.substr(at);
}

// With the voice language English and multiple languages on, Voice_Intro becomes
// English$Voice_Intro; with either missing it stays Voice_Intro. LT_Tone becomes
// ListeningTest$LT_Tone. The flag, when asked for, is written in both cases, so the caller need
// not preset it.
std::string TnAssetLoader::HandlBankName(const std::string& bankName, bool* isLanguageBank) {
  const std::string& language = AudioManager::VoiceLanguage();
  const bool language_bank =
      IsLanguageBankName(bankName) && AudioInitSettings::Instance()->MultiLanguages && !language.empty();
  if (isLanguageBank != nullptr) *isLanguageBank = language_bank;
  if (language_bank) return language + "$" + bankName;
  if (bankName.starts_with("LT_")) return "ListeningTest$" + bankName;
  return bankName;
}

std::string TnAssetLoader::BankAddress(const std::string& bankName, bool* isLanguageBank) {
  return ShortPath(AudioPathSettings::Instance()->SoundBanksPath()) + "/" + HandlBankName(bankName, isLanguageBank);
}

void TnAssetLoader::LoadBank(const std::string& bankName, BankLoaded completion) {
  RegisterConfigTypes();
  bool language = false;
  const std::string address = BankAddress(bankName, &language);
  auto* manager = Core::ResourceManager::Instance();
  if (manager == nullptr) {
    if (completion) completion(nullptr, BankLoadStatus::NotFound);
    return;
  }
  // Address and language flag are captured by value: the answer may come after this call has
  // returned, and after the voice language has changed.
  manager->Load<SoundBank>(address, Core::CallBack<std::shared_ptr<SoundBank>>(
      [address, language, completion = std::move(completion)](std::shared_ptr<SoundBank> bank) {
        BankLoadStatus status = BankLoadStatus::NotFound;
        if (bank != nullptr && !bank->IsDestroyed()) {
          if (language) {
            auto* resources = Core::ResourceManager::Instance();
            auto holder = resources != nullptr ? resources->GetBundleUnsafe(address) : nullptr;
            // Only a count of zero or below is raised, to 1; a bundle that is already counted
            // keeps its count, so repeated loads do not add up.
            if (holder != nullptr && holder->RefCount() <= 0) {
              holder->SetRefCount(1);  // pins the language bundle until a language switch
              Engine::LogConsole::LogWarning("holder :" + address + "=1");
            }
          }
          // Registration comes before the completion, which can therefore look up the bank's
          // events by name.
          DoLoadBank(bank);
          status = BankLoadStatus::Loaded;
        } else {
          bank = nullptr;
        }
        if (completion) completion(bank, status);
      }));
}

// Missing entries are logged and skipped, and the rest of the bank still registers. Controllers go
// first because an event played in the second loop may look up its switch by name, as
// VoiceEvent::GetClip does.
void TnAssetLoader::DoLoadBank(const std::shared_ptr<SoundBank>& bank) {
  if (bank == nullptr) return;
  State& s = state();
  // Copies: Init and Play may change the bank's lists.
  const auto controllers = bank->AudioControllers;
  for (const auto& controller : controllers) {
    if (!Configs::AudioConfig::IsLive(controller.get())) {
      Engine::LogConsole::LogError("AudioController of SoundBank " + bank->Name() + " is missing!");
      continue;
    }
    controller->Init();
    if (auto parameter = std::dynamic_pointer_cast<AudioParameter>(controller))
      s.audioParameters[controller->Name()] = parameter;
    else if (auto group = std::dynamic_pointer_cast<AudioSwitch>(controller))
      s.audioSwitches[controller->Name()] = group;
  }
  const auto events = bank->AudioEvents;
  for (const auto& event : events) {
    if (!Configs::AudioConfig::IsLive(event.get())) {
      Engine::LogConsole::LogError("AudioEvent of SoundBank " + bank->Name() + " is missing!");
      continue;
    }
    event->Init();
    s.audioEvents[event->Name()] = event;
    auto waiting = s.loadingEvents.find(event->Name());
    if (waiting != s.loadingEvents.end()) {
      // The target is read before the erase ends the iterator, and the request is erased before
      // Play, so it is served once and Play is free to change the map.
      Engine::SceneObject* target = waiting->second.Get();
      s.loadingEvents.erase(waiting);
      event->Play(target, 0, nullptr);
    }
  }
}

void TnAssetLoader::UnloadBank(const std::shared_ptr<SoundBank>& bank) {
  if (bank == nullptr) return;
  State& s = state();
  // Built with the voice language of now: a language bank must be unloaded before the language
  // changes, or the address differs from the one it was loaded from.
  const std::string address = BankAddress(bank->Name());
  const auto events = bank->AudioEvents;
  for (const auto& event : events) {
    if (!Configs::AudioConfig::IsLive(event.get())) {
      Engine::LogConsole::LogError("AudioEvent of SoundBank " + bank->Name() + " is missing!");
      continue;
    }
    RemoveIfOwn(s.audioEvents, event->Name(), event.get());
    // Stopping comes before Dispose: in VoiceEvent, Dispose empties the list of plays that StopAll
    // walks and unloads their clips.
    event->StopAll(0);
    event->Dispose();
  }
  const auto controllers = bank->AudioControllers;
  for (const auto& controller : controllers) {
    if (!Configs::AudioConfig::IsLive(controller.get())) {
      Engine::LogConsole::LogError("AudioController of SoundBank " + bank->Name() + " is missing!");
      continue;
    }
    // The else branch also takes controllers of other kinds; they own no switch entry, so a live
    // switch of the same name stays.
    if (dynamic_cast<AudioParameter*>(controller.get()) != nullptr)
      RemoveIfOwn(s.audioParameters, controller->Name(), controller.get());
    else
      RemoveIfOwn(s.audioSwitches, controller->Name(), controller.get());
    controller->Dispose();
  }
  if (auto* manager = Core::ResourceManager::Instance()) manager->UnLoadBundle(address);
}

// An instrument already loaded is returned as it is and channel is ignored: asking for Piano on
// channel 1 and then on 2 gives the same instance, still initialised for 1. A failed load is not
// remembered, so the next call tries again.
std::shared_ptr<MusicInstrument> TnAssetLoader::LoadInstrument(const std::string& name, std::uint8_t channel) {
  State& s = state();
  auto found = s.musicInstruments.find(name);
  if (found != s.musicInstruments.end()) return found->second;
  auto instrument = Engine::Resources::Load<MusicInstrument>(ShortPath(AudioPathSettings::Instance()->MusicInstrumentsPath()) + "/" + name);
  if (instrument == nullptr) {
    TnEngineHelper::DebugToProfiler(Tools::Severity::Error, Tools::AudioObjectType::Instrument, Tools::AudioAction::Load,
                                    Tools::AudioTriggerSource::Code, name, nullptr, "Instrument not found");
    return nullptr;
  }
  s.musicInstruments[name] = instrument;
  instrument->Init(channel);
  return instrument;
}

// Loads are not counted: one unload ends the instrument for every caller that asked for it, and a
// second one only logs the warning.
void TnAssetLoader::UnloadInstrument(const std::string& name) {
  State& s = state();
  auto found = s.musicInstruments.find(name);
  if (found == s.musicInstruments.end()) {
    TnEngineHelper::DebugToProfiler(Tools::Severity::Warning, Tools::AudioObjectType::Instrument,
                                    Tools::AudioAction::Unload, Tools::AudioTriggerSource::Code, name, nullptr,
                                    "Instrument already unloads or not found");
    return;
  }
  auto instrument = found->second;
  s.musicInstruments.erase(found);
  instrument->Dispose();
}

void TnAssetLoader::LoadAudioInitData() {
  RegisterConfigTypes();
  auto* manager = Core::ResourceManager::Instance();
  if (manager == nullptr) return;
  manager->Load<AudioInitLoadData>(AudioInitLoadData::Address, Core::CallBack<std::shared_ptr<AudioInitLoadData>>(
      [](std::shared_ptr<AudioInitLoadData> data) {
        if (data != nullptr && !data->IsDestroyed()) data->LoadAudioData();
      }));
}

// Runs at the start of LoadBank and LoadAudioInitData, so it is repeated with the same pairs. The
// text name links a stored asset to its class; a new configuration type needs its own line.
void TnAssetLoader::RegisterConfigTypes() {
  Engine::SettingsAsset::RegisterType<SoundBank>(SoundBank::TypeName);
  Engine::SettingsAsset::RegisterType<AudioPathSettings>(AudioPathSettings::TypeName);
  Engine::SettingsAsset::RegisterType<AudioInitSettings>(AudioInitSettings::TypeName);
  Engine::SettingsAsset::RegisterType<AudioInitLoadData>(AudioInitLoadData::TypeName);
  Engine::SettingsAsset::RegisterType<Configs::SoundClip>("SoundClip");
  Engine::SettingsAsset::RegisterType<Configs::SoundRandomContainer>("SoundRandomContainer");
  Engine::SettingsAsset::RegisterType<Configs::SoundSequenceContainer>("SoundSequenceContainer");
  Engine::SettingsAsset::RegisterType<Configs::SoundSwitchContainer>("SoundSwitchContainer");
  Engine::SettingsAsset::RegisterType<Configs::SoundBlendContainer>("SoundBlendContainer");
  Engine::SettingsAsset::RegisterType<Configs::VoiceEvent>("VoiceEvent");
  Engine::SettingsAsset::RegisterType<Configs::VoiceLimiter>(Configs::VoiceLimiter::TypeName);
  Engine::SettingsAsset::RegisterType<Configs::AudioSwitch>(Configs::AudioSwitch::TypeName);
  Engine::SettingsAsset::RegisterType<Configs::AudioParameter>(Configs::AudioParameter::TypeName);
  Configs::MusicContainer::RegisterTypes();
}

// Drops registries, instruments and waiting requests together, without calling Dispose on any of
// them.
void TnAssetLoader::ResetForTests() { state() = State(); }

}  // namespace Tonalis
