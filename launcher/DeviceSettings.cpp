// Reading the device settings file against its table of keys.
#include "launcher/DeviceSettings.h"

#include "core/OutsideText.h"
#include "launcher/LauncherLoader.h"
#include "platform/engine/LogConsole.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

// Read in file order, so the first fault reported is the first in the file.
using Json = nlohmann::ordered_json;

// A value as a message shows it: texts and numbers as written (a long text cut short), containers by kind.
std::string Shown(const Json& value) {
  // Containers are named by kind only, since their full text could fill the message.
  if (value.is_object()) return "an object";
  if (value.is_array()) return "a list";
  // By default dump throws on invalid UTF-8; the replace handler puts a substitute character
  // there, so composing a message does not raise an error of its own.
  return Core::QuoteOutside(value.dump(-1, ' ', false, Json::error_handler_t::replace), 80);
}

// The first fault and every unknown key of one file.
class Check {
 public:
  // `key` holds `value` but must be `expected`. False, for the readers to return.
  bool Wrong(const std::string& key, const std::string& expected, const Json& value) {
    // Only the first fault is kept. The error text also serves as the stop sign for ReadObject, so
    // it must be set for every refusal.
    if (error.empty()) error = "\"" + key + "\" must be " + expected + ", not " + Shown(value);
    return false;
  }
  // `key` is required but absent.
  bool Missing(const std::string& key, const std::string& expected) {
    if (error.empty()) error = "\"" + key + "\" is missing: it must be " + expected;
    return false;
  }
  // Leaves `error` alone, so an unknown key does not stop the reading or make the file unusable.
  void Unknown(const std::string& key) {
    warnings.push_back("unknown key \"" + Core::QuoteOutside(key, 80) + "\" (left out)");
  }

  std::string error;                  // empty; the first fault
  std::vector<std::string> warnings;  // empty; one line per unknown key
};

// The plain value types: how the table names them, what a message says they must be, what JSON they take.
template <class T>
struct Plain;
// Plain has no general definition, so a Field for a member of any other type does not compile
// until its kind is described here.
template <>
struct Plain<std::string> {
  static constexpr const char* type = "text";
  static constexpr const char* expected = "a text";
  static bool Accepts(const Json& value) { return value.is_string(); }
};
template <>
struct Plain<int> {
  static constexpr const char* type = "integer";
  static constexpr const char* expected = "an integer from -2147483648 to 2147483647";
  static bool Accepts(const Json& value) {
    // Unsigned numbers are tested first because is_number_integer is true for them too, and one
    // above the signed 64-bit range would not survive the conversion below. 3000000000 is refused
    // here as too large for an int.
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<int>::max();
    // A number written with a fraction or exponent is a floating-point value in JSON, so 5.0 is
    // refused where 5 is taken.
    if (!value.is_number_integer()) return false;
    const auto number = value.get<std::int64_t>();
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
  }
};
template <>
struct Plain<bool> {
  static constexpr const char* type = "boolean";
  static constexpr const char* expected = "true or false";
  static bool Accepts(const Json& value) { return value.is_boolean(); }
};
template <>
struct Plain<float> {
  static constexpr const char* type = "number";
  static constexpr const char* expected = "a number";
  // True for whole numbers as well, so a float setting can be written as 1 or as 0.5.
  static bool Accepts(const Json& value) { return value.is_number(); }
};

// A JSON value as the table's default column shows it.
std::string Code(const Json& value) { return "`" + value.dump() + "`"; }

using Reader = std::function<bool(const Json& value, DeviceSettings& into, Check& check)>;

// Documentation and reader sit in one entry, so the printed table and the reading of a file work
// from the same list of keys.
struct Entry {
  DeviceSettingKey doc;  // the key as the README shows it
  Reader read;           // null for an object: its members are entries of their own
};

// Where a plain value lives in DeviceSettings: a member, or a member of a member.
template <auto Member>
auto& At(DeviceSettings& settings) {
  // The member pointer is a template argument, which makes each use an ordinary function whose
  // address Field can take as its slot.
  return settings.*Member;
}
template <auto Part, auto Member>
auto& In(DeviceSettings& settings) {
  // For instance, In<app, &ApplicationFacts::version> yields settings.application.version.
  return (settings.*Part).*Member;
}

