// The audio middleware's enumerations with their stored values, and their member names for log lines and configuration text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace Tonalis {

// Every enumeration is stored as a 32-bit signed integer; configuration text names members exactly as
// declared here (the leading underscore of BeatDuration's members included).
namespace Tools {
// Gives the middleware its shared vocabulary of states, actions and options, and converts members
// to text and back. The enums come first; tables further down pair each member with its spelling,
// and NameOf and ParseEnum search those tables in opposite directions. Declarations and tables are
// kept in step by hand, so a new member needs its declaration, its row and a raised count. The
// numbers are the stored form: renumbering changes what existing data means, and renaming changes
// which configuration text is accepted.
enum class Severity : std::int32_t { Notification = 0, Warning = 1, Error = 2, None = 3 };
// The first three values match those of Configs::AudioEventType (SFX 0, Music 1, Voice 2), but
// both types are scoped, so going from one to the other takes an explicit cast.
enum class AudioObjectType : std::int32_t {
  SFX = 0, Music = 1, Voice = 2, Instrument = 3, Switch = 4, AudioState = 5, Parameter = 6, SoundBank = 7,
  Listener = 8, Language = 9, AudioMixer = 10, Component = 11
};
// UnMute has a capital M here, while Configs::AudioEventAction spells it Unmute. Parsing is
// case-sensitive, so neither spelling is accepted for the other enum.
enum class AudioAction : std::int32_t {
  Play = 0, End = 1, Stop = 2, Pause = 3, Resume = 4, Mute = 5, UnMute = 6, Load = 7, Unload = 8, SetValue = 9,
  GetValue = 10, SetQueue = 11, Stinger = 12, TransitionEnter = 13, TransitionExit = 14, SequenceEnter = 15,
  SequenceExit = 16, PreEntry = 17, Loop = 18, PostExit = 19, VoiceLimit = 20, Activate = 21, Deactivate = 22
};
// Tells which kind of caller asked for an action; the ToggleSound component, for one, passes the
// member of its own name to PostEvents. Code is 0, so a value-initialised source reads as Code.
enum class AudioTriggerSource : std::int32_t {
  Code = 0, InspectorAudition = 1, Initialization = 2, AnimationSound = 3, AudioListener3D = 4, AudioState = 5,
  ButtonSound = 6, ColliderSound = 7, DropdownSound = 8, EffectSound = 9, EmitterSound = 10, EventSound = 11,
  LoadBank = 12, MenuSound = 13, ScrollSound = 14, SetSwitch = 15, SliderSound = 16, TimelineSound = 17,
  ToggleSound = 18, AudioTimelineClip = 19
};
}  // namespace Tools

// AudioEventInstance sets Stopping as soon as a stop is requested and Idle in its end step. Idle
// is 6, not 0: a zeroed status reads as PreEntry, so idleness has to be assigned explicitly.
enum class PlayingStatus : std::int32_t {
  PreEntry = 0, Playing = 1, PreEntryAgain = 2, PendingPostExit = 3, PostExit = 4, Stopping = 5, Idle = 6
};
// NotFound is separate from NotLoaded, so a comparison with NotLoaded alone does not catch it.
enum class BankLoadStatus : std::int32_t { NotLoaded = 0, Loading = 1, Loaded = 2, Unloading = 3, NotFound = 4 };
// This enum and the next two have None at 0, so zero initialisation means that no change is under
// way.
enum class TransitioningStatus : std::int32_t { None = 0, PendingTransition = 1, Transitioning = 2 };
enum class SequencingStatus : std::int32_t { None = 0, PendingSequence = 1, ChangingSequence = 2 };
enum class SwitchingStatus : std::int32_t { None = 0, PendingSwitch = 1, SwitchCrossFading = 2 };
// The values are ordinals, not the numbers in the names: casting _16 gives 2, not 16. The
// underscore is needed because a C++ identifier cannot begin with a digit.
enum class BeatDuration : std::int32_t { _4 = 0, _8 = 1, _16 = 2 };
enum class TransitionInterval : std::int32_t { Immediate = 0, NextBeat = 1, NextBar = 2, NextGrid = 3, ExitCue = 4 };
enum class AnimationAudioState : std::int32_t { None = 0, Show = 1, Battle = 2 };
// Bit flags.
enum class AudioTags : std::int32_t { None = 0, AllTags = -1, Camera = 1, Player = 2, Enemy = 4, Ground = 8, Water = 16 };
enum class Languages : std::int32_t { English = 0 };
enum class GizmosColor : std::int32_t { Disabled = 0, Red = 1, Yellow = 2, Green = 3, Blue = 4 };
enum class AudioSampleRateSetting : std::int32_t { PreserveSampleRate = 0, OptimizeSampleRate = 1, OverrideSampleRate = 2 };

