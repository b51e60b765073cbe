// The updater against nginx on loopback: the version check, the file-list diff, checked parallel downloads, stalls and destruction.
#include "launcher/LauncherUpdater2.h"

#include "launcher/LauncherAlert.h"
#include "net/HTTPConnections.h"
#include "package/ResourceDownloader.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/Md5.h"
#include "tests/launcher/LauncherFixture.h"
#include "tests/platform/runtime/NginxProcess.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using LauncherTest::Content;
using LauncherTest::LauncherFixture;
using nlohmann::json;
using Strings = std::vector<std::string>;
using TestSupport::NginxProcess;
using TestSupport::TempFolder;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::string Line(const std::string& path, const std::string& content) {
  return path + "|" + Runtime::Md5::HexOf(content) + "|" + std::to_string(content.size());
}

// The package's own file-list line of a path.
std::string PackagedLine(const std::string& path) {
  for (const auto& record : LauncherTest::Content().packageList)
    if (record.path == path) return record.Line();
  ADD_FAILURE() << "not in the package's file list: " << path;
  return {};
}

std::string Joined(const Strings& lines) {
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

class LauncherUpdater2Test : public LauncherFixture {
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

// ---- version check ----

TEST_F(LauncherUpdater2Test, TheFirstDomainFailsTheSecondAnswersAndNoServersForThisVersionCompletesAtOnce) {
  json content = Config();
  content["cdnArray2"] = {{"1.1.0", {Cdn()}}};
  ServeConfig(content);
  Start({Servers::Get().Base() + prefix + "/missing", Domain()});
  ASSERT_TRUE(PumpUntil([&] { return Done(); }));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(whiteList, "wl");
  EXPECT_EQ(webSocket, "ws://game:1");
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(CountReports("ON_UPDATE_HTTP_1_SUCCESS"), 1);
  EXPECT_EQ(CountReports("ON_UPDATE_HTTP_ERROR"), 0);
  EXPECT_EQ(CountReports("ON_LOAD_CDN_SETTING_FILE"), 0);
}

TEST_F(LauncherUpdater2Test, EveryDomainFailingOffersARetryThatAsksAgain) {
  json content = Config();
  content["cdnArray2"] = json::object();
  Start({Domain(), "not a url"});
  ASSERT_TRUE(PumpUntil([&] { return Shown() != nullptr; }));
  EXPECT_EQ(Shown()->content->Text(), "Config failed");
  EXPECT_EQ(CountReports("ON_UPDATE_HTTP_ERROR"), 1);
  ServeConfig(content);
  Shown()->sureBtn->FireClick();
  ASSERT_TRUE(PumpUntil([&] { return Done(); }));
  EXPECT_EQ(CountReports("ON_PLAYER_SELECT_RETRY_1"), 1);
  EXPECT_EQ(CountReports("ON_RUN_UPDATE"), 2);
}

TEST_F(LauncherUpdater2Test, AReplyAfterTheAcceptedOneIsIgnored) {
  // Both domains require an update; the second reply must not show a second dialog nor change the values.
  json first = Config();
  first["version"] = "9.0";
  first["ex_version"] = "";
  first["forceUpdateArray"] = nullptr;
  json second = first;
  second["whiteList"] = "other";
  ServeConfig(first, "cfg");
  ServeConfig(second, "cfg2");
  LauncherUpdater2* updater = Start({Domain(), Servers::Get().Base() + prefix + "/cfg2"});
  ASSERT_TRUE(PumpUntil([&] { return ServedCount(prefix + "/cfg/100101/1001") + ServedCount(prefix + "/cfg2/100101/1001") == 2; }));
  // The second answer has been sent; give its completion a bounded moment to arrive.
  PumpUntil([] { return false; }, 1.0 / 30, 0.3);
  EXPECT_EQ(UI::GRoot::inst().NumChildren(), 1);
  EXPECT_EQ(CountReports("ON_ALERT_FOUND_NEWVERSION"), 1);
  EXPECT_EQ(CountReports("ON_UPDATE_HTTP_1_SUCCESS"), 1);
  const std::string accepted = updater->WhiteList.value_or("");
  EXPECT_TRUE(accepted == "wl" || accepted == "other") << accepted;
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "WWWReq:"), 1);
}