// A plain value: its type and default come from DeviceSettings' own member.
template <class T>
Entry Field(const std::string& key, T& (*slot)(DeviceSettings&), std::string meaning) {
  // A fresh object, made only to read the member's default for the documentation.
  DeviceSettings defaults;
  // T follows from the slot's return type, so changing a member's type in DeviceSettings also
  // changes the JSON accepted for it. The default goes through JSON, so an empty text is shown as
  // "" rather than as nothing.
  Entry entry{{key, Plain<T>::type, Code(slot(defaults)), std::move(meaning)}, nullptr};
  // Key and slot are captured by copy because the reader lives on in the table long after this
  // call has returned.
  entry.read = [key, slot](const Json& value, DeviceSettings& into, Check& check) {
    if (!Plain<T>::Accepts(value)) return check.Wrong(key, Plain<T>::expected, value);
    // Written only once the value is accepted; a refused one leaves the default in place.
    slot(into) = value.get<T>();
    return true;
  };
  return entry;
}

// The null reader is what tells ReadObject to descend into the value instead of reading it.
Entry Object(const std::string& key, std::string meaning) { return {{key, "object", "", std::move(meaning)}, nullptr}; }

// A value chosen from names.
template <class T, std::size_t N>
std::string NamesText(const std::array<std::pair<const char*, T>, N>& names) {
  std::string text;
  // Commas go between names, with " or " before the last: the three platforms give "android,
  // editor or desktop".
  for (std::size_t i = 0; i < N; ++i) text += std::string(i == 0 ? "" : i + 1 == N ? " or " : ", ") + names[i].first;
  return text;
}

// These names are what a settings file may hold, and their order is the order in which messages
// list them.
constexpr std::array<std::pair<const char*, Engine::Platform>, 3> kPlatforms{{
    {"android", Engine::Platform::AndroidDevice},
    {"editor", Engine::Platform::Editor},
    {"desktop", Engine::Platform::DesktopPlayer},
}};

Entry PlatformEntry() {
  // The default is taken from ApplicationFacts itself, then turned back into its name, so the
  // table follows a change made there.
  const Engine::Platform standard = Engine::ApplicationFacts{}.platform;
  std::string shown;
  for (const auto& [name, platform] : kPlatforms)
    if (platform == standard) shown = Code(name);
  const std::string allowed = NamesText(kPlatforms);
  return {{"platform", allowed, shown, "what the client runs as"},
          [allowed](const Json& value, DeviceSettings& into, Check& check) {
            // The kind is tested before the text is taken, since get<std::string> throws on any
            // other kind. Names must match exactly, upper and lower case included.
            for (const auto& [name, platform] : kPlatforms)
              if (value.is_string() && value.get<std::string>() == name) {
                into.application.platform = platform;
                return true;
              }
            return check.Wrong("platform", allowed, value);
          }};
}

Entry SafeAreaEntry() {
  return {{"safeArea", "[x, y, width, height]", "the whole screen",
           "the part of the screen not covered by notches and rounded corners, in pixels from the bottom left"},
          [](const Json& value, DeviceSettings& into, Check& check) {
            // The elements are checked before any is converted: [0, 0, 1080] fails on its size,
            // and [0, 0, "1080", 2400] on its third element.
            const bool four = value.is_array() && value.size() == 4 &&
                              std::all_of(value.begin(), value.end(), [](const Json& n) { return n.is_number(); });
            if (!four) return check.Wrong("safeArea", "a list of four numbers [x, y, width, height]", value);
            // Without this key the optional stays empty, and ClientProgram's ApplyDevice then sets
            // no safe area of its own.
            into.safeArea = Engine::ScreenRect{value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
                                               value[3].get<float>()};
            return true;
          }};
}

