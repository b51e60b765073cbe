// The download slots: slot reuse, freeing only the slot that still holds a request, the stall and low-speed guards and the shutdown.
#include "launcher/DownloadSlots.h"

#include "core/ThreadHelper.h"
#include "net/HTTPConnections.h"
#include "platform/runtime/Uri.h"
#include "tests/platform/runtime/NginxProcess.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Requests that are never sent: an abort completes them at once on the main thread.
class DownloadSlotsTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Core::ThreadHelper::Init();
  }
  void TearDown() override {
    Core::HTTPConnections::ResetForTests();
    Core::ThreadHelper::ResetForTests();
    EngineFixture::TearDown();
  }

  // A request for `name` whose completion is logged in `completed` and, when `report`, told to the slots as
  // the updater does.
  std::shared_ptr<Core::HTTPRequest> Request(const std::string& name, bool report = true) {
    auto request = std::make_shared<Core::HTTPRequest>(*Runtime::Uri::TryCreate("http://127.0.0.1:9/" + name));
    request->SetOnComplete(Core::HTTPRequest::RequestCallBack([this, name, report](std::shared_ptr<Core::HTTPRequest> done) {
      completed.push_back(name);
      if (report) slots.Completed(done);
    }));
    return request;
  }
  // A try put at `now`; `connected`: its request already has a connection.
  std::shared_ptr<UpdateDownload> Put(const std::shared_ptr<Core::HTTPRequest>& request, double now = 0,
                                      bool connected = true) {
    auto download = std::make_shared<UpdateDownload>();
    download->connected = connected;
    slots.Put(request, download, now);
    return download;
  }

  DownloadSlots slots;
  Strings completed;  // completions, in order
};

TEST_F(DownloadSlotsTest, AFreedSlotIsTakenAgainAndStalledDownloadsAreAbortedNewestSlotFirst) {
  auto a = Request("a");
  auto b = Request("b");
  Put(a);
  Put(b);
  slots.Completed(a);  // a's slot, the first, is free again
  EXPECT_EQ(slots.InFlight(), 1);
  Put(Request("c"));
  Put(Request("d"));
  EXPECT_EQ(slots.InFlight(), 3);
  slots.Watch(100);  // the watch of each begins
  slots.Watch(120);
  EXPECT_EQ(completed, (Strings{"d", "b", "c"}));
  EXPECT_EQ(slots.InFlight(), 0);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "Aborted: http://127.0.0.1:9/"), 3);
}

TEST_F(DownloadSlotsTest, ACompletionFreesOnlyTheSlotThatStillHoldsItsRequest) {
  // A stall abort whose completion comes later: the slot went to a newer try meanwhile.
  auto late = Request("late", false);
  Put(late);
  slots.Watch(1);
  slots.Watch(12);
  ASSERT_EQ(completed, Strings{"late"});
  auto newer = Request("newer");
  Put(newer, 12);
  slots.Completed(late);
  EXPECT_EQ(slots.InFlight(), 1);
  slots.Watch(13);
  slots.Watch(24);
  EXPECT_EQ(completed, (Strings{"late", "newer"}));
  EXPECT_EQ(slots.InFlight(), 0);
}

TEST_F(DownloadSlotsTest, EachDownloadIsWatchedFromItsConnectionAndItsOwnLastByte) {
  auto waiting = Put(Request("waiting"), 0, false);  // waits for a pooled connection all along
  auto quiet = Put(Request("quiet"));
  auto busy = Put(Request("busy"));
  slots.Watch(100);
  for (double now = 101; now <= 110; now += 1) {
    busy->bodyBytes += 65536;  // a healthy download beside a silent one does not keep it alive
    slots.Watch(now);
  }
  EXPECT_TRUE(completed.empty());  // exactly ten seconds
  busy->bodyBytes += 65536;
  slots.Watch(110.5);
  EXPECT_EQ(completed, Strings{"quiet"});
  // A byte of its own starts the ten seconds again.
  waiting->connected = true;
  slots.Watch(111);
  waiting->bodyBytes += 1;
  slots.Watch(120);
  busy->bodyBytes += 65536;
  slots.Watch(130.5);
  EXPECT_EQ(completed, (Strings{"quiet", "waiting"}));
  EXPECT_EQ(slots.InFlight(), 1);
}

TEST_F(DownloadSlotsTest, ADownloadBelowTheLowSpeedOverASpanIsAbortedAndOneAtItGoesOn) {
  struct Case {
    const char* name;
    std::int64_t bytesPerSecond;  // what arrives, every second
    bool aborted;
  };
  for (const Case& c : {Case{"crawl", 1023, true}, Case{"enough", 1024, false}}) {
    SCOPED_TRACE(c.name);
    completed.clear();
    auto download = Put(Request(c.name, false));
    slots.Watch(0);
    for (int second = 1; second <= 30; ++second) {
      download->bodyBytes += c.bytesPerSecond;
      slots.Watch(second);
      if (second < 30) {
        ASSERT_TRUE(completed.empty()) << second;
      }
    }
    EXPECT_EQ(completed, c.aborted ? Strings{c.name} : Strings{});
    if (!c.aborted) slots.AbortAll();
  }
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "Aborted, below 1 KiB/s for 30 s: http://127.0.0.1:9/crawl"), 1);
}

TEST_F(DownloadSlotsTest, AbortAllAbortsNewestFirstKeepsOnlyPartialsALaterStartCanContinue) {
  TestSupport::TempFolder folder("slots");
  ASSERT_FALSE(folder.Path().empty());
  std::vector<std::shared_ptr<UpdateDownload>> downloads;
  for (const char* name : {"empty", "begun"}) {
    auto download = std::make_shared<UpdateDownload>();
    download->info = AssetFileInfo(name, std::string(name) + "|m|10");
    download->target = folder.Path() + "/" + name;
    download->partial = download->target + ".part~";
    download->OpenPartial();
    slots.Put(Request(name, false), download, 0);
    downloads.push_back(download);
  }
  const std::string begun = "begun";
  downloads[1]->OnThreadBody(200, {}, std::span(reinterpret_cast<const std::uint8_t*>(begun.data()), begun.size()));
  slots.AbortAll();
  EXPECT_EQ(completed, (Strings{"begun", "empty"}));
  EXPECT_FALSE(std::filesystem::exists(downloads[0]->partial));
  EXPECT_EQ(std::filesystem::file_size(downloads[1]->partial), begun.size());
  for (const auto& download : downloads) EXPECT_EQ(download->file, nullptr);
  slots.Watch(100);
  slots.Watch(200);
  EXPECT_EQ(completed.size(), 2u);
  slots.AbortAll();
}

}  // namespace
