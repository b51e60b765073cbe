// Small operations around the SDK and the activity: publisher ids, emulator score, MD5, escaping, permissions.
#pragma once

#include <string>
#include <vector>

namespace Runtime {
class Stream;
}

namespace SDKModule {

// Static; main thread. SDK calls go through SDKManager's gate, so before the SDK has started they
// give the empty text and the id caches stay empty (the next call asks again). Activity calls go to
// the current activity of the engine's player class; every handle they take is released, also on
// failure, and Android-side failures reach the caller as Android::JavaException.
class SDKTools {
 public:
  static inline std::string gameId;          // empty until known; the publisher's game id
  static inline std::string opId;            // empty until known; the operator id
  static inline std::string opGameId;        // empty until known; the operator game id
  static inline std::string reviewOpGameId;  // empty until set; the store-review build's operator game id

  // When the cache is empty, ask the SDK ("config"/"getValue" key "qn_game_id"; "morvish"/"getValue"
  // key "opid" / "opgameid"); return the cache.
  static std::string GetGameId();
  static std::string GetOpId();
  static std::string GetOpGameId();
  static void SetGameId(const std::string& value);
  static void SetOPId(const std::string& value);
  static void SetOPGameId(const std::string& value);
  static void SetReviewOPGameId(const std::string& value);
  // False when reviewOpGameId is empty; else whether it equals opGameId.
  static bool IsReviewOpGameId();

  // 1 (emulator) in the editor, on an x86 processor, without an accelerometer or a gyroscope, or with
  // a processor whose description lacks "ARM" (any case); else 0.
  static int IsEmulatorDevice();
  // The native library's x86 probe: 1 on an x86 processor.
  static int native_IsX86Arch();

  // MD5 of the UTF-8 bytes, as 32 lower-case hexadecimal digits.
  static std::string CalcMD5Hash(const std::string& value);
  // MD5 of the stream's bytes from its position to its end; closes the stream when isCloseStream (also
  // when reading fails). A read failure is logged and gives the empty text.
  static std::string CalcMD5Hash(Runtime::Stream& inputStream, bool isCloseStream);

  // The engine's URL escaping with the two digits after each "%" in upper case.
  static std::string ToUpperEscapeURL(const std::string& value);
  // ToUpperEscapeURL, then ( ) * - . _ ~ as %28 %29 %2A %2D %2E %5F %7E.
  static std::string ToUpperEscapeURLJS(const std::string& value);

  // SDK call "tools"/"copyToClipboard" with "value" = copyText.
  static void CopyTextToClipBoard(const std::string& copyText);
  // The activity's "checkPermission" with the permissions as a String[].
  static void CheckAndroidPermissionRequest(const std::vector<std::string>& permissions);
  // CheckAndroidPermissionRequest of "android.permission.READ_EXTERNAL_STORAGE".
  static void CheckGoogleOBBPermissionRequest();
  static bool HasAndroidPermission(const std::string& permission);
  static void OpenApplication(const std::string& appName);
  // The version code of the activity's own package, as decimal text.
  static std::string GetBuildVersion();
  // The activity's "exit".
  static void Quit();

  // Tests: empties the four id caches.
  static void ResetForTests();
};

}  // namespace SDKModule