// The SDK's start outcome, read by the SDK script's own reader so the names stay its own.
Entry SdkInitEntry() {
  // Static, so the reader below can use the names without capturing them.
  static constexpr std::array<const char*, 4> kNames{"success", "failure", "notJson", "never"};
  std::string shown;
  std::string allowed;
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    allowed += std::string(i == 0 ? "" : i + 1 == kNames.size() ? " or " : ", ") + kNames[i];
    // Each name is run through the SDK script's reader and its outcome compared with that of a
    // default script. The match is the default to show, with no second mapping of names to
    // outcomes kept here.
    if (Android::SdkScript::FromJson(nlohmann::json{{"init", kNames[i]}}).initOutcome ==
        Android::SdkScript{}.initOutcome)
      shown = Code(kNames[i]);
  }
  return {{"sdk.init", allowed, shown, "what the SDK's start answers"},
          [allowed](const Json& value, DeviceSettings& into, Check& check) {
            // Checked before the SDK script's reader gets the value, so a wrong name ends in a
            // message that gives the key and the allowed names.
            if (!value.is_string() ||
                std::find(kNames.begin(), kNames.end(), value.get<std::string>()) == kNames.end())
              return check.Wrong("sdk.init", allowed, value);
            // Only the outcome is copied. The script read here knows nothing but "init", and
            // taking it whole would reset the other "sdk" values already read from the file.
            into.sdk.initOutcome = Android::SdkScript::FromJson(nlohmann::json{{"init", value}}).initOutcome;
            return true;
          }};
}

// A list of SDK calls, each an object with a text "module" and "function" (and, with `withValue`, the
// call's result), read by the SDK script's own reader once checked.
Entry SdkCallsEntry(const std::string& name, bool withValue, std::string meaning) {
  // The name serves twice: with the prefix as the key in messages and in the table, and bare as
  // the member the SDK script's reader is given.
  const std::string key = "sdk." + name;
  const std::string type = withValue ? "list of {module, function, value}" : "list of {module, function}";
  return {{key, type, "`[]`", std::move(meaning)}, [key, name, withValue](const Json& value, DeviceSettings& into,
                                                                           Check& check) {
            if (!value.is_array()) return check.Wrong(key, withValue ? "a list of {module, function, value}"
                                                                     : "a list of {module, function}",
                                                       value);
            for (std::size_t i = 0; i < value.size(); ++i) {
              // Faults name the element counted from 0: a wrong function in the second answer is
              // reported as "sdk.answers[1].function".
              const std::string at = key + "[" + std::to_string(i) + "]";
              const Json& call = value[i];
              if (!call.is_object()) return check.Wrong(at, "an object", call);
              // Presence is tested before the kind because the const operator[] used next requires
              // the member to exist.
              for (const char* member : {"module", "function"}) {
                if (!call.contains(member)) return check.Missing(at + "." + member, "a text");
                if (!call[member].is_string()) return check.Wrong(at + "." + member, "a text", call[member]);
              }
              if (withValue) {
                const char* expected = "a text, an integer, a number or a boolean";
                if (!call.contains("value")) return check.Missing(at + ".value", expected);
                const Json& result = call["value"];
                // Whole numbers must fit an int, while any floating-point number passes:
                // 3000000000 is refused and 3000000000.0 is taken. Null, lists and objects are
                // refused.
                if (!result.is_string() && !result.is_boolean() && !result.is_number_float() &&
                    !Plain<int>::Accepts(result))
                  return check.Wrong(at + ".value", expected, result);
              }
              // Extra members only give a warning. In a list read without values, a "value" member
              // counts as extra too.
              for (auto member = call.begin(); member != call.end(); ++member)
                if (member.key() != "module" && member.key() != "function" && (!withValue || member.key() != "value"))
                  check.Unknown(at + "." + member.key());
            }
            // The list is wrapped under its own name, so the reader sees a script with nothing
            // else in it. Just the matching list is then copied, which keeps "init" and the other
            // SDK settings whatever their order in the file.
            const Android::SdkScript read = Android::SdkScript::FromJson(nlohmann::json{{name, value}});
            if (withValue) into.sdk.answers = read.answers;
            else into.sdk.failing = read.failing;
            return true;
          }};
}

// The launcher component's fields are handed to it as they are, once checked; the defaults are its own.
Entry LauncherSwitch(const LauncherLoader& defaults, const std::string& name, bool LauncherLoader::*member,
                     std::string meaning) {
  // The member pointer supplies only the default shown in the table; a value from the file is
  // passed on under the name. Name and pointer must therefore mean the same field.
  const std::string key = "launcher." + name;
  return {{key, "boolean", Code(defaults.*member), std::move(meaning)},
          [key, name](const Json& value, DeviceSettings& into, Check& check) {
            if (!value.is_boolean()) return check.Wrong(key, "true or false", value);
            // Stored as JSON under the bare name, "IsUseSDK" and not "launcher.IsUseSDK".
            // ClientProgram::Run hands the collection to the component when it adds it, and a
            // switch absent from the file is absent there too.
            into.launcher[name] = value;
            return true;
          }};
}

