// The updater against nginx on loopback: the version check, the file-list diff, checked parallel downloads, stalls and destruction.
#include "launcher/LauncherUpdater2.h"

#include "launcher/FileListDiff.h"
#include "tests/launcher/UpdaterFixture.h"

namespace {

using LauncherTest::Content;
using LauncherTest::Joined;
using LauncherTest::Line;
using LauncherTest::PackagedLine;
using LauncherTest::Servers;
using LauncherTest::ReadFile;
using LauncherTest::WriteFile;
using nlohmann::json;
using Strings = std::vector<std::string>;

// Runs the updater from its configuration request to completion against a loopback web server. A
// test puts a configuration, a list and files on the server, calls Start, and pumps frames until
// the run is done or a dialog is shown. The result is then read from the files under GameRes, the
// reports, the log and the server's own request counts. Base URLs are used in rotation: the list
// takes one and the first file starts at the next, which several tests use to choose the server
// that fails. A test that starts again after a completed run sets completions back to 0, so that
// it waits for the new run.
class LauncherUpdater2Test : public LauncherTest::UpdaterFixture {};
// ---- version check ----

TEST_F(LauncherUpdater2Test, TheFirstDomainFailsTheSecondAnswersAndNoServersForThisVersionCompletesAtOnce) {
  json content = Config();
  // Servers are keyed by application version. Only 1.1.0 has any here, so the running version has
  // nothing to fetch and no list is requested.
  content["cdnArray2"] = {{"1.1.0", {Cdn()}}};
  ServeConfig(content);
  Start({Servers::Get().Base() + prefix + "/missing", Domain()});
  ASSERT_TRUE(PumpUntil([&] { return Done(); }));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(whiteList, "wl");
  EXPECT_EQ(webSocket, "ws://game:1");
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(CountReports("ON_UPDATE_HTTP_1_SUCCESS"), 1);
  // One failed domain is not an error while another one answers; the error report is for the case
  // where none does.
  EXPECT_EQ(CountReports("ON_UPDATE_HTTP_ERROR"), 0);
  EXPECT_EQ(CountReports("ON_LOAD_CDN_SETTING_FILE"), 0);
}

TEST_F(LauncherUpdater2Test, EveryDomainFailingOffersARetryThatAsksAgain) {
  json content = Config();
  content["cdnArray2"] = json::object();
  // No configuration has been served yet, so the first domain has nothing to give, and the second
  // fails because it is not an address. Both failures together lead to one dialog and one error
  // report.
  Start({Domain(), "not a url"});
  ASSERT_TRUE(PumpUntil([&] { return Shown() != nullptr; }));
  EXPECT_EQ(Shown()->content->Text(), "Config failed");
  EXPECT_EQ(CountReports("ON_UPDATE_HTTP_ERROR"), 1);
  // Served only now, so the completion below can come only from the requests the retry sends.
  ServeConfig(content);
  Shown()->sureBtn->FireClick();
  ASSERT_TRUE(PumpUntil([&] { return Done(); }));
  EXPECT_EQ(CountReports("ON_PLAYER_SELECT_RETRY_1"), 1);
  // One run from Start and one from the retry: the button goes through the whole check again, not
  // just the last request.
  EXPECT_EQ(CountReports("ON_RUN_UPDATE"), 2);
}

TEST_F(LauncherUpdater2Test, AReplyAfterTheAcceptedOneIsIgnored) {
  // Both domains require an update; the second reply must not show a second dialog nor change the values.
  json first = Config();
  // A newer version with an empty ex_version makes the update mandatory, so either reply alone
  // would open the dialog.
  first["version"] = "9.0";
  first["ex_version"] = "";
  first["forceUpdateArray"] = nullptr;
  json second = first;
  second["whiteList"] = "other";
  ServeConfig(first, "cfg");
  ServeConfig(second, "cfg2");
  LauncherUpdater2* updater = Start({Domain(), Servers::Get().Base() + prefix + "/cfg2"});
  // The server's log is the proof that both requests were answered. Waiting for the dialog alone
  // could end the test before the second reply exists.
  ASSERT_TRUE(PumpUntil([&] { return ServedCount(prefix + "/cfg/100101/1001") + ServedCount(prefix + "/cfg2/100101/1001") == 2; }));
  // The second answer has been sent; give its completion a bounded moment to arrive.
  PumpUntil([] { return false; }, 1.0 / 30, 0.3);
  EXPECT_EQ(UI::GRoot::inst().NumChildren(), 1);
  EXPECT_EQ(CountReports("ON_ALERT_FOUND_NEWVERSION"), 1);
  EXPECT_EQ(CountReports("ON_UPDATE_HTTP_1_SUCCESS"), 1);
  const std::string accepted = updater->WhiteList.value_or("");
  // The domains are asked in parallel and either may answer first. The test accepts both values
  // and checks only that a single one was taken.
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
  // ex_version is searched for the running version as a substring: "1.2.30" contains "1.2.3" and
  // passes, while "1.2" is too short to contain it and fails.
  for (const Case& c : {Case{"1.2.30", "", true, false}, Case{"", "https://store.example/app", false, true},
                        Case{"1.3.0", "javascript:alert(1)", false, false}, Case{"1.2", "file:///etc/passwd", false, false}}) {
    SCOPED_TRACE(c.exVersion);
    const int exits = activity->ExitCount();
    opened.clear();
    json content = Config();
    content["version"] = "1.3";
    content["ex_version"] = c.exVersion;
    // The store address is looked up by package name, so the entry of another application, placed
    // first, must be passed over.
    content["forceUpdateArray"] = {{{"name", "com.other"}, {"address", "https://other"}},
                                   {{"name", "com.example.game"}, {"address", c.store}}};
    content["cdnArray2"] = json::object();
    ServeConfig(content);
    completions = 0;
    LauncherUpdater2* updater = Start();
    if (c.compatible) {
      ASSERT_TRUE(PumpUntil([&] { return Done(); }));
      EXPECT_TRUE(compatible);
      // A compatible application completes without a dialog, so the rest of the loop body does not
      // apply.
      continue;
    }
    ASSERT_TRUE(PumpUntil([&] { return Shown() != nullptr; }));
    EXPECT_EQ(Shown()->content->Text(), "New version");
    EXPECT_EQ(updater->AppStoreURL, c.store);
    EXPECT_FALSE(updater->IsCompatibleVersion);
    // The button quits the application whether or not the address was opened; only the https case
    // reaches the browser.
    Shown()->sureBtn->FireClick();
    EXPECT_EQ(opened, c.opened ? Strings{c.store} : Strings{});
    EXPECT_EQ(activity->ExitCount(), exits + 1);
    EXPECT_TRUE(CrashReport::CrashReportClient::CurrentSetup().closed);
    EXPECT_EQ(completions, 0);
    // The run ended in a dialog and never completed, so its updater still exists and is removed
    // before the next case starts one.
    Engine::SceneObject::DestroyNow(Engine::SceneObject::Find("Updater"));
  }
  // The three incompatible cases each had their button pressed; two of them had an address with
  // another scheme.
  EXPECT_EQ(CountReports("ON_PLAYER_SELECT_UPDATE_NEWVERSION"), 3);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "the store address is not an http or https address"), 2);
}