namespace Configs {
enum class AudioEventType : std::int32_t { SFX = 0, Music = 1, Voice = 2 };
// Numbered independently of Tools::AudioAction: Stop is 1 here and 2 there. Convert member by
// member, not by casting the number.
enum class AudioEventAction : std::int32_t { Play = 0, Stop = 1, Mute = 2, Unmute = 3, Pause = 4, Resume = 5, SetParameters = 6 };
enum class SoundBankAction : std::int32_t { Load = 0, Unload = 1 };
// Shares only Volume = 0 with TargetType; 1 is LowPass here but Pan there, so the two cannot be
// cast into each other.
enum class ParamType : std::int32_t { Volume = 0, LowPass = 1, HightPass = 2 };
enum class InstrumentSampleType : std::int32_t { OneShotTrigger = 0, SustainSingle = 1, SustainLooping = 2 };
// Bit flags.
enum class MusicKey : std::int32_t {
  // One bit per semitone from C upwards, so a set of keys is an OR: C, E and G give 1 + 16 + 128 =
  // 145. All is -1, which sets all 32 bits and therefore differs from the OR of the twelve keys,
  // 4095; test a key by masking, not by equality.
  None = 0, All = -1, C = 1, Db = 2, D = 4, Eb = 8, E = 16, F = 32, Gb = 64, G = 128, Ab = 256, A = 512, Bb = 1024, B = 2048
};
enum class VoicePlayLogic : std::int32_t { Single = 0, Random = 1, SequenceStep = 2, Switch = 3 };
enum class VoiceRemovalRule : std::int32_t { Oldest = 0, Farthest = 1, LowestPriority = 2, DiscardNew = 3 };
enum class TargetType : std::int32_t { Volume = 0, Pan = 1, Pitch = 2, LowPassFilterCutoff = 3, HighPassFilterCutoff = 4 };
}  // namespace Configs

namespace Components {
enum class PostFrom : std::int32_t { Self = 0, Other = 1 };
// Each TnTriggerHandler hook compares SetOn with one member, so a component reacts to one
// condition at a time, and no hook there tests ManuallyControl. The handler's default is
// EnableDisable, which is 1, not the zero member.
enum class TriggerCondition : std::int32_t {
  AwakeDestroy = 0, EnableDisable = 1, TriggerEnterExit = 2, CollisionEnterExit = 3, ManuallyControl = 4
};
enum class EventPlayMode : std::int32_t { SingleLoop = 0, PeriodTrigger = 1 };
}  // namespace Components

// Member tables: EnumMembers<E>::items lists every member with its name, in declaration order.
template <class E>
struct EnumMembers;

// The member name of `value`; empty for a value that is no member (bit-flag combinations included).
template <class E>
constexpr std::string_view NameOf(E value) {
  // The first match wins, so if two members shared a value, the earlier row would name both.
  // Player | Enemy is 2 + 4 = 6, which equals no row and falls through. An enum without a table
  // does not compile, because the primary template is declared but not defined.
  for (const auto& [member, name] : EnumMembers<E>::items)
    if (member == value) return name;
  // No error is raised, so a caller that prints the name has to deal with flag sets and
  // out-of-range casts itself.
  return {};
}

// The member named exactly `name`; nothing for another text.
template <class E>
constexpr std::optional<E> ParseEnum(std::string_view name) {
  // Whole strings are compared, case included: "Player" gives the member, while "player" and
  // "Player|Enemy" give nothing. A flag combination therefore cannot be read with one call.
  for (const auto& [member, text] : EnumMembers<E>::items)
    if (text == name) return member;
  // An empty optional keeps an unknown name apart from a real member whose value is 0, such as
  // AudioTags::None.
  return std::nullopt;
}

// Opens the EnumMembers specialisation for one enum and leaves the array initialiser open for the
// rows. The rows stand outside the macro's arguments, so their commas split nothing and MusicKey's
// M::E is not touched by the parameter E. N must equal the number of rows: too many do not
// compile, while too few leave trailing pairs of value 0 and empty name, which ParseEnum would
// match for empty text.
#define TONALIS_MEMBERS(E, N) \
  template <>                 \
  struct EnumMembers<E> {     \
    using M = E;              \
    static constexpr std::array<std::pair<E, std::string_view>, N> items = {{
// Closes both brace levels of the array, then the struct. The inner level belongs to the plain
// array inside std::array; with a single level the first row would be taken as the initialiser of
// that whole inner array.
#define TONALIS_END \
  }};               \
  };