Entry LauncherLogType(const LauncherLoader& defaults) {
  // The order sets how names are listed in the message and the table. Both also promise the
  // numbers 0 to 4, so a change in the number of levels has to be made in those texts and in the
  // range test below.
  constexpr std::array<Engine::LogLevel, 5> kLevels{Engine::LogLevel::Error, Engine::LogLevel::Assert,
                                                    Engine::LogLevel::Warning, Engine::LogLevel::Log,
                                                    Engine::LogLevel::Exception};
  std::string names;
  for (std::size_t i = 0; i < kLevels.size(); ++i)
    names += std::string(i == 0 ? "" : i + 1 == kLevels.size() ? " or " : ", ") + Engine::LogLevelName(kLevels[i]);
  const std::string allowed = "an integer from 0 to 4 or " + names;
  return {{"launcher.LogType", "0 to 4, or " + names, Code(Engine::LogLevelName(defaults.LogType)),
           "the log's filter: less severe messages are dropped (Log when the debug marker file exists)"},
          [allowed, kLevels](const Json& value, DeviceSettings& into, Check& check) {
            // The kind test comes first, since get would throw on a text. 2.0 is refused because
            // it is a floating-point value.
            bool known = value.is_number_integer() && value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= 4;
            // The numeric test and the names are alternatives: once `known` is true, the remaining
            // levels cannot make it false.
            for (Engine::LogLevel level : kLevels)
              known = known || (value.is_string() && value.get<std::string>() == Engine::LogLevelName(level));
            if (!known) return check.Wrong("launcher.LogType", allowed, value);
            // Number or name is passed on as written; turning it into a level is left to whoever
            // reads the component's fields.
            into.launcher["LogType"] = value;
            return true;
          }};
}

Entry LauncherGuideInfo() {
  return {{"launcher.GuideInfo", "text", "none", "start value 9 handed to the game"},
          [](const Json& value, DeviceSettings& into, Check& check) {
            if (!value.is_string()) return check.Wrong("launcher.GuideInfo", "a text", value);
            // The table says "none" as default because nothing is stored unless the file has the
            // key; an empty text in the file is stored as given.
            into.launcher["GuideInfo"] = value;
            return true;
          }};
}