TEST_F(LauncherUpdater2Test, AnOlderApplicationRunsOnlyWhenExVersionHoldsItsVersionAndTheStoreOpensOnlyOverHttp) {
  struct Case {
    const char* exVersion;
    const char* store;
    bool compatible;
    bool opened;
  };
  Engine::Application::SetVersion("1.2.3");
  for (const Case& c : {Case{"1.2.30", "", true, false}, Case{"", "https://store.example/app", false, true},
                        Case{"1.3.0", "javascript:alert(1)", false, false}, Case{"1.2", "file:///etc/passwd", false, false}}) {
    SCOPED_TRACE(c.exVersion);
    const int exits = activity->ExitCount();
    opened.clear();
    json content = Config();
    content["version"] = "1.3";
    content["ex_version"] = c.exVersion;
    content["forceUpdateArray"] = {{{"name", "com.other"}, {"address", "https://other"}},
                                   {{"name", "com.example.game"}, {"address", c.store}}};
    content["cdnArray2"] = json::object();
    ServeConfig(content);
    completions = 0;
    LauncherUpdater2* updater = Start();
    if (c.compatible) {
      ASSERT_TRUE(PumpUntil([&] { return Done(); }));
      EXPECT_TRUE(compatible);
      continue;
    }
    ASSERT_TRUE(PumpUntil([&] { return Shown() != nullptr; }));
    EXPECT_EQ(Shown()->content->Text(), "New version");
    EXPECT_EQ(updater->AppStoreURL, c.store);
    EXPECT_FALSE(updater->IsCompatibleVersion);
    Shown()->sureBtn->FireClick();
    EXPECT_EQ(opened, c.opened ? Strings{c.store} : Strings{});
    EXPECT_EQ(activity->ExitCount(), exits + 1);
    EXPECT_TRUE(CrashReport::CrashReportClient::CurrentSetup().closed);
    EXPECT_EQ(completions, 0);
    Engine::SceneObject::DestroyNow(Engine::SceneObject::Find("Updater"));
  }
  EXPECT_EQ(CountReports("ON_PLAYER_SELECT_UPDATE_NEWVERSION"), 3);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "the store address is not an http or https address"), 2);
}

TEST_F(LauncherUpdater2Test, ReviewBuildListsAreSplitAtCommasWithoutTrimmingTheirEntries) {
  struct Case {
    const char* versions;
    const char* ids;
    const char* opGameId;  // afterwards
  };
  for (const Case& c : {Case{"1.0, 1.2.0", "a,b", "100101"}, Case{" 1.2.0,1.0 ", "r1,r2", "r1"},
                        Case{"1.0,1.2.0", "a,b", "b"}, Case{"1.0,1.2.0", "a", "100101"}}) {
    SCOPED_TRACE(c.versions);
    SDKModule::SDKTools::opGameId = "100101";
    json content = Config();
    content["arraignmentVersion"] = c.versions;
    content["arraignmentOpGameId"] = c.ids;
    content["redirectUrl"] = " wss://review ";
    content["cdnArray2"] = json::object();
    ServeConfig(content);
    completions = 0;
    Start();
    ASSERT_TRUE(PumpUntil([&] { return Done(); }));
    EXPECT_EQ(SDKModule::SDKTools::opGameId, c.opGameId);
    EXPECT_EQ(webSocket, std::string(c.opGameId) == "100101" ? "ws://game:1" : "wss://review");
  }
}

// ---- file list and downloads ----