TEST_F(LauncherUpdater2Test, ReviewBuildListsAreSplitAtCommasWithoutTrimmingTheirEntries) {
  struct Case {
    const char* versions;
    const char* ids;
    const char* opGameId;  // afterwards
  };
  // The running version is 1.2.0, and its position in the version list picks the id. In "1.0,
  // 1.2.0" the second entry keeps its leading space and does not match. In " 1.2.0,1.0 " only the
  // outer ends are trimmed, so entry 0 matches and gives "r1". In the third case entry 1 gives
  // "b". In the last, entry 1 matches but there is no second id, so nothing changes.
  for (const Case& c : {Case{"1.0, 1.2.0", "a,b", "100101"}, Case{" 1.2.0,1.0 ", "r1,r2", "r1"},
                        Case{"1.0,1.2.0", "a,b", "b"}, Case{"1.0,1.2.0", "a", "100101"}}) {
    SCOPED_TRACE(c.versions);
    // The id is global and a matching case overwrites it, so it is put back before each run.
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
    // The redirect address, with its outer spaces removed, replaces the configured socket only
    // when the id was switched.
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
  // The record of an earlier run. A listed line equal to a recorded one is not fetched again as
  // long as its file is there.
  WriteFile(GameRes("list.settings"), earlier + "\n");
  WriteFile(GameRes("ui/earlier.bytes"), "earlier");
  // A voice file of a language this edition does not use: it is neither downloaded nor dropped,
  // but written to VoicePackage.settings.
  const std::string korean = Line("audio/soundbanks/korean/k.bnk", "ko");
  const Strings list = {Line("ui/small.bytes", "small"), packaged, Line("ui/big.bytes", big), korean, onDemand, earlier,
                        Line("a b/sp ace.bytes", "spaced"), Line("audio/soundbanks/english/e.bnk", "en")};
  ServeList(list);
  // The same base URL twice, so that the lists of addresses checked below have two entries to
  // join.
  ServeConfig(Config(json::array({Cdn(), Cdn()})));
  Start();
  // Frames of 0.2 s let progress jump over several tens at once, which the report list below
  // depends on.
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
  // One earlier line and four downloads: the small, the big, the spaced and the English voice
  // file.
  ASSERT_EQ(recorded.size(), 5u);
  EXPECT_EQ(recorded[0], earlier);
  // Parallel downloads finish in no fixed order, so only the first line's place is checked and the
  // others are sorted before comparing.
  std::sort(recorded.begin() + 1, recorded.end());
  EXPECT_EQ(Strings(recorded.begin() + 1, recorded.end()),
            (Strings{Line("a b/sp ace.bytes", "spaced"), Line("audio/soundbanks/english/e.bnk", "en"),
                     Line("ui/big.bytes", big), Line("ui/small.bytes", "small")}));
  // The package lists this file with the same line but does not hold it, so it is left to the
  // on-demand downloader and not fetched during the update.
  EXPECT_EQ(Core::ResourceDownloader::Waiting, Strings{"ui/ondemand.bytes"});
  EXPECT_EQ(Core::ResourceDownloader::UrlAddress, (Strings{Cdn(), Cdn()}));
  EXPECT_EQ(ReadFile(GameRes("VoicePackage.settings")), Cdn() + "|" + Cdn() + "\n" + korean + "\n");
  // The cache is the list as served, behind a UTF-8 byte order mark, and includes the lines that
  // were set aside.
  EXPECT_EQ(ReadFile(GameRes(CacheName())), "\xEF\xBB\xBF" + Joined(list));
  EXPECT_EQ(ServedCount(prefix + "/cdn/ui/ondemand.bytes"), 0);
  EXPECT_EQ(ServedCount(prefix + "/cdn/uiviews/duqu_qidong.bytes"), 0);

  // Every step of ten appears once and in order, even though the 300,000-byte file is nearly the
  // whole total of 300,013 bytes and a frame may pass several steps together.
  EXPECT_EQ(ReportsFrom("ON_LOAD_CDN_SETTING_FILE"),
            (Strings{"ON_LOAD_CDN_SETTING_FILE", "ON_LOAD_CDN_SETTING_FILE_SUCCESS", "ON_AUTO_SELECT_DOWNLOAD",
                     "ON_UPDATE_DOWNLOAD_0", "ON_UPDATE_DOWNLOAD_10", "ON_UPDATE_DOWNLOAD_20", "ON_UPDATE_DOWNLOAD_30",
                     "ON_UPDATE_DOWNLOAD_40", "ON_UPDATE_DOWNLOAD_50", "ON_UPDATE_DOWNLOAD_60", "ON_UPDATE_DOWNLOAD_70",
                     "ON_UPDATE_DOWNLOAD_80", "ON_UPDATE_DOWNLOAD_90", "ON_UPDATE_DOWNLOAD_100", "ON_UPDATE_FINISH"}));
  const Strings submitted = reporter->Submitted();
  for (const auto& text : submitted) {
    // The trailing '&' ends the event name; without it the first pattern would also match the
    // longer names that begin the same way.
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
    // The total of 300,013 bytes is about 293 KB, so the text before the speed always ends in KB
    // here.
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
  // One request per server for the list: the retry did not ask the failed server a second time.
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
  // One request over both starts: the recorded line of b still equals the listed one.
  EXPECT_EQ(ServedCount(prefix + "/cdn/ui/b.bytes", 1), 1);
  const std::string record = ReadFile(GameRes("list.settings"));
  EXPECT_NE(record.find(Line("ui/a.bytes", "version one") + "\n"), std::string::npos);
  EXPECT_NE(record.find(Line("ui/a.bytes", "version two!") + "\n"), std::string::npos);
  // The record is appended to, not rewritten, so the old line of a path stays. The newer line has
  // to come later for the record to end with the current state.
  EXPECT_LT(record.find(Line("ui/a.bytes", "version one")), record.find(Line("ui/a.bytes", "version two!")));

  // Nothing left to download: the cached list is used and the first frame step completes after the 0 step.
  const std::size_t before = Reports().size();
  completions = 0;
  Start();
  // The limit becomes positive once the diff is done and downloading may begin, so the single Pump
  // that follows is the first frame step.
  ASSERT_TRUE(PumpUntil([&] { return handle && handle->downloadThreadLimit > 0; }));
  Pump();
  EXPECT_EQ(completions, 1);
  const Strings all = Reports();
  // There is no list request because the cache is used, and no step above 0 because no byte was
  // due.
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
    // Drops the record, the cached list and the voice files of the previous case, any of which
    // would change what this one downloads.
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
    // Files set aside are written in reverse list order, so the expected text is built from the
    // back. For 1001 that gives arabic, japanese, korean, zhhantcn. The decrement inside the
    // condition lets an unsigned index reach 0 and stop.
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
  // 5,242,880 bytes are exactly 5 MiB and start without a question; one byte more asks. The disk
  // check works to the byte too: 5,242,879 free bytes are refused and 5,242,880 are enough. The
  // tip names the size of the download, not the single byte lacking.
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
      // Here the button accepts the download, while in the disk dialog the same button quits the
      // application.
      Shown()->sureBtn->FireClick();
      ASSERT_TRUE(PumpUntil([&] { return Done(); }));
      EXPECT_EQ(ReadFile(GameRes("big.bin")), content);
    } else {
      Shown()->sureBtn->FireClick();
      EXPECT_EQ(activity->ExitCount(), exits + 1);
      EXPECT_EQ(completions, 0);
      // Quitting leaves the updater alive in the test, so it is removed before the next case.
      Engine::SceneObject::DestroyNow(Engine::SceneObject::Find("Updater"));
    }
  }
  EXPECT_EQ(CountReports("ON_SHOW_DOWNLOAD_TIP"), 1);
  EXPECT_EQ(CountReports("ON_PLAYER_SELECT_DOWNLOAD"), 1);
  EXPECT_EQ(CountReports("ON_SHOW_DISK_SPACE_NOT_ENOUGH_TIP"), 1);
  // The two cases without a dialog; the disk case counts neither as asked nor as started.
  EXPECT_EQ(CountReports("ON_AUTO_SELECT_DOWNLOAD"), 2);
}

