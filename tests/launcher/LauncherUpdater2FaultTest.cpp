// The updater against misbehaving servers (tools/hostile_peer.py on loopback): tries bounded per server, bodies bounded, stalls and crawls aborted, partials continued only where the answer allows.
#include "launcher/LauncherUpdater2.h"

#include "launcher/VersionCheck.h"
#include "tests/launcher/UpdaterFixture.h"
#include "tests/platform/runtime/ChildProcess.h"
#include "tests/platform/runtime/PeerProcess.h"

#include <unistd.h>

#include <memory>

namespace {

using LauncherTest::Line;
using LauncherTest::ReadFile;
using LauncherTest::WriteFile;
using nlohmann::json;
using Strings = std::vector<std::string>;

// tools/hostile_peer.py serving the files of its own folder; the first path segment of a base URL names
// how it answers (see the peer).
class HostilePeer {
 public:
  HostilePeer() {
    if (folder_.Path().empty()) return;
    std::filesystem::create_directories(Root());
    const std::string python = ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    process_ = std::make_unique<TestSupport::ChildProcess>(
        std::vector<std::string>{python, TestSupport::RepoRoot() + "/tools/hostile_peer.py", "--root", Root(),
                                 "--log", folder_.Path() + "/requests.log", "--deadline", "120"});
    const std::string line = process_->ReadLine(10000);
    if (line.rfind("PORT ", 0) == 0) port_ = std::stoi(line.substr(5));
  }

  int Port() const { return port_; }
  std::string Root() const { return folder_.Path() + "/root"; }
  // The base URL of a server answering in `segment`'s way ("corrupt", "ok.2").
  std::string Base(const std::string& segment) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + segment;
  }
  void Serve(const std::string& path, const std::string& content) const { WriteFile(Root() + "/" + path, content); }

  // The Range headers ("-" for none) of the requests of `path` from the server `segment`, in order.
  Strings Ranges(const std::string& segment, const std::string& path) const {
    Strings ranges;
    for (const std::string& line : Lines())
      if (line.rfind(segment + " /" + path + " ", 0) == 0) ranges.push_back(line.substr(segment.size() + path.size() + 3));
    return ranges;
  }
  int Requests(const std::string& segment, const std::string& path) const {
    return static_cast<int>(Ranges(segment, path).size());
  }
  // The body bytes sent for the answers of `path` from `segment` that ended.
  std::vector<std::int64_t> Sent(const std::string& segment, const std::string& path) const {
    std::vector<std::int64_t> sent;
    const std::string start = "end " + segment + " /" + path + " ";
    for (const std::string& line : Lines())
      if (line.rfind(start, 0) == 0) sent.push_back(std::stoll(line.substr(line.find_last_of(' ') + 1)));
    return sent;
  }

 private:
  Strings Lines() const {
    std::istringstream in(ReadFile(folder_.Path() + "/requests.log"));
    Strings lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  TestSupport::TempFolder folder_{"hostile"};
  std::unique_ptr<TestSupport::ChildProcess> process_;  // null when no folder could be made
  int port_ = 0;                                        // 0 until the peer said where it listens
};

class LauncherUpdater2FaultTest : public LauncherTest::UpdaterFixture {
 protected:
  void SetUp() override {
    UpdaterFixture::SetUp();
    ASSERT_NE(peer.Port(), 0) << "the hostile peer did not start";
  }
  void TearDown() override {
    UpdaterFixture::TearDown();
    VersionCheck::MaxReplyBytes = std::int64_t{1} << 20;
    LauncherUpdater2::MaxFileListBytes = std::int64_t{64} << 20;
  }

  // The list the updater finds in its cache for the content servers `bases`: nothing is fetched for it.
  void CacheList(const Strings& bases, const Strings& lines) const {
    WriteFile(GameRes("list.settings." + Runtime::Md5::HexOf(bases[0])), "\xEF\xBB\xBF" + LauncherTest::Joined(lines));
  }
  // Starts the updater on the content servers `bases` with `lines` as their (cached) list.
  void StartOn(const Strings& bases, const Strings& lines) {
    CacheList(bases, lines);
    ServeConfig(Config(json(bases)));
    Start();
  }
  // The longest line logged so far.
  std::size_t LongestLogLine() {
    std::size_t longest = 0;
    for (const auto& line : Lines()) longest = std::max(longest, line.message.size());
    return longest;
  }

