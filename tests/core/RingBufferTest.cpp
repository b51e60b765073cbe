// The ring of absolutely indexed entries.
#include "core/RingBuffer.h"

#include "core/Logger.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Core {

// Test-only view of the ring's internals.
struct RingBufferTestAccess {
  template <class T>
  static std::size_t SlotCount(const RingBuffer<T>& ring) {
    return ring.buffer.size();
  }
  template <class T>
  static const T& SlotAt(const RingBuffer<T>& ring, std::size_t slot) {
    return ring.buffer[slot];
  }
  // Places an empty ring at an absolute index, as if that many entries had passed through it.
  template <class T>
  static void Seed(RingBuffer<T>& ring, std::uint32_t index) {
    // Equal indices mean an empty ring, so both must move together; a gap between them would count
    // slots that were never filled as live entries.
    ring.readIndex = index;
    ring.writeIndex = index;
  }
};

}  // namespace Core

namespace {

using Core::RingBuffer;
using Core::RingBufferTestAccess;
using Item = std::shared_ptr<int>;

class RingBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Core::Logger::SetOnLogError(Core::CallBack<std::string>([this](std::string text) { errors.push_back(text); }));
  }
  // The handler captures this fixture, so it is removed before the fixture is destroyed; a later
  // log call would otherwise write into a dead vector.
  void TearDown() override { Core::Logger::SetOnLogError(nullptr); }

  std::vector<std::string> errors;
};

TEST_F(RingBufferTest, SlotsArePowerOfTwoAtLeastEightAndCapacityIsAsRequested) {
  struct Case {
    int capacity;
    std::size_t slots;
  };
  // Capacity 0 still gets 8 slots but accepts nothing: the fill loop does not run and the first
  // put returns -1. Capacity 9 gets 16 slots, yet the tenth put is refused, because fullness
  // follows the requested capacity and not the slot count.
  for (Case c : {Case{0, 8}, Case{1, 8}, Case{3, 8}, Case{8, 8}, Case{9, 16}, Case{16, 16}, Case{17, 32}}) {
    RingBuffer<int> ring(c.capacity);
    EXPECT_EQ(RingBufferTestAccess::SlotCount(ring), c.slots) << c.capacity;
    for (int i = 0; i < c.capacity; ++i) EXPECT_EQ(ring.PutValue(i), i);
    EXPECT_TRUE(ring.IsFullSize()) << c.capacity;
    EXPECT_EQ(ring.PutValue(99), -1) << c.capacity;
  }
}

TEST_F(RingBufferTest, FullRingRefusesPutWithoutOverwriting) {
  RingBuffer<int> ring(3);
  ring.PutValue(1);
  ring.PutValue(2);
  ring.PutValue(3);
  EXPECT_EQ(ring.PutValue(4), -1);
  ASSERT_EQ(errors.size(), 1u);
  // The refused put does not advance writeIndex: it is still 3 after the three accepted ones.
  EXPECT_EQ(errors[0], "RingBuffer::PutValue out of capacity (readIndex:0 writeIndex:3 capacity:3)");
  int value = 0;
  for (int expected : {1, 2, 3}) {
    ASSERT_TRUE(ring.TryGetValue(value));
    EXPECT_EQ(value, expected);
  }
  EXPECT_FALSE(ring.TryGetValue(value));
}

// Capacity 2 has 8 slots, so from index 8 on the entries reuse slots while the returned index
// keeps counting up to 19.
TEST_F(RingBufferTest, IndicesKeepGrowingPastTheSlotCount) {
  RingBuffer<int> ring(2);
  int value = 0;
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(ring.PutValue(i * 10), i);
    ASSERT_TRUE(ring.TryGetValue(value));
    EXPECT_EQ(value, i * 10);
  }
  EXPECT_EQ(ring.GetSize(), 0);
}

TEST_F(RingBufferTest, TakeSkipsEntriesEmptiedBySetValue) {
  RingBuffer<Item> ring(8);
  const int a = ring.PutValue(std::make_shared<int>(1));
  const int b = ring.PutValue(std::make_shared<int>(2));
  ring.PutValue(std::make_shared<int>(3));
  ASSERT_TRUE(ring.SetValue(b, nullptr));
  EXPECT_EQ(ring.GetSize(), 3);
  Item value;
  ASSERT_TRUE(ring.TryGetValue(value));
  EXPECT_EQ(*value, 1);
  EXPECT_EQ(ring.GetSize(), 2);  // the emptied entry still counts until it is passed
  // One take passes two entries: the emptied index 1 is dropped and index 2 is handed out, so the
  // size falls from 2 to 0.
  ASSERT_TRUE(ring.TryGetValue(value));
  EXPECT_EQ(*value, 3);
  EXPECT_EQ(ring.GetSize(), 0);
  EXPECT_FALSE(ring.TryGetValue(value));
  // A failed take also resets the output, which still held the entry with 3.
  EXPECT_EQ(value, nullptr);
  // A taken slot no longer holds the object.
  EXPECT_EQ(RingBufferTestAccess::SlotAt(ring, static_cast<std::size_t>(a)), nullptr);
}