TEST_F(LauncherUpdater2Test, AWrongLengthOrDigestFailsTheDownloadWhichIsRetriedFresh) {
  struct Case {
    const char* served;
    const char* why;
  };
  const std::string right = "the right bytes";
  // The right content has 15 bytes. The first case is longer and the second has 5, so their length
  // gives them away. The third has 15 as well, and only its digest differs.
  for (const Case& c : {Case{"the right bytes and more", "more than the 15 bytes"}, Case{"short", "5 bytes where"},
                        Case{"the wrong bytes", "MD5 "}}) {
    SCOPED_TRACE(c.served);
    std::filesystem::remove_all(GameRes());
    std::filesystem::create_directories(GameRes());
    ServeFile("f.bin", c.served);
    ServeList({Line("f.bin", right)});
    ServeConfig(Config());
    completions = 0;
    // The log covers all cases so far, so a new failure shows only as a rise over this count.
    const int failedBefore = CountLogged(Engine::LogLevel::Log, "Download Failed (");
    Start();
    ASSERT_TRUE(PumpUntil([&] { return CountLogged(Engine::LogLevel::Log, "Download Failed (") > failedBefore; }, 0.2));
    EXPECT_GE(CountLogged(Engine::LogLevel::Warning, c.why), 1);
    EXPECT_FALSE(std::filesystem::exists(GameRes("f.bin")));
    // Replaced only after a failure was logged, so the retry gets good bytes for the same listed
    // line.
    ServeFile("f.bin", right);
    ASSERT_TRUE(PumpUntil([&] { return Done(); }));
    EXPECT_EQ(ReadFile(GameRes("f.bin")), right);
    // A single line: failed tries leave nothing in the record.
    EXPECT_EQ(ReadFile(GameRes("list.settings")), Line("f.bin", right) + "\n");
    for (const auto& [percent, text] : progress) EXPECT_LE(percent, 100);
  }
  // Progress never passes 100, not even while a body runs longer than its line.
  for (const auto& name : Reports())
    if (name.rfind("ON_UPDATE_DOWNLOAD_", 0) == 0) {
      // 19 is the length of "ON_UPDATE_DOWNLOAD_", so what remains is the step's number.
      EXPECT_LE(std::stoi(name.substr(19)), 100) << name;
    }
}