TEST_F(LauncherUpdater2Test, DownloadsNewFilesLargestFirstRecordsThemAndSetsTheRestAside) {
  const std::string big(300000, 'b');
  ServeFile("ui/big.bytes", big);
  ServeFile("ui/small.bytes", "small");
  ServeFile("a b/sp ace.bytes", "spaced");
  ServeFile("audio/soundbanks/english/e.bnk", "en");
  const std::string packaged = PackagedLine("uiviews/duqu_qidong.bytes");  // equal to the package's line, in the package
  const std::string onDemand = PackagedLine("ui/ondemand.bytes");           // equal to the package's line, stored nowhere
  const std::string earlier = Line("ui/earlier.bytes", "earlier");          // a record's line, its file still there
  WriteFile(GameRes("list.settings"), earlier + "\n");
  WriteFile(GameRes("ui/earlier.bytes"), "earlier");
  const std::string korean = Line("audio/soundbanks/korean/k.bnk", "ko");
  const Strings list = {Line("ui/small.bytes", "small"), packaged, Line("ui/big.bytes", big), korean, onDemand, earlier,
                        Line("a b/sp ace.bytes", "spaced"), Line("audio/soundbanks/english/e.bnk", "en")};
  ServeList(list);
  ServeConfig(Config(json::array({Cdn(), Cdn()})));
  Start();
  ASSERT_TRUE(PumpUntil([&] { return Done(); }, 0.2));

  EXPECT_EQ(ReadFile(GameRes("ui/big.bytes")), big);
  EXPECT_EQ(ReadFile(GameRes("ui/small.bytes")), "small");
  EXPECT_EQ(ReadFile(GameRes("a b/sp ace.bytes")), "spaced");
  EXPECT_EQ(ReadFile(GameRes("audio/soundbanks/english/e.bnk")), "en");
  EXPECT_FALSE(std::filesystem::exists(GameRes("audio/soundbanks/korean/k.bnk")));
  EXPECT_FALSE(std::filesystem::exists(GameRes("ui/big.bytes.part")));
  // The record: the earlier line, then one line per completed download.
  std::istringstream record(ReadFile(GameRes("list.settings")));
  Strings recorded;
  for (std::string line; std::getline(record, line);) recorded.push_back(line);
  ASSERT_EQ(recorded.size(), 5u);
  EXPECT_EQ(recorded[0], earlier);
  std::sort(recorded.begin() + 1, recorded.end());
  EXPECT_EQ(Strings(recorded.begin() + 1, recorded.end()),
            (Strings{Line("a b/sp ace.bytes", "spaced"), Line("audio/soundbanks/english/e.bnk", "en"),
                     Line("ui/big.bytes", big), Line("ui/small.bytes", "small")}));
  EXPECT_EQ(Core::ResourceDownloader::Waiting, Strings{"ui/ondemand.bytes"});
  EXPECT_EQ(Core::ResourceDownloader::UrlAddress, (Strings{Cdn(), Cdn()}));
  EXPECT_EQ(ReadFile(GameRes("VoicePackage.settings")), Cdn() + "|" + Cdn() + "\n" + korean + "\n");
  EXPECT_EQ(ReadFile(GameRes(CacheName())), "\xEF\xBB\xBF" + Joined(list));
  EXPECT_EQ(ServedCount(prefix + "/cdn/ui/ondemand.bytes"), 0);
  EXPECT_EQ(ServedCount(prefix + "/cdn/uiviews/duqu_qidong.bytes"), 0);

  EXPECT_EQ(ReportsFrom("ON_LOAD_CDN_SETTING_FILE"),
            (Strings{"ON_LOAD_CDN_SETTING_FILE", "ON_LOAD_CDN_SETTING_FILE_SUCCESS", "ON_AUTO_SELECT_DOWNLOAD",
                     "ON_UPDATE_DOWNLOAD_0", "ON_UPDATE_DOWNLOAD_10", "ON_UPDATE_DOWNLOAD_20", "ON_UPDATE_DOWNLOAD_30",
                     "ON_UPDATE_DOWNLOAD_40", "ON_UPDATE_DOWNLOAD_50", "ON_UPDATE_DOWNLOAD_60", "ON_UPDATE_DOWNLOAD_70",
                     "ON_UPDATE_DOWNLOAD_80", "ON_UPDATE_DOWNLOAD_90", "ON_UPDATE_DOWNLOAD_100", "ON_UPDATE_FINISH"}));
  const Strings submitted = reporter->Submitted();
  for (const auto& text : submitted) {
    const bool key = text.rfind("ON_LOAD_CDN_SETTING_FILE&", 0) == 0 || text.rfind("ON_LOAD_CDN_SETTING_FILE_SUCCESS&", 0) == 0;
    const bool notKey = text.rfind("ON_UPDATE_DOWNLOAD_", 0) == 0 || text.rfind("ON_AUTO_SELECT", 0) == 0;
    if (key) {
      EXPECT_NE(text.find("&is_key_loading_step=1"), std::string::npos) << text;
    }
    if (notKey) {
      EXPECT_NE(text.find("&is_key_loading_step=0"), std::string::npos) << text;
    }
  }
  ASSERT_FALSE(progress.empty());
  for (const auto& [percent, text] : progress) {
    EXPECT_GE(percent, 0);
    EXPECT_LE(percent, 100);
    EXPECT_NE(text.find("KB ("), std::string::npos) << text;
  }
}