// The order here is the order of the Markdown table and has no effect on reading, which looks keys
// up by name. Every dotted key needs an Object entry for the part before its dot: without
// "device", that member would be unknown and nothing inside it would be reached.
std::vector<Entry> MakeEntries() {
  using Engine::ApplicationFacts;
  using Android::DeviceFacts;
  using Android::PackageFacts;
  using Android::SdkScript;
  // Constant member pointers, as they are used as template arguments of In below.
  constexpr auto app = &DeviceSettings::application;
  constexpr auto device = &DeviceSettings::device;
  constexpr auto package = &DeviceSettings::package;
  const LauncherLoader launcher;  // for its defaults only
  return {
      PlatformEntry(),
      Field("persistentDataPath", &In<app, &ApplicationFacts::persistentDataPath>,
            "the writable folder kept between runs, made when missing: the preferences and the downloaded "
            "files (GameRes) live there; empty: nothing is kept"),
      Field("streamingAssetsPath", &In<app, &ApplicationFacts::streamingAssetsPath>,
            "the packaged content folder; empty: the package's assets (jar:file://PATH!/assets) when "
            "package.path is given"),
      Field("version", &In<app, &ApplicationFacts::version>, "the application's version"),
      Field("identifier", &In<app, &ApplicationFacts::identifier>, "the application's identifier"),
      Field("buildGuid", &In<app, &ApplicationFacts::buildGuid>,
            "this build's id; with a new one (or a new version) the downloaded files are cleared"),
      Field("systemLanguage", &In<app, &ApplicationFacts::systemLanguage>,
            "the device's language name (English, ChineseSimplified, ...): the loading tips' language"),
      Object("package", "the installed package (Android)"),
      Field("package.path", &In<package, &PackageFacts::packageResourcePath>,
            "the installed package file (the base package)"),
      Field("package.name", &In<package, &PackageFacts::packageName>, "the application's package name"),
      Field("package.versionCode", &In<package, &PackageFacts::versionCode>, "the package's version code"),
      Object("device", "what the device reports about its hardware"),
      Field("device.deviceModel", &In<device, &DeviceFacts::deviceModel>, "maker and model"),
      Field("device.deviceName", &In<device, &DeviceFacts::deviceName>, "the user's name for the device"),
      Field("device.deviceType", &In<device, &DeviceFacts::deviceType>,
            "Handheld, Desktop, Console or Unknown"),
      Field("device.deviceUniqueIdentifier", &In<device, &DeviceFacts::deviceUniqueIdentifier>,
            "the device's stable id"),
      Field("device.processorType", &In<device, &DeviceFacts::processorType>, "the processor's description"),
      Field("device.systemMemorySize", &In<device, &DeviceFacts::systemMemorySize>, "MB of main memory"),
      Field("device.graphicsDeviceName", &In<device, &DeviceFacts::graphicsDeviceName>, "the GPU's name"),
      Field("device.graphicsDeviceVendor", &In<device, &DeviceFacts::graphicsDeviceVendor>,
            "the GPU vendor's name"),
      Field("device.graphicsDeviceVersion", &In<device, &DeviceFacts::graphicsDeviceVersion>,
            "the graphics API's version text"),
      Field("device.graphicsDeviceType", &In<device, &DeviceFacts::graphicsDeviceType>,
            "the engine's graphics API name"),
      Field("device.graphicsDeviceID", &In<device, &DeviceFacts::graphicsDeviceID>, "the GPU's id"),
      Field("device.graphicsDeviceVendorID", &In<device, &DeviceFacts::graphicsDeviceVendorID>, "the vendor's id"),
      Field("device.graphicsMemorySize", &In<device, &DeviceFacts::graphicsMemorySize>, "MB of graphics memory"),
      Field("device.supportsASTC4x4", &In<device, &DeviceFacts::supportsASTC4x4>, "ASTC 4x4 textures"),
      Field("device.supportsInstancing", &In<device, &DeviceFacts::supportsInstancing>, "GPU instancing"),
      Field("device.supportsAccelerometer", &In<device, &DeviceFacts::supportsAccelerometer>,
            "the device has an accelerometer"),
      Field("device.supportsGyroscope", &In<device, &DeviceFacts::supportsGyroscope>, "the device has a gyroscope"),
      Field("device.batteryLevel", &In<device, &DeviceFacts::batteryLevel>,
            "0 to 1; -1 when the device does not tell"),
      Field("device.screenWidth", &In<device, &DeviceFacts::screenWidth>, "the screen's width in pixels"),
      Field("device.screenHeight", &In<device, &DeviceFacts::screenHeight>, "the screen's height in pixels"),
      Field("device.engineVersion", &In<device, &DeviceFacts::engineVersion>, "the engine's version text"),
      SafeAreaEntry(),
      Object("sdk", "what the publisher SDK answers"),
      SdkInitEntry(),
      Field("sdk.initDelayFrames", &In<&DeviceSettings::sdk, &SdkScript::initDelayFrames>,
            "looper turns between the SDK's start and its answer"),
      Field("sdk.initFromWorker", &In<&DeviceSettings::sdk, &SdkScript::initFromWorker>,
            "the start's answer comes from a pool thread"),
      Field("sdk.failSetGameObject", &In<&DeviceSettings::sdk, &SdkScript::failSetGameObject>,
            "the SDK's start raises on the Android side"),
      SdkCallsEntry("answers", true,
                    "what the SDK's calls return (value: a text, an integer, a number or a boolean); others "
                    "return 0, false or an empty text"),
      SdkCallsEntry("failing", false, "SDK calls that raise on the Android side"),
      Field("splashFrames", &At<&DeviceSettings::splashFrames>, "frames the engine's splash screen lasts"),
      Field("builtinResources", &At<&DeviceSettings::builtinResources>,
            "the built-in resources file; empty: none"),
      Object("launcher", "the launcher component's fields"),
      LauncherSwitch(launcher, "IsEnableLog", &LauncherLoader::IsEnableLog, "the engine's log console is on"),
      LauncherLogType(launcher),
      LauncherSwitch(launcher, "IsUseSDK", &LauncherLoader::IsUseSDK, "start and use the publisher SDK"),
      LauncherSwitch(launcher, "IsUseAssetBundle", &LauncherLoader::IsUseAssetBundle,
                     "content from asset bundles, else from the resources folder"),
      LauncherSwitch(launcher, "IsUseHotUpdate", &LauncherLoader::IsUseHotUpdate,
                     "the version check and the file update before loading"),
      LauncherSwitch(launcher, "IsDropSend", &LauncherLoader::IsDropSend, "start value 1 handed to the game"),
      LauncherSwitch(launcher, "IsDropRecv", &LauncherLoader::IsDropRecv, "start value 2 handed to the game"),
      LauncherSwitch(launcher, "IsUseGMRechange", &LauncherLoader::IsUseGMRechange,
                     "start value 3 handed to the game"),
      LauncherSwitch(launcher, "IsCloseGuide", &LauncherLoader::IsCloseGuide, "start value 4 handed to the game"),
      LauncherSwitch(launcher, "IsUseIMSDK", &LauncherLoader::IsUseIMSDK, "start value 5 handed to the game"),
      LauncherSwitch(launcher, "IsShowFPS", &LauncherLoader::IsShowFPS, "start value 6 handed to the game"),
      LauncherSwitch(launcher, "IsTuoGuanLogin", &LauncherLoader::IsTuoGuanLogin,
                     "start value 8 handed to the game"),
      LauncherGuideInfo(),
      LauncherSwitch(launcher, "IsSaveGuideRequest", &LauncherLoader::IsSaveGuideRequest,
                     "start value 12 handed to the game (in the editor; elsewhere false)"),
      Field("trustedCertificates", &At<&DeviceSettings::trustedCertificates>,
            "a PEM file whose certificates every TLS session trusts beside the system's roots; empty: none"),
      Field("audioOutput", &At<&DeviceSettings::audioOutput>,
            "a WAV file the audio mix is written to (float32, stereo, 48 kHz); empty: the mix is only rendered"),
  };
}