TEST_F(LauncherUpdater2Test, UnsafeListLinesAreRefusedAndBadSizesAndRepeatedPathsSkipped) {
  ServeFile("ok.bin", "fine");
  // Paths that climb, are absolute, carry a backslash, a drive, an empty or dot segment or a
  // control character, or take a name the updater uses for its own files, in any letter case. The
  // literal is split after \x01 because 'b' is a hex digit and would be read as part of the
  // escape.
  const Strings unsafe = {"../evil.bin|0|1",         "/abs.bin|0|1",          "a\\b.bin|0|1",   "c:evil.bin|0|1",
                          "a//b.bin|0|1",            "a/./b.bin|0|1",          "a\x01" "b.bin|0|1", "list.settings|0|1",
                          "List.Settings.abcd|0|1",  "VoicePackage.settings|0|1"};
  // Not a number, one more than the largest signed 32-bit value, negative, and a line with no size
  // field.
  const Strings badSize = {"x.bin|0|abc", "y.bin|0|2147483648", "z.bin|0|-1", "w.bin|0"};
  // A path listed twice is downloaded once, by its last line.
  Strings list = {Line("ok.bin", "an earlier version"), Line("ok.bin", "fine")};
  list.insert(list.end(), unsafe.begin(), unsafe.end());
  list.insert(list.end(), badSize.begin(), badSize.end());
  ServeList(list);
  ServeConfig(Config());
  Start();
  ASSERT_TRUE(PumpUntil([&] { return Done(); }));
  // One error for each refused line, and the run still completes with the good one: a bad line
  // does not fail the list.
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "refused a list line with an unsafe path"), static_cast<int>(unsafe.size()));
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "skipped a list line without a usable size"), static_cast<int>(badSize.size()));
  // Neither a refused or skipped line nor the earlier entry for ok.bin gets into the record.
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
  // A cached line with two fields instead of three makes the whole cache unusable, although its
  // name is right.
  WriteFile(GameRes(CacheName()), "\xEF\xBB\xBF" "ok.bin|only two\n");
  Start();
  ASSERT_TRUE(PumpUntil([&] { return Done(); }));
  EXPECT_EQ(CountReports("ON_LOAD_CDN_SETTING_FILE"), 1);
  EXPECT_EQ(ReadFile(GameRes(CacheName())), "\xEF\xBB\xBF" + Line("ok.bin", "fine") + "\n");
  // No temporary file may stay behind once the new cache is in place.
  EXPECT_FALSE(std::filesystem::exists(GameRes(CacheName() + ".tmp")));
  EXPECT_EQ(ReadFile(GameRes("ok.bin")), "fine");
}