TEST_F(LauncherUpdater2Test, AFailedListIsRetriedOnTheNextBaseUrlAndAFailedFileMovesToTheNextBaseUrl) {
  ServeFile("f.bin", "content");
  ServeList({Line("f.bin", "content")});
  // The first base URL has nothing: its list fails, and later the file's first try fails there too.
  ServeConfig(Config(json::array({Cdn("bad"), Cdn()})));
  Start();
  ASSERT_TRUE(PumpUntil([&] { return Shown() != nullptr; }));
  EXPECT_EQ(Shown()->content->Text(), "List failed");
  EXPECT_EQ(CountReports("ON_LOAD_CDN_SETTING_FILE_ERROR"), 1);
  Shown()->sureBtn->FireClick();
  ASSERT_TRUE(PumpUntil([&] { return Done(); }));
  EXPECT_EQ(CountReports("ON_PLAYER_SELECT_RETRY_2"), 1);
  EXPECT_EQ(ServedCount(prefix + "/bad/list.settings", 1), 1);
  EXPECT_EQ(ServedCount(prefix + "/cdn/list.settings", 1), 1);
  EXPECT_EQ(ServedCount(prefix + "/bad/f.bin", 1), 1);
  EXPECT_EQ(ReadFile(GameRes("f.bin")), "content");
}

TEST_F(LauncherUpdater2Test, AChangedLineIsDownloadedAgainAndAnUnchangedListCompletesInTheFirstFrame) {
  ServeFile("ui/a.bytes", "version one");
  ServeFile("ui/b.bytes", "stays");
  ServeList({Line("ui/a.bytes", "version one"), Line("ui/b.bytes", "stays")});
  ServeConfig(Config());
  Start();
  ASSERT_TRUE(PumpUntil([&] { return Done(); }));

  // A new list on the server; the cached list of this base URL is dropped as a new base URL would be.
  std::filesystem::remove(GameRes(CacheName()));
  ServeFile("ui/a.bytes", "version two!");
  ServeList({Line("ui/a.bytes", "version two!"), Line("ui/b.bytes", "stays")});
  completions = 0;
  Start();
  ASSERT_TRUE(PumpUntil([&] { return Done(); }));
  EXPECT_EQ(ReadFile(GameRes("ui/a.bytes")), "version two!");
  EXPECT_EQ(ServedCount(prefix + "/cdn/ui/b.bytes", 1), 1);
  const std::string record = ReadFile(GameRes("list.settings"));
  EXPECT_NE(record.find(Line("ui/a.bytes", "version one") + "\n"), std::string::npos);
  EXPECT_NE(record.find(Line("ui/a.bytes", "version two!") + "\n"), std::string::npos);
  EXPECT_LT(record.find(Line("ui/a.bytes", "version one")), record.find(Line("ui/a.bytes", "version two!")));

  // Nothing left to download: the cached list is used and the first frame step completes after the 0 step.
  const std::size_t before = Reports().size();
  completions = 0;
  Start();
  ASSERT_TRUE(PumpUntil([&] { return handle && handle->downloadThreadLimit > 0; }));
  Pump();
  EXPECT_EQ(completions, 1);
  const Strings all = Reports();
  EXPECT_EQ(Strings(all.begin() + static_cast<long>(before), all.end()),
            (Strings{"ON_RUN_UPDATE", "ON_UPDATE_HTTP_1_SUCCESS", "ON_AUTO_SELECT_DOWNLOAD", "ON_UPDATE_DOWNLOAD_0",
                     "ON_UPDATE_FINISH"}));
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "list.settings: exits"), 1);
}