// The tables are written at Tonalis scope, so enums from nested namespaces need their qualifier. A
// table must also come before the first use of NameOf or ParseEnum with its enum, since a
// specialisation has to be declared before it would be instantiated.
TONALIS_MEMBERS(Tools::Severity, 4)
  {M::Notification, "Notification"}, {M::Warning, "Warning"}, {M::Error, "Error"}, {M::None, "None"},
TONALIS_END
TONALIS_MEMBERS(Tools::AudioObjectType, 12)
  {M::SFX, "SFX"}, {M::Music, "Music"}, {M::Voice, "Voice"}, {M::Instrument, "Instrument"}, {M::Switch, "Switch"},
  {M::AudioState, "AudioState"}, {M::Parameter, "Parameter"}, {M::SoundBank, "SoundBank"}, {M::Listener, "Listener"},
  {M::Language, "Language"}, {M::AudioMixer, "AudioMixer"}, {M::Component, "Component"},
TONALIS_END
TONALIS_MEMBERS(Tools::AudioAction, 23)
  {M::Play, "Play"}, {M::End, "End"}, {M::Stop, "Stop"}, {M::Pause, "Pause"}, {M::Resume, "Resume"}, {M::Mute, "Mute"},
  {M::UnMute, "UnMute"}, {M::Load, "Load"}, {M::Unload, "Unload"}, {M::SetValue, "SetValue"}, {M::GetValue, "GetValue"},
  {M::SetQueue, "SetQueue"}, {M::Stinger, "Stinger"}, {M::TransitionEnter, "TransitionEnter"},
  {M::TransitionExit, "TransitionExit"}, {M::SequenceEnter, "SequenceEnter"}, {M::SequenceExit, "SequenceExit"},
  {M::PreEntry, "PreEntry"}, {M::Loop, "Loop"}, {M::PostExit, "PostExit"}, {M::VoiceLimit, "VoiceLimit"},
  {M::Activate, "Activate"}, {M::Deactivate, "Deactivate"},
TONALIS_END
TONALIS_MEMBERS(Tools::AudioTriggerSource, 20)
  {M::Code, "Code"}, {M::InspectorAudition, "InspectorAudition"}, {M::Initialization, "Initialization"},
  {M::AnimationSound, "AnimationSound"}, {M::AudioListener3D, "AudioListener3D"}, {M::AudioState, "AudioState"},
  {M::ButtonSound, "ButtonSound"}, {M::ColliderSound, "ColliderSound"}, {M::DropdownSound, "DropdownSound"},
  {M::EffectSound, "EffectSound"}, {M::EmitterSound, "EmitterSound"}, {M::EventSound, "EventSound"},
  {M::LoadBank, "LoadBank"}, {M::MenuSound, "MenuSound"}, {M::ScrollSound, "ScrollSound"}, {M::SetSwitch, "SetSwitch"},
  {M::SliderSound, "SliderSound"}, {M::TimelineSound, "TimelineSound"}, {M::ToggleSound, "ToggleSound"},
  {M::AudioTimelineClip, "AudioTimelineClip"},
TONALIS_END
TONALIS_MEMBERS(PlayingStatus, 7)
  {M::PreEntry, "PreEntry"}, {M::Playing, "Playing"}, {M::PreEntryAgain, "PreEntryAgain"},
  {M::PendingPostExit, "PendingPostExit"}, {M::PostExit, "PostExit"}, {M::Stopping, "Stopping"}, {M::Idle, "Idle"},
TONALIS_END
TONALIS_MEMBERS(BankLoadStatus, 5)
  {M::NotLoaded, "NotLoaded"}, {M::Loading, "Loading"}, {M::Loaded, "Loaded"}, {M::Unloading, "Unloading"},
  {M::NotFound, "NotFound"},
TONALIS_END
TONALIS_MEMBERS(TransitioningStatus, 3)
  {M::None, "None"}, {M::PendingTransition, "PendingTransition"}, {M::Transitioning, "Transitioning"},
TONALIS_END
TONALIS_MEMBERS(SequencingStatus, 3)
  {M::None, "None"}, {M::PendingSequence, "PendingSequence"}, {M::ChangingSequence, "ChangingSequence"},
TONALIS_END
TONALIS_MEMBERS(SwitchingStatus, 3)
  {M::None, "None"}, {M::PendingSwitch, "PendingSwitch"}, {M::SwitchCrossFading, "SwitchCrossFading"},
TONALIS_END
TONALIS_MEMBERS(BeatDuration, 3)
  {M::_4, "_4"}, {M::_8, "_8"}, {M::_16, "_16"},
TONALIS_END
TONALIS_MEMBERS(TransitionInterval, 5)
  {M::Immediate, "Immediate"}, {M::NextBeat, "NextBeat"}, {M::NextBar, "NextBar"}, {M::NextGrid, "NextGrid"},
  {M::ExitCue, "ExitCue"},