const std::vector<Entry>& Entries() {
  // Built on the first call and kept until the program ends, so the pointers Find returns stay
  // valid. The list must not change after that.
  static const std::vector<Entry> entries = MakeEntries();
  return entries;
}

// Compares the full dotted key and returns the first match, so a second entry with the same key
// would never be used.
const Entry* Find(const std::string& key) {
  for (const Entry& entry : Entries())
    if (entry.doc.key == key) return &entry;
  return nullptr;
}

// The members of `object`, whose keys start with `prefix`; stops at the first fault.
void ReadObject(const Json& object, const std::string& prefix, DeviceSettings& into, Check& check) {
  // The check is shared by all levels, so a fault inside a nested object also ends the loops
  // around it. Warnings collected up to then are kept.
  for (auto member = object.begin(); member != object.end() && check.error.empty(); ++member) {
    const std::string key = prefix + member.key();
    // A dot inside a member's own name is not a path. A top-level "device.screenWidth" would
    // otherwise match the table's key; it is reported as unknown, and only {"device":
    // {"screenWidth": 1080}} sets the value.
    const Entry* entry = member.key().find('.') == std::string::npos ? Find(key) : nullptr;
    // The missing entry must be ruled out first, since the other branches use it. A reader's
    // result can be dropped because a refusal is already recorded in the check. An entry without a
    // reader must hold an object, whose members are read with its key and a dot in front.
    if (entry == nullptr) check.Unknown(key);
    else if (entry->read) entry->read(member.value(), into, check);
    else if (!member.value().is_object()) check.Wrong(key, "an object", member.value());
    else ReadObject(member.value(), key + ".", into, check);
  }
}

// Where the token that stopped the reading at `offset` begins: a text's opening quote, a word's or a number's
// first character; the parser stops at the token's end.
std::size_t TokenStart(std::string_view text, std::size_t offset) {
  // At the end of the text there is no character to look at and no token to go back over.
  if (offset >= text.size()) return offset;
  // Signs and dots count as part of a word so that -1.5e+3 is one token. The cast is needed
  // because isalnum is undefined for negative char values.
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; };
  if (text[offset] == '"') {
    // The index is tested before it is lowered, so the unsigned counter visits offset - 1 down to
    // 0 and ends without wrapping round.
    for (std::size_t i = offset; i-- > 0;) {
      if (text[i] != '"') continue;
      // A quote after an odd number of backslashes is escaped and belongs to the text. After an
      // even number, as in \\", the backslashes escape each other and the quote is the real start.
      std::size_t backslashes = 0;
      while (backslashes < i && text[i - 1 - backslashes] == '\\') ++backslashes;
      if (backslashes % 2 == 0) return i;
    }
    // No opening quote comes before this one, so the quote itself is where the token begins.
    return offset;
  }
  // From the 2 in " 12" this goes back to the 1. When the reading stopped on another character,
  // such as a brace, the start stays at the offset.
  std::size_t start = offset;
  while (word(text[offset]) && start > 0 && word(text[start - 1])) --start;
  return start;
}