TEST_F(LauncherUpdater2Test, VoiceFilesOfOtherLanguagesAreSetAsideByEdition) {
  struct Case {
    const char* opId;
    Strings kept;
  };
  const Strings languages = {"zhhantcn", "korean", "japanese", "arabic", "english"};
  for (const Case& c : {Case{"1001", {"english"}}, Case{"1201", {"korean"}}}) {
    SCOPED_TRACE(c.opId);
    SDKModule::SDKTools::opId = c.opId;
    std::filesystem::remove_all(GameRes());
    Strings list;
    for (const auto& language : languages) {
      const std::string path = "Audio/SoundBanks/" + language + "/v.bnk";  // prefixes match ignoring case
      ServeFile(path, language);
      list.push_back(Line(path, language));
    }
    ServeList(list);
    ServeConfig(Config());
    completions = 0;
    Start();
    ASSERT_TRUE(PumpUntil([&] { return Done(); }));
    std::string expected = Cdn() + "\n";
    for (std::size_t i = languages.size(); i-- > 0;) {
      const bool kept = std::count(c.kept.begin(), c.kept.end(), languages[i]) > 0;
      EXPECT_EQ(std::filesystem::exists(GameRes("Audio/SoundBanks/" + languages[i] + "/v.bnk")), kept) << languages[i];
      if (!kept) expected += list[i] + "\n";
    }
    EXPECT_EQ(ReadFile(GameRes("VoicePackage.settings")), expected);
  }
}

TEST_F(LauncherUpdater2Test, OnlyMoreThanFiveMebibytesAsksAndTooLittleDiskQuits) {
  struct Case {
    std::size_t size;
    const char* disk;
    const char* tip;  // null: no question
  };
  for (const Case& c : {Case{5242880, "", nullptr}, Case{5242881, "", "Download 5.00MB?"},
                        Case{5242880, "5242879", "Need 5.00MB more"}, Case{5242880, "5242880", nullptr}}) {
    SCOPED_TRACE(std::to_string(c.size) + " " + c.disk);
    std::filesystem::remove_all(GameRes());
    std::filesystem::create_directories(GameRes());
    ReportSDKV1::ReportSDK::GetInstance().availabel_disk_size = c.disk;
    const std::string content(c.size, 'z');
    ServeFile("big.bin", content);
    ServeList({Line("big.bin", content)});
    ServeConfig(Config());
    completions = 0;
    const int exits = activity->ExitCount();
    Start();
    if (c.tip == nullptr) {
      ASSERT_TRUE(PumpUntil([&] { return Done(); }));
      EXPECT_EQ(Shown(), nullptr);
      EXPECT_EQ(ReadFile(GameRes("big.bin")).size(), c.size);
      continue;
    }
    ASSERT_TRUE(PumpUntil([&] { return Shown() != nullptr; }));
    EXPECT_EQ(Shown()->content->Text(), c.tip);
    if (std::string(c.disk).empty()) {
      Shown()->sureBtn->FireClick();
      ASSERT_TRUE(PumpUntil([&] { return Done(); }));
      EXPECT_EQ(ReadFile(GameRes("big.bin")), content);
    } else {
      Shown()->sureBtn->FireClick();
      EXPECT_EQ(activity->ExitCount(), exits + 1);
      EXPECT_EQ(completions, 0);
      Engine::SceneObject::DestroyNow(Engine::SceneObject::Find("Updater"));
    }
  }
  EXPECT_EQ(CountReports("ON_SHOW_DOWNLOAD_TIP"), 1);
  EXPECT_EQ(CountReports("ON_PLAYER_SELECT_DOWNLOAD"), 1);
  EXPECT_EQ(CountReports("ON_SHOW_DISK_SPACE_NOT_ENOUGH_TIP"), 1);
  EXPECT_EQ(CountReports("ON_AUTO_SELECT_DOWNLOAD"), 2);
}

