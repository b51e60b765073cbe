// The download slots: slot reuse, freeing only the slot that still holds a request, the stall guard and the shutdown.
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
  void Put(const std::shared_ptr<Core::HTTPRequest>& request) { slots.Put(request, std::make_shared<UpdateDownload>()); }

  DownloadSlots slots;
  Strings completed;  // completions, in order
};

TEST_F(DownloadSlotsTest, AFreedSlotIsTakenAgainAndAStallAbortsNewestSlotFirst) {
  auto a = Request("a");
  auto b = Request("b");
  Put(a);
  Put(b);
  slots.Completed(a);  // a's slot, the first, is free again
  EXPECT_EQ(slots.InFlight(), 1);
  Put(Request("c"));
  Put(Request("d"));
  EXPECT_EQ(slots.InFlight(), 3);
  slots.Arm(100);
  slots.Watch(120, 0);
  EXPECT_EQ(completed, (Strings{"d", "b", "c"}));
  EXPECT_EQ(slots.InFlight(), 0);
}

TEST_F(DownloadSlotsTest, ACompletionFreesOnlyTheSlotThatStillHoldsItsRequest) {
  // A stall abort whose completion comes later: the slot went to a newer try meanwhile.
  auto late = Request("late", false);
  Put(late);
  slots.Arm(1);
  slots.Watch(12, 0);
  ASSERT_EQ(completed, Strings{"late"});
  auto newer = Request("newer");
  Put(newer);
  slots.Completed(late);
  EXPECT_EQ(slots.InFlight(), 1);
  slots.Watch(23, 0);
  EXPECT_EQ(completed, (Strings{"late", "newer"}));
  EXPECT_EQ(slots.InFlight(), 0);
}

TEST_F(DownloadSlotsTest, TheGuardWaitsMoreThanTenSecondsWithoutSpeedAndOnlyOnceArmed) {
  Put(Request("a"));
  slots.Watch(1000, 0);  // not armed
  EXPECT_TRUE(completed.empty());
  slots.Arm(100);
  slots.Watch(110, 0);  // exactly ten seconds
  EXPECT_TRUE(completed.empty());
  slots.Watch(115, 1);  // speed: the guard starts again
  slots.Watch(125, 0);
  EXPECT_TRUE(completed.empty());
  slots.Watch(125.5, 0);
  EXPECT_EQ(completed, Strings{"a"});
  // The guard watches again from the abort.
  Put(Request("b"));
  slots.Watch(135, 0);
  EXPECT_EQ(completed, Strings{"a"});
  slots.Watch(136, 0);
  EXPECT_EQ(completed, (Strings{"a", "b"}));
}

TEST_F(DownloadSlotsTest, AbortAllAbortsNewestFirstDeletesThePartialFilesAndEmptiesTheSlots) {
  TestSupport::TempFolder folder("slots");
  ASSERT_FALSE(folder.Path().empty());
  std::vector<std::shared_ptr<UpdateDownload>> downloads;
  for (const char* name : {"one", "two"}) {
    auto download = std::make_shared<UpdateDownload>();
    download->target = folder.Path() + "/" + name;
    download->partial = download->target + ".part";
    download->OpenPartial();
    slots.Put(Request(name, false), download);
    downloads.push_back(download);
  }
  ASSERT_TRUE(std::filesystem::exists(downloads[0]->partial));
  slots.AbortAll();
  EXPECT_EQ(completed, (Strings{"two", "one"}));
  for (const auto& download : downloads) {
    EXPECT_FALSE(std::filesystem::exists(download->partial)) << download->partial;
    EXPECT_EQ(download->file, nullptr);
  }
  slots.Arm(1);
  slots.Watch(100, 0);
  EXPECT_EQ(completed.size(), 2u);
  slots.AbortAll();
}

}  // namespace