TEST_F(LauncherUpdater2Test, AFileThatFailsAtOnceWaitsAGrowingPauseThenThePlayerChoosesAndRetryStartsTheRoundAgain) {
  // The cached list names a file; the only base URL is not an address, so every start fails inside the call.
  const std::string base = "not a url";
  // The cache name comes from the MD5 of the base URL. Storing the list under it gets the run past
  // the list stage, which could not succeed on this address.
  WriteFile(GameRes("list.settings." + Runtime::Md5::HexOf(base)), "\xEF\xBB\xBF" + Line("f.bin", "x") + "\n");
  ServeConfig(Config(json::array({base})));
  Start();
  ASSERT_TRUE(PumpUntil([&] { return handle && handle->downloadThreadLimit > 0; }));
  // The frames at which a try started, on frames of 0.1 s.
  const auto triesOver = [&](int frames) {
    // Logs are written during Pump, so comparing the count before and after one frame tells
    // whether a try fell into it.
    std::vector<int> at;
    for (int frame = 0; frame < frames; ++frame) {
      const int before = CountLogged(Engine::LogLevel::Error, "not a valid address");
      Pump(0.1);
      if (CountLogged(Engine::LogLevel::Error, "not a valid address") > before) at.push_back(frame);
    }
    return at;
  };
  // 100 frames are 10 s. The tries are expected about 10 and 20 frames apart, for example at 0, 10
  // and 30, and the remaining frames show that no fourth one follows.
  std::vector<int> at = triesOver(100);
  // Three tries on the one server: at once, after 1 s, after 2 s more; then the player is asked.
  ASSERT_EQ(at.size(), 3u);
  // The pause is counted in added-up frame times, so rounding may move a try by one frame.
  EXPECT_NEAR(at[1] - at[0], 10, 1);
  EXPECT_NEAR(at[2] - at[1], 20, 1);
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->content->Text(), "List failed");
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "a file failed on every content server"), 1);
  EXPECT_EQ(completions, 0);
  Shown()->sureBtn->FireClick();
  EXPECT_EQ(CountReports("ON_PLAYER_SELECT_RETRY_2"), 1);
  at = triesOver(100);
  // Three again, not one: the player's retry resets the count of tries for the file.
  EXPECT_EQ(at.size(), 3u);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "a file failed on every content server"), 2);
  EXPECT_EQ(completions, 0);
}

TEST_F(LauncherUpdater2Test, ALocalWriteFailureCountsAsAFailedTry) {
  // A file of an older tree stands where the listed file's folder must be: its partial cannot be made.
  WriteFile(GameRes("blocked"), "an older file");
  WriteFile(GameRes(CacheName()), "\xEF\xBB\xBF" + Line("blocked/f.bin", "x") + "\n");
  ServeConfig(Config());
  Start();
  ASSERT_TRUE(PumpIdleUntil([&] { return Shown() != nullptr; }));
  EXPECT_EQ(Shown()->content->Text(), "List failed");
  // Three tries, the same number a single failing server gets before the player is asked.
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "cannot write " + GameRes("blocked/f.bin.part~").string()), 3);
  // The partial file is opened before the request is sent, so a disk that cannot be written costs
  // no traffic.
  EXPECT_EQ(ServedCount(prefix + "/cdn/blocked/f.bin"), 0);
  EXPECT_EQ(ReadFile(GameRes("blocked")), "an older file");
}

TEST_F(LauncherUpdater2Test, AStalledServerIsAbortedAfterTenSecondsAndTheFilesComeFromTheNextBaseUrl) {
  ServeFile("one.bin", "first file");
  ServeFile("two.bin", "second file");
  ServeList({Line("one.bin", "first file"), Line("two.bin", "second file")});
  // The list comes from the first base URL; downloads start at the second, which never answers.
  const std::string stalled = Servers::Get().Base() + "/stall" + prefix + "/cdn";
  // Order matters: the list takes the first URL, so both files begin at the stalled one.
  ServeConfig(Config(json::array({Cdn(), stalled})));
  Start();
  ASSERT_TRUE(PumpUntil([&] { return handle && handle->slots.InFlight() == 2; }));
  // Not before ten seconds without speed.
  for (int i = 0; i < 9; ++i) Pump(1.0);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "Aborted: " + stalled), 0);
  ASSERT_TRUE(PumpUntil([&] { return Done(); }, 1.0));
  // Each download is watched from the moment it has a connection, which the I/O threads give it in real
  // time while the test's frames run without waiting: under load the second try can end another way before
  // its own watch has run out. At least one abort, never more than the two tries.
  const int aborted = CountLogged(Engine::LogLevel::Log, "Aborted: " + stalled);
  EXPECT_GE(aborted, 1);
  EXPECT_LE(aborted, 2);
  EXPECT_EQ(ReadFile(GameRes("one.bin")), "first file");
  EXPECT_EQ(ReadFile(GameRes("two.bin")), "second file");
  EXPECT_EQ(ServedCount(prefix + "/cdn/one.bin", 1), 1);
}