TEST_F(LauncherUpdater2Test, AWrongLengthOrDigestFailsTheDownloadWhichIsRetriedFresh) {
  struct Case {
    const char* served;
    const char* why;
  };
  const std::string right = "the right bytes";
  for (const Case& c : {Case{"the right bytes and more", "more than the 15 bytes"}, Case{"short", "5 bytes where"},
                        Case{"the wrong bytes", "MD5 "}}) {
    SCOPED_TRACE(c.served);
    std::filesystem::remove_all(GameRes());
    std::filesystem::create_directories(GameRes());
    ServeFile("f.bin", c.served);
    ServeList({Line("f.bin", right)});
    ServeConfig(Config());
    completions = 0;
    const int failedBefore = CountLogged(Engine::LogLevel::Log, "Download Failed (");
    Start();
    ASSERT_TRUE(PumpUntil([&] { return CountLogged(Engine::LogLevel::Log, "Download Failed (") > failedBefore; }, 0.2));
    EXPECT_GE(CountLogged(Engine::LogLevel::Warning, c.why), 1);
    EXPECT_FALSE(std::filesystem::exists(GameRes("f.bin")));
    ServeFile("f.bin", right);
    ASSERT_TRUE(PumpUntil([&] { return Done(); }));
    EXPECT_EQ(ReadFile(GameRes("f.bin")), right);
    EXPECT_EQ(ReadFile(GameRes("list.settings")), Line("f.bin", right) + "\n");
    for (const auto& [percent, text] : progress) EXPECT_LE(percent, 100);
  }
  // Progress never passes 100, not even while a body runs longer than its line.
  for (const auto& name : Reports())
    if (name.rfind("ON_UPDATE_DOWNLOAD_", 0) == 0) {
      EXPECT_LE(std::stoi(name.substr(19)), 100) << name;
    }
}

TEST_F(LauncherUpdater2Test, UnsafeListLinesAreRefusedAndBadSizesAndRepeatedPathsSkipped) {
  ServeFile("ok.bin", "fine");
  const Strings unsafe = {"../evil.bin|0|1",         "/abs.bin|0|1",          "a\\b.bin|0|1",   "c:evil.bin|0|1",
                          "a//b.bin|0|1",            "a/./b.bin|0|1",          "a\x01" "b.bin|0|1", "list.settings|0|1",
                          "List.Settings.abcd|0|1",  "VoicePackage.settings|0|1"};
  const Strings badSize = {"x.bin|0|abc", "y.bin|0|2147483648", "z.bin|0|-1", "w.bin|0"};
  // A path listed twice is downloaded once, by its last line.
  Strings list = {Line("ok.bin", "an earlier version"), Line("ok.bin", "fine")};
  list.insert(list.end(), unsafe.begin(), unsafe.end());
  list.insert(list.end(), badSize.begin(), badSize.end());
  ServeList(list);
  ServeConfig(Config());
  Start();
  ASSERT_TRUE(PumpUntil([&] { return Done(); }));
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "refused a list line with an unsafe path"), static_cast<int>(unsafe.size()));
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "skipped a list line without a usable size"), static_cast<int>(badSize.size()));
  EXPECT_EQ(ReadFile(GameRes("list.settings")), Line("ok.bin", "fine") + "\n");
  EXPECT_FALSE(std::filesystem::exists(persistent / "evil.bin"));
  EXPECT_FALSE(std::filesystem::exists(GameRes("y.bin")));
  // A line with two fields keeps the list from the cache.
  EXPECT_FALSE(std::filesystem::exists(GameRes(CacheName())));
  EXPECT_EQ(ServedCount(prefix + "/cdn/ok.bin", 1), 1);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "skipped an earlier list line of a path listed again: " +
                                                       Line("ok.bin", "an earlier version")),
            1);
}

TEST_F(LauncherUpdater2Test, ACacheThatDoesNotParseIsFetchedAgainAndReplacedWhole) {
  ServeFile("ok.bin", "fine");
  ServeList({Line("ok.bin", "fine")});
  ServeConfig(Config());
  WriteFile(GameRes(CacheName()), "\xEF\xBB\xBF" "ok.bin|only two\n");
  Start();
  ASSERT_TRUE(PumpUntil([&] { return Done(); }));
  EXPECT_EQ(CountReports("ON_LOAD_CDN_SETTING_FILE"), 1);
  EXPECT_EQ(ReadFile(GameRes(CacheName())), "\xEF\xBB\xBF" + Line("ok.bin", "fine") + "\n");
  EXPECT_FALSE(std::filesystem::exists(GameRes(CacheName() + ".tmp")));
  EXPECT_EQ(ReadFile(GameRes("ok.bin")), "fine");
}