  HostilePeer peer;
};

// Bytes that differ along the file, so a shifted or partly wrong copy cannot pass.
std::string Numbered(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return bytes;
}

TEST_F(LauncherUpdater2FaultTest, CorruptBytesOnEveryServerAskThePlayerAfterThreeTriesPerServerAndRetryGoesRoundAgain) {
  const std::string content = Numbered(20000);
  peer.Serve("f.bin", content);
  const Strings bases = {peer.Base("corrupt.1"), peer.Base("corrupt.2")};
  StartOn(bases, {Line("f.bin", content)});
  ASSERT_TRUE(PumpIdleUntil([&] { return Shown() != nullptr; }, 1, 30));
  EXPECT_EQ(Shown()->content->Text(), "List failed");
  EXPECT_EQ(peer.Requests("corrupt.1", "f.bin"), 3);
  EXPECT_EQ(peer.Requests("corrupt.2", "f.bin"), 3);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "f.bin refused: MD5 "), 6);
  EXPECT_FALSE(std::filesystem::exists(GameRes("f.bin")));
  EXPECT_FALSE(std::filesystem::exists(GameRes("f.bin.part~")));
  // Held: no try while the player has not chosen.
  for (int i = 0; i < 60; ++i) Pump(1);
  EXPECT_EQ(peer.Requests("corrupt.1", "f.bin") + peer.Requests("corrupt.2", "f.bin"), 6);

  Shown()->sureBtn->FireClick();
  ASSERT_TRUE(PumpIdleUntil(
      [&] { return CountLogged(Engine::LogLevel::Error, "a file failed on every content server") == 2; }, 1, 30));
  EXPECT_EQ(peer.Requests("corrupt.1", "f.bin"), 6);
  EXPECT_EQ(peer.Requests("corrupt.2", "f.bin"), 6);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(ReadFile(GameRes("list.settings")), "");
}

TEST_F(LauncherUpdater2FaultTest, ATryThatFailsOnOneServerGoesToTheNextKeepingOnlyBytesItCanContinue) {
  struct Case {
    const char* mode;
    int requests;       // to the failing server
    bool continued;     // the next server is asked only for the rest
  };
  const std::string content = Numbered(300000);
  peer.Serve("f.bin", content);
  // A closed connection before any answer is tried again on a new one while the request's budget lasts.
  const int closes = 1 + Core::HTTPConnections::MAX_CONNECTION_PRE_DOMAIN;
  int index = 0;  // names each case's servers apart
  for (const Case& c : {Case{"close", closes, false}, Case{"short", 1, true}, Case{"corrupt", 1, false},
                        Case{"long", 1, false}}) {
    SCOPED_TRACE(c.mode);
    std::filesystem::remove_all(GameRes());
    const std::string failing = std::string(c.mode) + "." + std::to_string(++index);
    const std::string good = "ok." + std::to_string(index);
    // The list's own fetch moves the rotation on: the first file goes to the second server.
    StartOn({peer.Base(good), peer.Base(failing)}, {Line("f.bin", content)});
    const int before = completions;
    ASSERT_TRUE(PumpIdleUntil([&] { return completions > before && !handle; }, 1, 30));
    EXPECT_EQ(ReadFile(GameRes("f.bin")), content);
    EXPECT_FALSE(std::filesystem::exists(GameRes("f.bin.part~")));
    EXPECT_EQ(peer.Requests(failing, "f.bin"), c.requests);
    const Strings ranges = peer.Ranges(good, "f.bin");
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0], c.continued ? "bytes=" + std::to_string(content.size() / 2) + "-" : "-");
    EXPECT_EQ(ReadFile(GameRes("list.settings")), Line("f.bin", content) + "\n");
  }
  // A body longer than its line is aborted at once: the peer could not send its 64 MiB more.
  PumpUntil([&] { return !peer.Sent("long.4", "f.bin").empty(); }, 1.0 / 30, 10);
  const std::vector<std::int64_t> sent = peer.Sent("long.4", "f.bin");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_LT(sent[0], static_cast<std::int64_t>(content.size()) + (std::int64_t{16} << 20));
}

TEST_F(LauncherUpdater2FaultTest, EndlessRepliesFailAtTheirCapWithTheirRetryDialogAndLogLinesStayBounded) {
  struct Case {
    const char* name;
    bool config;  // the configuration reply (else the file list)
    const char* mode;
    const char* tip;
  };
  VersionCheck::MaxReplyBytes = 64 * 1024;
  LauncherUpdater2::MaxFileListBytes = 256 * 1024;
  // Below the cap but not a reply: refused, and quoted only in part.
  peer.Serve("100101/1001", std::string(50000, '{'));
  for (const Case& c : {Case{"an endless configuration reply", true, "endless.1", "Config failed"},
                        Case{"an endless chunked configuration reply", true, "chunked.1", "Config failed"},
                        Case{"a long reply that is not JSON", true, "ok.1", "Config failed"},
                        Case{"an endless list", false, "endless.2", "List failed"},
                        Case{"an endless chunked list", false, "chunked.2", "List failed"}}) {
    SCOPED_TRACE(c.name);
    if (Engine::SceneObject* object = Engine::SceneObject::Find("Updater")) Engine::SceneObject::DestroyNow(object);
    UI::GRoot::inst().RemoveChildren(true);  // the last case's dialog, left unanswered
    if (c.config) {
      Start({peer.Base(c.mode)});
    } else {
      ServeConfig(Config(json::array({peer.Base(c.mode)})));
      Start();
    }
    ASSERT_TRUE(PumpUntil([&] { return Shown() != nullptr; }));
    EXPECT_EQ(Shown()->content->Text(), c.tip);
    const std::string path = c.config ? "100101/1001" : "list.settings";
    ASSERT_TRUE(PumpUntil([&] { return !peer.Sent(c.mode, path).empty(); }, 1.0 / 30, 10)) << "the peer is still sending";
    EXPECT_LT(peer.Sent(c.mode, path).back(), std::int64_t{16} << 20);
  }
  EXPECT_LT(LongestLogLine(), 4096u);
  // The long reply, quoted in part.
  int quoted = 0;
  for (const auto& line : Lines())
    if (line.message.rfind("Get cdn content error, {{{", 0) == 0 && line.message.find("... (") != std::string::npos) ++quoted;
  EXPECT_EQ(quoted, 1);
}