TEST_F(LauncherUpdater2Test, DestroyedMidDownloadItAbortsKeepsWhatArrivedAndTheNextStartContinuesIt) {
  // 400,000 bytes at that rate take about eight seconds.
  const std::string slow(400000, 's');  // at 50 KB/s: surely still in flight
  ServeFile("slow.bin", slow);
  ServeList({Line("slow.bin", slow)});
  ServeConfig(Config(json::array({Servers::Get().Base() + "/rate" + prefix + "/cdn"})));
  Start();
  // Waits for real bytes, since the test needs a partial file to continue from.
  ASSERT_TRUE(PumpUntil([&] { return handle && handle->downloadedSize.load() > 0; }));
  Engine::SceneObject::DestroyNow(Engine::SceneObject::Find("Updater"));
  EXPECT_FALSE(handle);
  // The abort ends on the I/O threads and may post to the main thread. Frames run what is already
  // queued, the wait lets the threads finish, and further frames run what they posted last.
  for (int i = 0; i < 10; ++i) Pump();
  Runtime::ThreadPool::WaitForIdle();
  for (int i = 0; i < 10; ++i) Pump();
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(std::filesystem::exists(GameRes("slow.bin")));
  const std::string partial = ReadFile(GameRes("slow.bin.part~"));
  EXPECT_GT(partial.size(), 0u);
  EXPECT_LT(partial.size(), slow.size());
  // What was kept must be an exact beginning of the file, because the next run appends to it.
  EXPECT_EQ(partial, slow.substr(0, partial.size()));
  EXPECT_EQ(ReadFile(GameRes("list.settings")), "");
  // Being destroyed is not a failed try: nothing is logged as one and no retry is set up.
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "Download Failed"), 0);

  // The next start asks for the rest only, and the whole file is checked.
  ServeConfig(Config());
  Start();
  ASSERT_TRUE(PumpUntil([&] { return Done(); }));
  EXPECT_EQ(ReadFile(GameRes("slow.bin")), slow);
  EXPECT_FALSE(std::filesystem::exists(GameRes("slow.bin.part~")));
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "continuing slow.bin from byte " + std::to_string(partial.size())), 1);
  // 206 is HTTP's status for a partial reply, so the server sent only the range asked for and not
  // the whole file again.
  EXPECT_EQ(ServedWith(prefix + "/cdn/slow.bin", 206), 1);
  EXPECT_EQ(ServedCount(prefix + "/cdn/slow.bin"), 1);
}

TEST_F(LauncherUpdater2Test, AListedPathThatLooksLikeAnotherFilesPartialIsNoneOfIts) {
  // Both in flight at once at 50 KB/s; the shorter one is done first, while the longer still writes.
  const std::string longer = std::string(100000, 'x');
  const std::string shorter = std::string(40000, 'p');
  // If x were written under a plain ".part" or ".tmp" name, these two listed files would collide
  // with it. The partial's name ends in '~' instead.
  ServeFile("x", longer);
  ServeFile("x.part", shorter);
  ServeFile("x.tmp", "t");
  ServeList({Line("x", longer), Line("x.part", shorter), Line("x.tmp", "t")});
  ServeConfig(Config(json::array({Servers::Get().Base() + "/rate" + prefix + "/cdn"})));
  Start();
  // Frames of a millisecond: the test clock stays behind the real one, so the slow downloads never look
  // stalled.
  ASSERT_TRUE(PumpUntil([&] { return Done(); }, 0.001));
  // Compared whole, printed by their first bytes only.
  EXPECT_TRUE(ReadFile(GameRes("x")) == longer) << ReadFile(GameRes("x")).substr(0, 8);
  EXPECT_TRUE(ReadFile(GameRes("x.part")) == shorter) << ReadFile(GameRes("x.part")).substr(0, 8);
  EXPECT_EQ(ReadFile(GameRes("x.tmp")), "t");
}

TEST_F(LauncherUpdater2Test, ASuccessfulDownloadRefillsItsSlotWithinTheSameFrame) {
  // Nine files and eight slots: the ninth waits for the first success.
  Strings list;
  for (int i = 0; i < 9; ++i) {
    const std::string path = "f" + std::to_string(i) + ".bin";
    ServeFile(path, path);
    list.push_back(Line(path, path));
  }
  ServeList(list);
  ServeConfig(Config());
  Start();
  ASSERT_TRUE(PumpUntil([&] { return handle && handle->downloadThreadLimit > 0; }));
  // Checked before the first frame step, while all nine files still wait.
  ASSERT_EQ(handle->waitings.size(), 9u);
  // The first frame step starts eight. A frame runs its frame step before the main-thread queue, so the
  // frame that delivers the first success has had no frame step since: only the completion can have
  // started the ninth.
  ASSERT_TRUE(PumpUntil([&] { return CountLogged(Engine::LogLevel::Log, "Download Success") > 0; }));
  EXPECT_TRUE(handle->waitings.empty());
  // Whatever has not succeeded is in flight. A slot left idle until the next frame would make this
  // number smaller.
  EXPECT_EQ(handle->slots.InFlight(), 9 - CountLogged(Engine::LogLevel::Log, "Download Success"));
  ASSERT_TRUE(PumpUntil([&] { return Done(); }));
}