TEST_F(LauncherUpdater2Test, AFileThatFailsAtOnceIsStartedAtMostOncePerSlotAndFrame) {
  // The cached list names a file; the only base URL is not an address, so every start fails inside the call.
  const std::string base = "not a url";
  WriteFile(GameRes("list.settings." + Runtime::Md5::HexOf(base)), "\xEF\xBB\xBF" + Line("f.bin", "x") + "\n");
  ServeConfig(Config(json::array({base})));
  Start();
  ASSERT_TRUE(PumpUntil([&] { return handle && handle->downloadThreadLimit > 0; }));
  const int before = CountLogged(Engine::LogLevel::Error, "not a valid address");
  for (int i = 0; i < 3; ++i) Pump();
  const int starts = CountLogged(Engine::LogLevel::Error, "not a valid address") - before;
  EXPECT_GE(starts, 3);
  EXPECT_LE(starts, 3 * handle->downloadThreadLimit);
  EXPECT_EQ(completions, 0);
}

TEST_F(LauncherUpdater2Test, AStalledServerIsAbortedAfterTenSecondsAndTheFilesComeFromTheNextBaseUrl) {
  ServeFile("one.bin", "first file");
  ServeFile("two.bin", "second file");
  ServeList({Line("one.bin", "first file"), Line("two.bin", "second file")});
  // The list comes from the first base URL; downloads start at the second, which never answers.
  const std::string stalled = Servers::Get().Base() + "/stall" + prefix + "/cdn";
  ServeConfig(Config(json::array({Cdn(), stalled})));
  Start();
  ASSERT_TRUE(PumpUntil([&] { return handle && handle->slots.InFlight() == 2; }));
  // Not before ten seconds without speed.
  for (int i = 0; i < 9; ++i) Pump(1.0);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "Aborted: " + stalled), 0);
  ASSERT_TRUE(PumpUntil([&] { return Done(); }, 1.0));
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "Aborted: " + stalled), 2);
  EXPECT_EQ(ReadFile(GameRes("one.bin")), "first file");
  EXPECT_EQ(ReadFile(GameRes("two.bin")), "second file");
  EXPECT_EQ(ServedCount(prefix + "/cdn/one.bin", 1), 1);
}

TEST_F(LauncherUpdater2Test, DestroyedMidDownloadItAbortsClosesItsFilesAndLateCompletionsTouchNothing) {
  const std::string slow(400000, 's');  // at 50 KB/s: surely still in flight
  ServeFile("slow.bin", slow);
  ServeList({Line("slow.bin", slow)});
  ServeConfig(Config(json::array({Servers::Get().Base() + "/rate" + prefix + "/cdn"})));
  Start();
  ASSERT_TRUE(PumpUntil([&] { return handle && handle->downloadedSize.load() > 0; }));
  Engine::SceneObject::DestroyNow(Engine::SceneObject::Find("Updater"));
  EXPECT_FALSE(handle);
  for (int i = 0; i < 10; ++i) Pump();
  Runtime::ThreadPool::WaitForIdle();
  for (int i = 0; i < 10; ++i) Pump();
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(std::filesystem::exists(GameRes("slow.bin")));
  EXPECT_FALSE(std::filesystem::exists(GameRes("slow.bin.part")));
  EXPECT_EQ(ReadFile(GameRes("list.settings")), "");
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "Download Failed"), 0);
}

TEST_F(LauncherUpdater2Test, TheLauncherRunsTheUpdaterAndCopiesItsResultsWhenItCompletes) {
  Strings calls;
  steps.LoadAssemblyDll = [&calls](LauncherLoader& loader) {
    calls.push_back("load " + loader.whiteList.value_or("-") + " " + loader.UdpSocketAddress.value_or("-"));
  };
  // The launcher itself waits for an SDK that never starts: only the updater completes the start-up here.
  Engine::SplashScreen::SetLengthFrames(1000000);
  LauncherLoader* loader = StartLauncher(json{{"IsUseAssetBundle", true}, {"IsUseSDK", true}});
  json content = Config();
  content["cdnArray2"] = json::object();
  ServeConfig(content);
  loader->StartUpdater({Domain()}, "100101", "1001");
  ASSERT_TRUE(PumpUntil([&] { return !calls.empty(); }));
  EXPECT_EQ(calls, Strings{"load wl udp:2"});
  EXPECT_EQ(loader->QAMaintainUrl, "qa");
  EXPECT_EQ(loader->WebSocketAddress, "ws://game:1");
  ASSERT_TRUE(PumpUntil([&] { return loader->Owner()->GetComponent<LauncherUpdater2>() == nullptr; }));
  EXPECT_FALSE(loader->updater);
}

}  // namespace