TEST_F(LauncherUpdater2FaultTest, ATrickledHeadIsAbortedTenSecondsAfterItsConnection) {
  const std::string content = Numbered(5000);
  peer.Serve("f.bin", content);
  StartOn({peer.Base("ok"), peer.Base("trickle-head")}, {Line("f.bin", content)});
  // Whole seconds while the trickled try is the only one; then the retry must not look stalled itself.
  ASSERT_TRUE(PumpUntil([&] { return CountLogged(Engine::LogLevel::Log, "Aborted: ") > 0; }, 1.0));
  ASSERT_TRUE(PumpIdleUntil([&] { return Done(); }));
  EXPECT_EQ(ReadFile(GameRes("f.bin")), content);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "Aborted: " + peer.Base("trickle-head") + "/f.bin"), 1);
  EXPECT_EQ(peer.Requests("trickle-head", "f.bin"), 1);
  EXPECT_EQ(peer.Ranges("ok", "f.bin"), Strings{"-"});
}

TEST_F(LauncherUpdater2FaultTest, ATrickledBodyIsAbortedBelowTheLowSpeedAndTheNextServerSendsTheRest) {
  const std::string content = Numbered(5000);
  peer.Serve("f.bin", content);
  StartOn({peer.Base("ok"), peer.Base("trickle-body")}, {Line("f.bin", content)});
  // A second of the test clock passes only once another byte arrived (at most a bounded real wait): the
  // body never stalls, it crawls.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::int64_t seen = 0;
  const auto crawled = [&] { return CountLogged(Engine::LogLevel::Log, "Aborted, below") > 0; };
  while (!crawled() && std::chrono::steady_clock::now() < deadline) {
    const auto wait = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (handle && handle->downloadedSize.load() == seen && std::chrono::steady_clock::now() < wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // bounded poll for socket I/O
    if (handle) seen = handle->downloadedSize.load();
    Pump(1.0);
  }
  ASSERT_TRUE(PumpIdleUntil([&] { return Done(); }));
  EXPECT_EQ(ReadFile(GameRes("f.bin")), content);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "Aborted, below 1 KiB/s for 30 s: " + peer.Base("trickle-body")), 1);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "Aborted: "), 0);
  // What crawled in was kept: the next server sent the rest.
  const Strings ranges = peer.Ranges("ok", "f.bin");
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_NE(ranges[0], "-");
}

TEST_F(LauncherUpdater2FaultTest, APartialIsContinuedOnlyWhereTheAnswerCanContinueIt) {
  struct Case {
    const char* name;
    const char* mode;
    std::size_t partial;  // bytes of the partial file
    bool rightBytes;      // the partial holds the file's first bytes
    Strings ranges;       // the requests' Range headers
  };
  const std::string content = Numbered(100000);
  peer.Serve("f.bin", content);
  const std::string rest = "bytes=40000-";
  const Case cases[] = {
      {"a range from where the partial ends", "ok.1", 40000, true, {rest}},
      {"an answer without a range rewrites it", "norange.1", 40000, true, {rest}},
      {"a range from elsewhere is refused and fetched whole", "badrange.1", 40000, true, {rest, "-"}},
      {"wrong bytes fail the whole-file digest", "ok.2", 40000, false, {rest, "-"}},
      {"a partial as long as the file is not continued", "ok.3", content.size(), true, {"-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(GameRes());
    std::string partial = content.substr(0, c.partial);
    if (!c.rightBytes) partial[100] ^= 1;
    WriteFile(GameRes("f.bin.part~"), partial);
    const int before = completions;
    StartOn({peer.Base(c.mode)}, {Line("f.bin", content)});
    ASSERT_TRUE(PumpIdleUntil([&] { return completions > before && !handle; }, 1, 30));
    EXPECT_EQ(ReadFile(GameRes("f.bin")), content);
    EXPECT_FALSE(std::filesystem::exists(GameRes("f.bin.part~")));
    EXPECT_EQ(peer.Ranges(c.mode, "f.bin"), c.ranges);
  }
}

}  // namespace
