// The object pool's free list, counts and hooks.
#include "core/ObjectPool.h"

#include "core/Logger.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Node {
  int id = 0;
};
using NodePtr = std::shared_ptr<Node>;

class ObjectPoolTest : public ::testing::Test {
 protected:
  // Both callbacks capture the fixture, so TearDown has to remove them before it is destroyed.
  void SetUp() override {
    Core::Logger::SetOnLogError(Core::CallBack<std::string>([this](std::string text) { errors.push_back(text); }));
    Core::Logger::SetOnLogException(
        Core::CallBack<std::string>([this](std::string text) { exceptions.push_back(text); }));
  }
  void TearDown() override {
    Core::Logger::SetOnLogError(nullptr);
    Core::Logger::SetOnLogException(nullptr);
    // The flag is static, and the double release test leaves it true.
    Core::Logger::isEditor = false;
  }

  // A pool that numbers its creations and records every hook call as "get:1", "release:1", "destroy:1".
  Core::ObjectPool<NodePtr> MakePool() {
    // The hooks capture the fixture, so a pool must not be used after the test that made it.
    Core::ObjectPool<NodePtr> pool(4, Core::CallBackT<NodePtr>([this] {
                                     auto node = std::make_shared<Node>();
                                     // Ids start at 1 and follow creation order, so an id of 3
                                     // proves a third object was made.
                                     node->id = ++created;
                                     return node;
                                   }),
                                   Core::CallBack<NodePtr>([this](NodePtr n) { Record("get", n); }),
                                   Core::CallBack<NodePtr>([this](NodePtr n) { Record("release", n); }));
    pool.SetOnDestory(Core::CallBack<NodePtr>([this](NodePtr n) { Record("destroy", n); }));
    return pool;
  }
  void Record(const char* what, const NodePtr& node) {
    // An empty pointer has no id to read.
    calls.push_back(std::string(what) + ":" + (node ? std::to_string(node->id) : "null"));
  }

  int created = 0;
  std::vector<std::string> calls;
  std::vector<std::string> errors;
  std::vector<std::string> exceptions;
};

TEST_F(ObjectPoolTest, ReleasedObjectIsReusedAndOnlyCreationsCount) {
  auto pool = MakePool();
  NodePtr first = pool.Get();
  NodePtr second = pool.Get();
  EXPECT_EQ(pool.CountAll(), 2);
  EXPECT_EQ(pool.CountActive(), 2);
  pool.Release(first);
  EXPECT_EQ(pool.CountInactive(), 1);
  // Active objects are those created less those held: 2 - 1 = 1.
  EXPECT_EQ(pool.CountActive(), 1);
  EXPECT_EQ(pool.Get(), first);
  EXPECT_EQ(created, 2);
  EXPECT_EQ(pool.CountAll(), 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"get:1", "get:2", "release:1", "get:1"}));
}

TEST_F(ObjectPoolTest, GetIsLastReleasedFirstAndEmptyEntryIsReplaced) {
  auto pool = MakePool();
  NodePtr a = pool.Get();
  NodePtr b = pool.Get();
  pool.Release(a);
  pool.Release(b);
  // The free list is now a, b, empty from bottom to top. The next three Gets pop it in reverse,
  // and the empty entry costs one creation, which brings CountAll to 3.
  pool.Release(nullptr);
  EXPECT_EQ(pool.Get()->id, 3);  // the empty entry popped: a new object
  EXPECT_EQ(pool.Get(), b);
  EXPECT_EQ(pool.Get(), a);
  EXPECT_EQ(pool.CountAll(), 3);
}

TEST_F(ObjectPoolTest, ClearDestroysHeldObjectsTopFirstAndKeepsCountAll) {
  auto pool = MakePool();
  NodePtr a = pool.Get();
  NodePtr b = pool.Get();
  pool.Release(a);
  pool.Release(b);
  // Drops the get and release records so that only the destroy order is compared.
  calls.clear();
  pool.Clear();
  EXPECT_EQ(calls, (std::vector<std::string>{"destroy:2", "destroy:1"}));
  EXPECT_EQ(pool.CountInactive(), 0);
  // CountAll counts creations, so destroying both objects leaves it at 2, and the next Get has to
  // make number 3.
  EXPECT_EQ(pool.CountAll(), 2);
  EXPECT_EQ(pool.Get()->id, 3);
}

TEST_F(ObjectPoolTest, ClearGoesOnWhenOnDestoryThrowsOrReleasesIntoThePool) {
  auto pool = MakePool();
  // The pool did not create these nodes, yet accepts them. Node 2 ends on top, so the throwing
  // call comes first and nodes 1 and 0 must still be visited after it.
  for (int i = 0; i < 3; ++i) pool.Release(std::make_shared<Node>(Node{i}));
  int destroyed = 0;
  pool.SetOnDestory(Core::CallBack<NodePtr>([&](NodePtr node) {
    ++destroyed;
    if (node->id == 2) throw std::runtime_error("destroy failed");
    if (node->id == 1) pool.Release(node);  // released again during the walk: stays for the next Clear
  }));
  pool.Clear();
  // Three calls, for nodes 2, 1 and 0: node 1, released again during the walk, is not visited
  // twice.
  EXPECT_EQ(destroyed, 3);
  // The exception does not leave Clear; it goes to the exception sink as type name, colon and
  // message.
  EXPECT_EQ(exceptions, (std::vector<std::string>{"std::runtime_error: destroy failed"}));
  EXPECT_EQ(pool.CountInactive(), 1);
}

TEST_F(ObjectPoolTest, DoubleReleaseIsReportedOnlyInTheEditorAndPushedTwice) {
  for (bool editor : {false, true}) {
    errors.clear();
    Core::Logger::isEditor = editor;
    auto pool = MakePool();
    NodePtr node = pool.Get();
    pool.Release(node);
    pool.Release(node);
    // The second release is not refused in either mode, so one object fills two entries and two
    // later Gets would return the same pointer.
    EXPECT_EQ(pool.CountInactive(), 2);
    if (editor) {
      EXPECT_EQ(errors, (std::vector<std::string>{
                            "Internal error. Trying to destroy object that is already released to pool."}));
    } else {
      EXPECT_TRUE(errors.empty());
    }
  }
}

TEST_F(ObjectPoolTest, PoolWithoutOnInstanceReportsInsteadOfCreating) {
  // With no creation hook, Get on an empty pool returns null, logs one error and leaves CountAll
  // at 0.
  Core::ObjectPool<NodePtr> pool(0);
  EXPECT_EQ(pool.Get(), nullptr);
  EXPECT_EQ(pool.CountAll(), 0);
  EXPECT_EQ(errors.size(), 1u);
  NodePtr node = std::make_shared<Node>();
  // An object made elsewhere may be released into the pool, and Get then hands it out.
  pool.Release(node);
  EXPECT_EQ(pool.Get(), node);  // hooks are optional once objects exist
}

}  // namespace
