// Equality, hash and text of a key and value pair.
#include "core/Pair.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using IntPair = Core::Pair<int, int>;
using PtrPair = Core::Pair<std::shared_ptr<int>, std::shared_ptr<std::string>>;

// Equals takes a pair pointer or a Core::Object. The Object form matches only if it holds the same
// pair type, directly or through a shared_ptr, with equal key and value.
TEST(PairTest, EqualsComparesKeysAndValues) {
  const IntPair pair(1, 2);
  EXPECT_TRUE(pair.Equals(&pair));
  EXPECT_TRUE(pair.Equals(Core::Object(IntPair(1, 2))));
  EXPECT_FALSE(pair.Equals(Core::Object(IntPair(1, 3))));
  EXPECT_FALSE(pair.Equals(Core::Object(IntPair(2, 2))));
  // The cast selects the pointer overload; a null pair equals nothing.
  EXPECT_FALSE(pair.Equals(static_cast<const IntPair*>(nullptr)));
  EXPECT_FALSE(pair.Equals(Core::Object()));
  // The numbers match, but the key type is long instead of int.
  EXPECT_FALSE(pair.Equals(Core::Object(Core::Pair<long, int>(1, 2))));  // another pair type
  EXPECT_FALSE(pair.Equals(Core::Object(1)));
  auto shared = std::make_shared<IntPair>(1, 2);
  EXPECT_TRUE(pair.Equals(Core::Object(shared)));
  EXPECT_TRUE(pair == IntPair(1, 2));
}

TEST(PairTest, EmptyKeyAndValueEqualOnlyEmptyOnes) {
  auto key = std::make_shared<int>(1);
  auto value = std::make_shared<std::string>("v");
  const PtrPair empty(nullptr, nullptr);
  EXPECT_TRUE(empty == PtrPair(nullptr, nullptr));
  EXPECT_FALSE(empty == PtrPair(key, nullptr));
  EXPECT_FALSE(empty == PtrPair(nullptr, value));
  EXPECT_FALSE(PtrPair(key, nullptr) == empty);
  EXPECT_TRUE(PtrPair(key, value) == PtrPair(key, value));
  // Both keys point to a 1, but shared_ptr compares addresses, so separately made keys differ.
  EXPECT_FALSE(PtrPair(key, value) == PtrPair(std::make_shared<int>(1), value));  // a pointer's own equality
}

TEST(PairTest, HashIsKeyTimesThirteenPlusValueIn32Bits) {
  // An empty key or value counts as hash 0, so 0 * 13 + 0 = 0.
  EXPECT_EQ(PtrPair(nullptr, nullptr).GetHashCode(), 0);
  auto value = std::make_shared<std::string>("v");
  // With an empty key only the value's hash remains, cut to its low 32 bits. It hashes the
  // pointer, not the string, in line with equality.
  EXPECT_EQ(PtrPair(nullptr, value).GetHashCode(),
            static_cast<int>(static_cast<std::uint32_t>(std::hash<std::shared_ptr<std::string>>{}(value))));
  EXPECT_EQ(IntPair(3, 4).GetHashCode(), IntPair(3, 4).GetHashCode());
  // The factor makes order count: where std::hash<int> returns the number itself, 3 * 13 + 4 = 43
  // but 4 * 13 + 3 = 55.
  EXPECT_NE(IntPair(3, 4).GetHashCode(), IntPair(4, 3).GetHashCode());
  // Wraps instead of overflowing: 0x7FFFFFFF * 13 + 5 mod 2^32.
  EXPECT_EQ(IntPair(0x7FFFFFFF, 5).GetHashCode(),
            static_cast<int>(static_cast<std::uint32_t>(std::hash<int>{}(0x7FFFFFFF)) * 13u +
                             static_cast<std::uint32_t>(std::hash<int>{}(5))));
}

TEST(PairTest, ToStringJoinsTextsWithEquals) {
  EXPECT_EQ(IntPair(1, 2).ToString(), "1=2");
  // Text, unlike equality and hash, looks through the pointer to "v". An empty side adds nothing,
  // but the "=" stays.
  EXPECT_EQ(PtrPair(nullptr, std::make_shared<std::string>("v")).ToString(), "=v");
  EXPECT_EQ(PtrPair(std::make_shared<int>(7), nullptr).ToString(), "7=");
  EXPECT_EQ((Core::Pair<std::string, double>("speed", 1.5).ToString()), "speed=1.5");
}

}  // namespace
