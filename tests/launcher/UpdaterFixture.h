// Test fixture of the updater: nginx on loopback serving each test's configuration and content servers, a fresh updater per test, and its results, reports and served requests.
#pragma once

#include "launcher/LauncherAlert.h"
#include "launcher/LauncherUpdater2.h"
#include "net/HTTPConnections.h"
#include "package/ResourceDownloader.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/Md5.h"
#include "tests/launcher/LauncherFixture.h"
#include "tests/platform/runtime/NginxProcess.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace LauncherTest {

using nlohmann::json;
using Strings = std::vector<std::string>;
using TestSupport::NginxProcess;
using TestSupport::TempFolder;

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

inline std::string Line(const std::string& path, const std::string& content) {
  return path + "|" + Runtime::Md5::HexOf(content) + "|" + std::to_string(content.size());
}

// The package's own file-list line of a path.
inline std::string PackagedLine(const std::string& path) {
  for (const auto& record : LauncherTest::Content().packageList)
    if (record.path == path) return record.Line();
  ADD_FAILURE() << "not in the package's file list: " << path;
  return {};
}

inline std::string Joined(const Strings& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// One nginx for the program: static files under www/, every request logged as "<uri> <status>"; /stall/ accepts
// and never answers within a test; /rate/ serves www/ at 50 KB/s.
struct Servers {
  TempFolder folder{"updater"};
  std::unique_ptr<NginxProcess> nginx;

  static Servers& Get() {
    static Servers servers;
    return servers;
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(nginx->Port(0)); }
  std::string Log() const { return nginx->Folder() + "/access.log"; }

 private:
  Servers() {
    if (folder.Path().empty()) return;
    nginx = std::make_unique<NginxProcess>(
        1,
        [](const std::vector<int>& ports, const std::string& root) {
          return "  log_format order '$uri $status';\n  server {\n    listen 127.0.0.1:" + std::to_string(ports[0]) +
                 ";\n    root " + root + "/www;\n    access_log " + root + "/access.log order;\n" +
                 "    location /stall/ { echo_sleep 120; echo late; }\n"
                 "    location /rate/ { alias " + root + "/www/; limit_rate 50k; }\n  }\n";
        },
        folder.Path() + "/nginx");
  }
};

class UpdaterFixture : public LauncherFixture {
 protected:
  void SetUp() override {
    LauncherFixture::SetUp();
    ASSERT_TRUE(Servers::Get().nginx && Servers::Get().nginx->Running())
        << (Servers::Get().nginx ? Servers::Get().nginx->ErrorLog() : "no folder");
    Core::ThreadHelper::Init();
    Runtime::Environment::SetProcessorCount(4);
    Core::HTTPConnections::ResetForTests();
    Engine::Application::SetIdentifier("com.example.game");
    UI::UIObjectFactory::SetPackageItemExtension(LauncherAlert::URL, [] { return std::make_shared<LauncherAlert>(); });
    HotfixTip::Inst().IsUseAssetBundle = true;
    LauncherUpdater2::OpenURL = [this](const std::string& url) { opened.push_back(url); };
    static int counter = 0;
    prefix = "/t" + std::to_string(++counter);
  }
  void TearDown() override {
    if (Engine::SceneObject* object = Engine::SceneObject::Find("Updater")) Engine::SceneObject::DestroyNow(object);
    Core::HTTPConnections::FreeAllConnections();
    for (int i = 0; i < 3; ++i) Pump();
    Runtime::ThreadPool::WaitForIdle();
    for (int i = 0; i < 2; ++i) Pump();
    LauncherFixture::TearDown();
  }

  // One frame of the program: the engine frame, the looper, timers and the main-thread queue.
  static void Pump(double seconds = 1.0 / 30) {
    Engine::FrameDriver::Step(seconds);
    Android::AndroidLooper::RunOnce();
    Core::TimerManager::Update();
    Core::ThreadHelper::Update();
  }
  // Pumps until `done` holds, waiting for real socket I/O between frames; gives up after `limit` seconds of
  // real time.
  static bool PumpUntil(const std::function<bool()>& done, double secondsPerFrame = 1.0 / 30, double limit = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    for (;;) {
      Pump(secondsPerFrame);
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(500));  // bounded poll for socket I/O
    }
  }
  // As PumpUntil, but the clock moves `secondsPerFrame` only in frames without a download in flight (the
  // others move it a millisecond): pauses between tries pass quickly, while a request never looks stalled
  // because the test clock outran the real one.
  bool PumpIdleUntil(const std::function<bool()>& done, double secondsPerFrame = 1, double limit = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    for (;;) {
      const bool idle = !handle || handle->slots.InFlight() == 0;
      Pump(idle ? secondsPerFrame : 0.001);
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(500));  // bounded poll for socket I/O
    }
  }

  // This test's folders on the server.
  std::string Domain() const { return Servers::Get().Base() + prefix + "/cfg"; }
  std::string Cdn(const std::string& name = "cdn") const { return Servers::Get().Base() + prefix + "/" + name; }
  std::filesystem::path Www(const std::string& path) const { return Servers::Get().nginx->Www() + prefix + "/" + path; }
  void ServeConfig(const json& content, const std::string& folder = "cfg") const {
    WriteFile(Www(folder + "/100101/1001"), json{{"content", content.dump()}}.dump());
  }
  void ServeFile(const std::string& path, const std::string& content) const { WriteFile(Www("cdn/" + path), content); }
  void ServeList(const Strings& lines) const { WriteFile(Www("cdn/list.settings"), Joined(lines)); }
  // A configuration reply for an up-to-date application with `servers` as the content servers of 1.2.0.
  json Config(const json& servers) const {
    return {{"whiteList", "wl"}, {"qaUrl", "qa"}, {"webSocketUrl", " ws://game:1 "}, {"udpSocket", "\tudp:2\n"},
            {"version", "1.0.0"}, {"arraignmentVersion", ""}, {"arraignmentOpGameId", ""},
            {"cdnArray2", {{"1.2.0", servers}}}};
  }
  json Config() const { return Config(json::array({Cdn()})); }

  LauncherUpdater2* Start(const Strings& domains) {
    // A destroyed updater disposes the tips, content mode included.
    HotfixTip::Inst().IsUseAssetBundle = true;
    auto object = Engine::SceneObject::Create("Updater");
    LauncherUpdater2* updater = object->AddComponent<LauncherUpdater2>();
    handle = Engine::Handle<LauncherUpdater2>(updater);
    updater->OnUpdateCompleted = Core::CallBack0([this, updater] {
      ++completions;
      whiteList = updater->WhiteList;
      webSocket = updater->WebSocketAddress;
      compatible = updater->IsCompatibleVersion;
    });
    updater->OnProgress = Core::CallBack<float, std::string>([this](float percent, std::string text) {
      progress.emplace_back(percent, text);
    });
    updater->Run(domains, "100101", "1001");
    return updater;
  }
  LauncherUpdater2* Start() { return Start({Domain()}); }
  // Completed and destroyed.
  bool Done() const { return completions > 0 && !handle; }

  LauncherAlert* Shown() const {
    auto& root = UI::GRoot::inst();
    return root.NumChildren() == 0 ? nullptr : root.GetChildAt(root.NumChildren() - 1)->As<LauncherAlert>();
  }
  int CountReports(const std::string& name) const {
    const Strings all = Reports();
    return static_cast<int>(std::count(all.begin(), all.end(), name));
  }
  Strings ReportsFrom(const std::string& first) const {
    Strings all = Reports();
    auto from = std::find(all.begin(), all.end(), first);
    return Strings(from, all.end());
  }
  std::filesystem::path GameRes(const std::string& path = "") const { return persistent / "GameRes" / path; }
  std::string CacheName() const { return "list.settings." + Runtime::Md5::HexOf(Cdn()); }
  // Requests of `uri` answered with `status`.
  int ServedWith(const std::string& uri, int status) const {
    std::istringstream in(ReadFile(Servers::Get().Log()));
    int count = 0;
    for (std::string line; std::getline(in, line);) count += line == uri + " " + std::to_string(status) ? 1 : 0;
    return count;
  }
  int ServedCount(const std::string& uri) const {
    std::istringstream in(ReadFile(Servers::Get().Log()));
    int count = 0;
    for (std::string line; std::getline(in, line);) count += line.rfind(uri + " ", 0) == 0 ? 1 : 0;
    return count;
  }
  // The count once it has reached `expected` (bounded wait): nginx writes a log line after the last byte
  // left, so the client can be done with a response a moment before it is logged.
  int ServedCount(const std::string& uri, int expected) {
    PumpUntil([&] { return ServedCount(uri) >= expected; }, 1.0 / 30, 5);
    return ServedCount(uri);
  }

  std::string prefix;                                   // this test's folder on the server
  Engine::Handle<LauncherUpdater2> handle;              // the updater of Start
  int completions = 0;                                  // OnUpdateCompleted calls
  std::optional<std::string> whiteList, webSocket;      // read inside OnUpdateCompleted
  bool compatible = false;                              // read inside OnUpdateCompleted
  std::vector<std::pair<float, std::string>> progress;  // OnProgress calls
  Strings opened;                                       // addresses given to the browser
};

}  // namespace LauncherTest