// Where the reading stopped, counted in lines and characters from 1.
std::string Position(std::string_view text, std::size_t offset) {
  int line = 1;
  int column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;  // a UTF-8 continuation byte is part of the character before it
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

const std::vector<DeviceSettingKey>& DeviceSettingsFile::Keys() {
  // Copied once from the entries, without their readers, and then shared by every caller.
  static const std::vector<DeviceSettingKey> keys = [] {
    std::vector<DeviceSettingKey> all;
    for (const Entry& entry : Entries()) all.push_back(entry.doc);
    return all;
  }();
  return keys;
}

DeviceSettingsFile::Result DeviceSettingsFile::Read(const std::string& path) {
  auto failed = [&path](const std::string& reason) {
    Result result;
    result.error = "device settings " + path + ": " + reason;
    return result;
  };
  // O_CLOEXEC keeps the descriptor from being passed on to a program started while the file is
  // open.
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    // errno is looked at directly after the failed open, before another call can change it.
    if (errno == ENOENT) return failed("no such file");
    return failed("cannot be opened (" + std::generic_category().message(errno) + ")");
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(file, buffer, sizeof buffer);
    // A signal arrived before any data did; nothing is lost and the read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // Saved first because close may itself change errno. A directory ends up here too: it can be
      // opened for reading, but read fails on it.
      const int error = errno;
      ::close(file);
      return failed("cannot be read (" + std::generic_category().message(error) + ")");
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    // Tested after each piece instead of asking for the size beforehand, which also bounds a
    // source without a fixed size, such as a pipe. At most one buffer beyond the limit is held,
    // and a file of exactly kMaxBytes passes.
    if (text.size() > kMaxBytes) {
      ::close(file);
      // Shifting right by 20 bits divides by 1048576, which turns bytes into whole MiB.
      return failed("larger than " + std::to_string(kMaxBytes >> 20) + " MiB");
    }
  }
  ::close(file);
  return Parse(path, text);
}

DeviceSettingsFile::Result DeviceSettingsFile::Parse(const std::string& path, std::string_view text) {
  Result result;
  Json settings;
  try {
    settings = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& error) {
    // The parser counts bytes from 1, so byte 5 is offset 4. A count of 0 must not be lowered, as
    // the unsigned value would wrap to a huge offset.
    const std::size_t offset = error.byte > 0 ? error.byte - 1 : 0;
    // An offset at or past the end means the text stopped too soon, as with a missing closing
    // brace. An empty text always counts as such.
    result.error = "device settings " + path + ": not JSON " +
                   (offset >= text.size() ? "(it ends early) at " : "at ") + Position(text, TokenStart(text, offset));
    return result;
  }
  // Valid JSON can also be a list or a single value, which has no keys to read.
  if (!settings.is_object()) {
    result.error = "device settings " + path + ": must be a JSON object, not " + Shown(settings);
    return result;
  }
  // Starts with every default, and the file then replaces only the values it names.
  DeviceSettings read;
  Check check;
  ReadObject(settings, "", read, check);
  // Copied before the error is looked at, so a refused file still reports the unknown keys met
  // ahead of its fault.
  for (const std::string& warning : check.warnings) result.warnings.push_back("device settings " + path + ": " + warning);
  if (!check.error.empty()) {
    result.error = "device settings " + path + ": " + check.error;
    return result;
  }
  if (read.application.streamingAssetsPath.empty() && !read.package.packageResourcePath.empty())
    read.application.streamingAssetsPath = "jar:file://" + read.package.packageResourcePath + "!/assets";
  // The only place the settings are set, so a result without them always means a fault, with its
  // reason in `error`.
  result.settings = std::move(read);
  return result;
}

std::string DeviceSettingsFile::MarkdownTable() {
  std::string table = "| key | type | default | meaning |\n|---|---|---|---|\n";
  // The texts go in unescaped, so a bar or a line break in a key's type, default or meaning would
  // break its table row.
  for (const DeviceSettingKey& key : Keys())
    table += "| `" + key.key + "` | " + key.type + " | " + key.defaultValue + " | " + key.meaning + " |\n";
  return table;
}