TONALIS_END
TONALIS_MEMBERS(AnimationAudioState, 3)
  {M::None, "None"}, {M::Show, "Show"}, {M::Battle, "Battle"},
TONALIS_END
TONALIS_MEMBERS(AudioTags, 7)
  {M::None, "None"}, {M::AllTags, "AllTags"}, {M::Camera, "Camera"}, {M::Player, "Player"}, {M::Enemy, "Enemy"},
  {M::Ground, "Ground"}, {M::Water, "Water"},
TONALIS_END
TONALIS_MEMBERS(Languages, 1)
  {M::English, "English"},
TONALIS_END
TONALIS_MEMBERS(GizmosColor, 5)
  {M::Disabled, "Disabled"}, {M::Red, "Red"}, {M::Yellow, "Yellow"}, {M::Green, "Green"}, {M::Blue, "Blue"},
TONALIS_END
TONALIS_MEMBERS(AudioSampleRateSetting, 3)
  {M::PreserveSampleRate, "PreserveSampleRate"}, {M::OptimizeSampleRate, "OptimizeSampleRate"},
  {M::OverrideSampleRate, "OverrideSampleRate"},
TONALIS_END
TONALIS_MEMBERS(Configs::AudioEventType, 3)
  {M::SFX, "SFX"}, {M::Music, "Music"}, {M::Voice, "Voice"},
TONALIS_END
TONALIS_MEMBERS(Configs::AudioEventAction, 7)
  {M::Play, "Play"}, {M::Stop, "Stop"}, {M::Mute, "Mute"}, {M::Unmute, "Unmute"}, {M::Pause, "Pause"},
  {M::Resume, "Resume"}, {M::SetParameters, "SetParameters"},
TONALIS_END
TONALIS_MEMBERS(Configs::SoundBankAction, 2)
  {M::Load, "Load"}, {M::Unload, "Unload"},
TONALIS_END
TONALIS_MEMBERS(Configs::ParamType, 3)
  {M::Volume, "Volume"}, {M::LowPass, "LowPass"}, {M::HightPass, "HightPass"},
TONALIS_END
TONALIS_MEMBERS(Configs::InstrumentSampleType, 3)
  {M::OneShotTrigger, "OneShotTrigger"}, {M::SustainSingle, "SustainSingle"}, {M::SustainLooping, "SustainLooping"},
TONALIS_END
TONALIS_MEMBERS(Configs::MusicKey, 14)
  {M::None, "None"}, {M::All, "All"}, {M::C, "C"}, {M::Db, "Db"}, {M::D, "D"}, {M::Eb, "Eb"}, {M::E, "E"},
  {M::F, "F"}, {M::Gb, "Gb"}, {M::G, "G"}, {M::Ab, "Ab"}, {M::A, "A"}, {M::Bb, "Bb"}, {M::B, "B"},
TONALIS_END
TONALIS_MEMBERS(Configs::VoicePlayLogic, 4)
  {M::Single, "Single"}, {M::Random, "Random"}, {M::SequenceStep, "SequenceStep"}, {M::Switch, "Switch"},
TONALIS_END
TONALIS_MEMBERS(Configs::VoiceRemovalRule, 4)
  {M::Oldest, "Oldest"}, {M::Farthest, "Farthest"}, {M::LowestPriority, "LowestPriority"}, {M::DiscardNew, "DiscardNew"},
TONALIS_END
TONALIS_MEMBERS(Configs::TargetType, 5)
  {M::Volume, "Volume"}, {M::Pan, "Pan"}, {M::Pitch, "Pitch"}, {M::LowPassFilterCutoff, "LowPassFilterCutoff"},
  {M::HighPassFilterCutoff, "HighPassFilterCutoff"},
TONALIS_END
TONALIS_MEMBERS(Components::PostFrom, 2)
  {M::Self, "Self"}, {M::Other, "Other"},
TONALIS_END
TONALIS_MEMBERS(Components::TriggerCondition, 5)
  {M::AwakeDestroy, "AwakeDestroy"}, {M::EnableDisable, "EnableDisable"}, {M::TriggerEnterExit, "TriggerEnterExit"},
  {M::CollisionEnterExit, "CollisionEnterExit"}, {M::ManuallyControl, "ManuallyControl"},
TONALIS_END
TONALIS_MEMBERS(Components::EventPlayMode, 2)
  {M::SingleLoop, "SingleLoop"}, {M::PeriodTrigger, "PeriodTrigger"},
TONALIS_END

#undef TONALIS_MEMBERS
#undef TONALIS_END

}  // namespace Tonalis