TEST_F(LauncherUpdater2Test, AListWithCrLfLineEndsIsReadCachedAndUsedAgain) {
  ServeFile("ui/a.bytes", "first");
  ServeFile("ui/b.bytes", "second");
  // Written directly because the line ends are the point of this test. A '\r' left on a line would
  // become part of its last field, the size.
  WriteFile(Www("cdn/list.settings"), Line("ui/a.bytes", "first") + "\r\n" + Line("ui/b.bytes", "second") + "\r\n");
  ServeConfig(Config());
  Start();
  ASSERT_TRUE(PumpUntil([&] { return Done(); }));
  EXPECT_EQ(ReadFile(GameRes("ui/a.bytes")), "first");
  EXPECT_EQ(ReadFile(GameRes("ui/b.bytes")), "second");
  // Recorded in the order they completed, each with "\n".
  const std::string record = ReadFile(GameRes("list.settings"));
  EXPECT_TRUE(record == Joined({Line("ui/a.bytes", "first"), Line("ui/b.bytes", "second")}) ||
              record == Joined({Line("ui/b.bytes", "second"), Line("ui/a.bytes", "first")}))
      << record;
  // CR LF does not count as a malformed line, so the list may be cached.
  ASSERT_TRUE(std::filesystem::exists(GameRes(CacheName())));
  completions = 0;
  Start();
  ASSERT_TRUE(PumpUntil([&] { return Done(); }));
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "list.settings: exits"), 1);
  EXPECT_EQ(ServedCount(prefix + "/cdn/ui/a.bytes", 1), 1);
  // Still one request for the list and one for the file after two starts: the cached copy gives
  // the same lines as the record.
  EXPECT_EQ(ServedCount(prefix + "/cdn/list.settings", 1), 1);
}

TEST_F(LauncherUpdater2Test, PathsThatCannotAllBeWrittenAreRefusedBeforeAnyFolderIsMadeAndTheListIsNotCached) {
  ServeFile("a/b.bin", "below a");
  ServeFile("ok.bin", "fine");
  // The name is one byte over the segment limit even before its extension.
  const std::string longName = "long/" + std::string(FileListDiff::kMaxSegmentBytes + 1, 'n') + ".bin";
  std::string deep;
  // kMaxDepth folders with the file name below them make one segment more than the limit.
  for (std::size_t i = 0; i < FileListDiff::kMaxDepth; ++i) deep += "d/";
  deep += "x.bin";
  // "a" is a file here but a folder in "a/b.bin"; both cannot exist, and the line naming the file
  // loses.
  const Strings refused = {Line("a", "a file where a folder must be"), Line(longName, "x"), Line(deep, "x")};
  Strings list = {Line("a/b.bin", "below a"), Line("ok.bin", "fine")};
  list.insert(list.end(), refused.begin(), refused.end());
  ServeList(list);
  ServeConfig(Config());
  Start();
  ASSERT_TRUE(PumpUntil([&] { return Done(); }));
  EXPECT_EQ(ReadFile(GameRes("a/b.bin")), "below a");
  EXPECT_EQ(ReadFile(GameRes("ok.bin")), "fine");
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "is a folder of another listed file: " + refused[0]), 1);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "refused a list line whose path is too long or too deep"), 2);
  // The folder parts of the refused paths are harmless on their own, so finding none shows that
  // the refusal came before any was created.
  EXPECT_FALSE(std::filesystem::exists(GameRes("long")));
  EXPECT_FALSE(std::filesystem::exists(GameRes("d")));
  EXPECT_FALSE(std::filesystem::exists(GameRes(CacheName())));
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "has refused lines; not cached"), 1);
  // The on-demand downloads know the lines that were used, and only those.
  const auto expected = Core::ResourceDownloader::Expected("ok.bin");
  ASSERT_TRUE(expected);
  EXPECT_EQ(expected->size, 4);
  EXPECT_EQ(expected->md5, Runtime::Md5::HexOf("fine"));
  EXPECT_TRUE(Core::ResourceDownloader::Expected("a/b.bin"));
  EXPECT_FALSE(Core::ResourceDownloader::Expected("a"));
  EXPECT_FALSE(Core::ResourceDownloader::Expected(deep));
  // Not cached: the next start asks for the list again.
  completions = 0;
  Start();
  ASSERT_TRUE(PumpUntil([&] { return Done(); }));
  EXPECT_EQ(ServedCount(prefix + "/cdn/list.settings", 2), 2);
  // Only the list is fetched again; the record still covers the files that were accepted.
  EXPECT_EQ(ServedCount(prefix + "/cdn/ok.bin"), 1);
}