TEST_F(RingBufferTest, SetValueOutsideTheLiveRangeIsRefused) {
  RingBuffer<int> ring(8);
  for (int i = 0; i < 4; ++i) ring.PutValue(i);
  int value = 0;
  ring.TryGetValue(value);  // live range 1..4
  ASSERT_TRUE(ring.SetValue(1, 10));
  ASSERT_TRUE(ring.SetValue(3, 30));
  // The live range is half-open: 0 has been taken, 4 is the next index to be written, and 5 and -1
  // lie further out.
  for (int index : {0, 4, 5, -1}) EXPECT_FALSE(ring.SetValue(index, 99)) << index;
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0], "RingBuffer::SetValue out of capacity (index:0 readIndex:1 writeIndex:4 capacity:8)");
  for (int expected : {10, 2, 30}) {
    ASSERT_TRUE(ring.TryGetValue(value));
    EXPECT_EQ(value, expected);
  }
}

TEST_F(RingBufferTest, ClearEmptiesLiveSlotsAndRestartsAtZero) {
  RingBuffer<Item> ring(8);
  Item value;
  // Twelve put-and-take pairs move both indices to 12, past the 8 slots, so Clear must find live
  // entries 12 to 14 by wrapped position rather than from slot 0.
  for (int i = 0; i < 12; ++i) {
    ring.PutValue(std::make_shared<int>(i));
    ASSERT_TRUE(ring.TryGetValue(value));
  }
  value.reset();
  const Item held = std::make_shared<int>(7);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ring.PutValue(held), 12 + i);
  EXPECT_EQ(held.use_count(), 4);
  ring.Clear();
  EXPECT_EQ(held.use_count(), 1);  // the ring let go of all three live entries
  EXPECT_EQ(ring.GetSize(), 0);
  EXPECT_FALSE(ring.TryGetValue(value));
  EXPECT_EQ(ring.PutValue(std::make_shared<int>(5)), 0);
  ASSERT_TRUE(ring.TryGetValue(value));
  EXPECT_EQ(*value, 5);
}

// Absolute indices used to be signed and compared with <, so after 2^31 puts the ring stopped working.
TEST_F(RingBufferTest, IndexOverflowAfter2Pow31Puts) {
  struct Case {
    std::uint32_t start;
    std::vector<int> indices;
  };
  // Each ring gets five puts across a wrap. From 0x7FFFFFFE the third index is 0x80000000, which
  // reads as INT_MIN in an int; from 0xFFFFFFFD the fourth wraps to 0.
  const Case cases[] = {
      {0x7FFFFFFEu, {INT_MAX - 1, INT_MAX, INT_MIN, INT_MIN + 1, INT_MIN + 2}},
      {0xFFFFFFFDu, {-3, -2, -1, 0, 1}},
  };
  for (const Case& c : cases) {
    RingBuffer<Item> ring(5);
    RingBufferTestAccess::Seed(ring, c.start);
    for (std::size_t i = 0; i < c.indices.size(); ++i)
      EXPECT_EQ(ring.PutValue(std::make_shared<int>(static_cast<int>(i))), c.indices[i]) << c.start;
    // Size must be the unsigned difference of the indices: in the second case writeIndex is 2 and
    // readIndex 4294967293, and 2 - 4294967293 modulo 2^32 is 5.
    EXPECT_EQ(ring.GetSize(), 5);
    EXPECT_TRUE(ring.IsFullSize());
    EXPECT_EQ(ring.PutValue(std::make_shared<int>(9)), -1);
    // Indices on both sides of the wrap address the live range.
    EXPECT_TRUE(ring.SetValue(c.indices[1], nullptr));
    EXPECT_TRUE(ring.SetValue(c.indices[3], std::make_shared<int>(30)));
    EXPECT_FALSE(ring.SetValue(static_cast<int>(c.start - 1), nullptr));
    EXPECT_FALSE(ring.SetValue(static_cast<int>(c.start + 5), nullptr));
    Item value;
    std::vector<int> taken;
    while (ring.TryGetValue(value)) taken.push_back(*value);
    EXPECT_EQ(taken, (std::vector<int>{0, 2, 30, 4})) << c.start;
    EXPECT_EQ(ring.GetSize(), 0);
    EXPECT_FALSE(ring.IsFullSize());
    EXPECT_EQ(ring.PutValue(std::make_shared<int>(1)), static_cast<int>(c.start + 5));
  }
}

}  // namespace
