// Values fixed when the client is built: the publisher ids used without the SDK, the edition operator ids, the debug marker.
#pragma once

#include <array>
#include <string_view>

// Operator ids are the SDK's "opid" texts; the launcher compares them ordinally.
struct LauncherBuildSettings {
  // Publisher ids set when the SDK is not used.
  static constexpr std::string_view DefaultGameId = "10001";
  static constexpr std::string_view DefaultOpId = "1001";
  static constexpr std::string_view DefaultOpGameId = "100101";
  // Operator game id of the build sent to store review.
  static constexpr std::string_view ReviewOpGameId = "100199";

  // Editions by operator id.
  static constexpr std::array<std::string_view, 3> TaiWanOpIds = {"1101", "1102", "1103"};
  static constexpr std::array<std::string_view, 5> KoreaOpIds = {"1201", "1202", "1203", "1204", "1205"};
  static constexpr std::array<std::string_view, 3> JapanOpIds = {"1301", "1302", "1303"};
  static constexpr std::array<std::string_view, 2> ArabicOpIds = {"1401", "1402"};
  // The Japanese operator with its own news site (one of JapanOpIds).
  static constexpr std::string_view ZQVOpId = "1303";
  // The test edition, which also writes the log file.
  static constexpr std::string_view YongCeOpId = "1901";
  // The Korean operator whose loading screen carries its own mark (one of KoreaOpIds).
  static constexpr std::string_view MarkedOpId = "1203";

  // The login overlay's service pages without the SDK: the ZQV edition's news site, the publisher's
  // support site (its form takes the game id).
  static constexpr std::string_view ZQVNewsSite = "https://news.zqv.example";
  static constexpr std::string_view SupportSite = "https://support.example";
  // A file of this name in the persistent data folder forces the full log level.
  static constexpr std::string_view DebugMarkerFileName = "5f0c3e8a9b7d41e2a6c4f81d3b9e0a72";
};