TEST_F(LauncherUpdater2Test, TheProgressTextIsDoneOverTotalAndTheSmoothedSpeed) {
  // The component is added by hand and its fields are set directly, so that exact byte counts meet
  // exact frame times with no network between them.
  auto object = Engine::SceneObject::Create("Updater");
  LauncherUpdater2* updater = object->AddComponent<LauncherUpdater2>();
  updater->OnProgress = Core::CallBack<float, std::string>([this](float percent, std::string text) {
    progress.emplace_back(percent, text);
  });
  // Downloading, with no server to start anything on: only the frame step's reports run.
  updater->waitings.emplace_back("x", "x|m|1");
  updater->totalBytes = 3 << 20;
  updater->downloadThreadLimit = 8;
  // 3 << 19 is 1.5 MiB, half of the 3 MiB total.
  updater->downloadedSize = 3 << 19;
  Pump(0.5);
  updater->downloadedSize = 3 << 20;
  Pump(0.2);  // not past 0.3 s: no report
  Pump(0.2);
  // 1.5 MiB in 0.5 s gives 3 MiB/s, a sixth of it after smoothing; then 1.5 MiB in 0.4 s gives 3.75 MiB/s,
  // and (5 x 512 KiB + 3.75 MiB) / 6 is 1,092,266 bytes per second.
  EXPECT_EQ(progress, (std::vector<std::pair<float, std::string>>{{50.0f, "1.50MB/3.00MB (512.00KB/s)"},
                                                                   {100.0f, "3.00MB/3.00MB (1.04MB/s)"}}));
}

TEST_F(LauncherUpdater2Test, TheNetworkErrorReportNamesTheFirstHostPartTheStateAndTheReply) {
  struct Case {
    const char* host;
    bool sdk;
    const char* params;  // the JSON text the SDK gets; null: no report
  };
  // The host is what stands before the first '/' after an optional scheme, and it keeps its port.
  // An address with no host sends nothing.
  const Case cases[] = {
      {"https://cdn.example/list.settings", false, nullptr},
      {"https://cdn.example:8443/v2/list.settings", true,
       R"({"event_id":"game","event_label":"collect_sdk_network_info","desc":"RZ Game Report:ERROR","stack":"",)"
       R"("extra":{"host":"cdn.example:8443","error":"the reply"}})"},
      {"cdn.example/list.settings", true,
       R"({"event_id":"game","event_label":"collect_sdk_network_info","desc":"RZ Game Report:ERROR","stack":"",)"
       R"("extra":{"host":"cdn.example","error":"the reply"}})"},
      {"http://", true, nullptr},
      {"", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    // Once started the SDK stays on for the later cases, so the case without it has to be the
    // first.
    if (c.sdk && !SDKModule::SDKManager::IsUseSDK()) {
      SDKModule::SDKManager::InitSDK(true, nullptr);
      SDKModule::SDKManager::SetIsSDKInitialized(true);
    }
    // Starting the SDK may itself have made calls; only those from here on are examined.
    const std::size_t before = sdk->Calls().size();
    LauncherUpdater2::VantrelReportNetworkError(c.host, "ERROR", "the reply");
    Strings sent;
    const auto calls = sdk->Calls();
    for (std::size_t i = before; i < calls.size(); ++i)
      if (calls[i].module == "stats" && calls[i].function == "reportNetworkInfo") sent.push_back(calls[i].params);
    EXPECT_EQ(sent, c.params ? Strings{c.params} : Strings{});
  }
}

TEST_F(LauncherUpdater2Test, TheLauncherRunsTheUpdaterAndCopiesItsResultsWhenItCompletes) {
  Strings calls;
  // Stands in for the step after the update and notes what the launcher holds at that moment,
  // which shows the results were copied before it ran and not after.
  steps.LoadAssemblyDll = [&calls](LauncherLoader& loader) {
    calls.push_back("load " + loader.whiteList.value_or("-") + " " + loader.UdpSocketAddress.value_or("-"));
  };
  // The launcher itself waits for an SDK that never starts: only the updater completes the start-up here.
  Engine::SplashScreen::SetLengthFrames(1000000);
  LauncherLoader* loader = StartLauncher(json{{"IsUseAssetBundle", true}, {"IsUseSDK", true}});
  json content = Config();
  // No servers for any version: the updater completes right after the version check.
  content["cdnArray2"] = json::object();
  ServeConfig(content);
  loader->StartUpdater({Domain()}, "100101", "1001");
  ASSERT_TRUE(PumpUntil([&] { return !calls.empty(); }));
  EXPECT_EQ(calls, Strings{"load wl udp:2"});
  EXPECT_EQ(loader->QAMaintainUrl, "qa");
  EXPECT_EQ(loader->WebSocketAddress, "ws://game:1");
  // The component goes away some frames after completing, so its removal is waited for, and the
  // launcher must not keep a reference to it.
  ASSERT_TRUE(PumpUntil([&] { return loader->Owner()->GetComponent<LauncherUpdater2>() == nullptr; }));
  EXPECT_FALSE(loader->updater);
}

}  // namespace
