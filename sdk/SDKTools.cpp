// SDK utilities: id caches, emulator score, digests, escaping and the activity's own methods.
#include "sdk/SDKTools.h"

#include "platform/android/ClassHandle.h"
#include "platform/android/DeviceFacts.h"
#include "platform/android/JavaArray.h"
#include "platform/android/NativeLibrary.h"
#include "platform/android/ObjectHandle.h"
#include "platform/android/PlayerActivity.h"
#include "platform/engine/Application.h"
#include "platform/engine/LogConsole.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/Md5.h"
#include "platform/runtime/Stream.h"
#include "platform/runtime/TextUtil.h"
#include "sdk/SDKManager.h"
#include "sdk/UrlEscaper.h"
#include "sdk/VantrelModules.h"

#include <cstdint>
#include <utility>

namespace SDKModule {
namespace {

using VantrelV4::FuncParams;

std::string AskValue(const char* moduleName, const char* key) {
  FuncParams params = FuncParams::object();
  params["key"] = key;
  return SDKManager::InvokeString(moduleName, "getValue", params);
}

// The engine player's current activity; the handles close when the call returns or fails.
template <class R, class... A>
R CallActivity(const std::string& method, const A&... args) {
  Android::ClassHandle player(Android::PlayerActivity::PlayerClassName);
  auto activity = player.GetStatic<Android::ObjectHandle>("currentActivity");
  return activity.Call<R>(method, args...);
}

void Replace(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::string SDKTools::GetGameId() {
  if (gameId.empty())
    gameId = AskValue(VantrelV4::VantrelConfig::MODULE_NAME, VantrelV4::VantrelConfig::KEY_QN_GAME_ID);
  return gameId;
}

std::string SDKTools::GetOpId() {
  if (opId.empty()) opId = AskValue(VantrelV4::VantrelForQN::MODULE_NAME, VantrelV4::VantrelForQN::KEY_OPID);
  return opId;
}

std::string SDKTools::GetOpGameId() {
  if (opGameId.empty())
    opGameId = AskValue(VantrelV4::VantrelForQN::MODULE_NAME, VantrelV4::VantrelForQN::KEY_OPGAMEID);
  return opGameId;
}

void SDKTools::SetGameId(const std::string& value) { gameId = value; }
void SDKTools::SetOPId(const std::string& value) { opId = value; }
void SDKTools::SetOPGameId(const std::string& value) { opGameId = value; }
void SDKTools::SetReviewOPGameId(const std::string& value) { reviewOpGameId = value; }

bool SDKTools::IsReviewOpGameId() { return !reviewOpGameId.empty() && reviewOpGameId == opGameId; }

void SDKTools::ResetForTests() {
  gameId.clear();
  opId.clear();
  opGameId.clear();
  reviewOpGameId.clear();
}

int SDKTools::IsEmulatorDevice() {
  if (Engine::Application::IsEditor()) return 1;
  if (native_IsX86Arch() == 1) return 1;
  const Android::DeviceFacts& device = Android::DeviceFacts::Current();
  if (!device.supportsAccelerometer || !device.supportsGyroscope) return 1;
  return Runtime::Text::ContainsIgnoreCase(device.processorType, "ARM") ? 0 : 1;
}

int SDKTools::native_IsX86Arch() { return Android::NativeLibrary::native_IsX86Arch(); }

std::string SDKTools::CalcMD5Hash(const std::string& value) { return Runtime::Md5::HexOf(value); }

std::string SDKTools::CalcMD5Hash(Runtime::Stream& inputStream, bool isCloseStream) {
  std::string digest;
  try {
    digest = Runtime::Md5::HexOf(inputStream);
  } catch (...) {
    Engine::LogConsole::LogError("CalcMD5Hash: " + Runtime::CurrentExceptionText());
  }
  if (isCloseStream) inputStream.Close();
  return digest;
}

std::string SDKTools::ToUpperEscapeURL(const std::string& value) {
  std::string text = UrlEscaper::EscapeURL(value);
  for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1))
    for (std::size_t i = at + 1; i < text.size() && i <= at + 2; ++i)
      text[i] = Runtime::Text::ToUpperAscii(text[i]);
  return text;
}

std::string SDKTools::ToUpperEscapeURLJS(const std::string& value) {
  std::string text = ToUpperEscapeURL(value);
  Replace(text, "(", "%28");
  Replace(text, ")", "%29");
  Replace(text, "*", "%2A");
  Replace(text, "-", "%2D");
  Replace(text, ".", "%2E");
  Replace(text, "_", "%5F");
  Replace(text, "~", "%7E");
  return text;
}

void SDKTools::CopyTextToClipBoard(const std::string& copyText) {
  FuncParams params = FuncParams::object();
  params[VantrelV4::VantrelTools::KEY_VALUE] = copyText;
  SDKManager::Invoke(VantrelV4::VantrelTools::MODULE_NAME, VantrelV4::VantrelTools::FUNC_COPY_TOCLIPBOARD, params);
}

void SDKTools::CheckAndroidPermissionRequest(const std::vector<std::string>& permissions) {
  CallActivity<void>("checkPermission", Android::JavaArray::FromStrings(permissions));
}

void SDKTools::CheckGoogleOBBPermissionRequest() {
  CheckAndroidPermissionRequest({"android.permission.READ_EXTERNAL_STORAGE"});
}

bool SDKTools::HasAndroidPermission(const std::string& permission) {
  return CallActivity<bool>("hasPermission", permission);
}

void SDKTools::OpenApplication(const std::string& appName) { CallActivity<void>("openApplication", appName); }

std::string SDKTools::GetBuildVersion() {
  Android::ClassHandle player(Android::PlayerActivity::PlayerClassName);
  auto activity = player.GetStatic<Android::ObjectHandle>("currentActivity");
  auto manager = activity.Call<Android::ObjectHandle>("getPackageManager");
  const std::string packageName = activity.Call<std::string>("getPackageName");
  auto info = manager.Call<Android::ObjectHandle>("getPackageInfo", packageName, 0);
  return std::to_string(info.Get<std::int32_t>("versionCode"));
}

void SDKTools::Quit() { CallActivity<void>("exit"); }

}  // namespace SDKModule
