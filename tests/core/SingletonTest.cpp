// The lazily created single instance and its disposal.
#include "core/Singleton.h"

#include <gtest/gtest.h>

namespace {

struct Counted : Core::Singleton<Counted> {
  static inline int constructed = 0;
  static inline int disposed = 0;
  Counted() { ++constructed; }
  void Dispose() override { ++disposed; }
};

TEST(SingletonTest, InstanceIsCreatedOnceUntilDestroy) {
  Counted::constructed = 0;
  Counted::disposed = 0;
  Core::Singleton<Counted>::Destroy();  // nothing to destroy yet
  EXPECT_EQ(Counted::disposed, 0);
  Counted& first = Core::Singleton<Counted>::Instance();
  EXPECT_EQ(&Core::Singleton<Counted>::Instance(), &first);
  EXPECT_EQ(Counted::constructed, 1);
  Core::Singleton<Counted>::Destroy();
  EXPECT_EQ(Counted::disposed, 1);
  Core::Singleton<Counted>::Destroy();
  EXPECT_EQ(Counted::disposed, 1);
  Core::Singleton<Counted>::Instance();
  EXPECT_EQ(Counted::constructed, 2);
  Core::Singleton<Counted>::Destroy();
  EXPECT_EQ(Counted::disposed, 2);
}

// A private constructor works with the friend declaration the header asks for.
class Hidden : public Core::Singleton<Hidden> {
 public:
  int value = 5;

 private:
  friend class Core::Singleton<Hidden>;
  Hidden() = default;
};

TEST(SingletonTest, PrivateConstructorWithFriend) {
  EXPECT_EQ(Core::Singleton<Hidden>::Instance().value, 5);
  Core::Singleton<Hidden>::Destroy();
}

// Destroy used to clear whatever instance was stored after Dispose returned, wiping one that Dispose had
// put in place, and a nested Destroy freed the instance while its Dispose was still running.
struct Replacing : Core::Singleton<Replacing> {
  static inline int alive = 0;
  static inline bool replaceOnDispose = true;
  Replacing() { ++alive; }
  ~Replacing() override { --alive; }
  void Dispose() override {
    if (!replaceOnDispose) return;
    replaceOnDispose = false;
    Core::Singleton<Replacing>::Destroy();   // forgets this instance (kept alive until the outer call ends)
    Core::Singleton<Replacing>::Instance();  // and puts a new one in place
    touched = true;                          // this object is still valid here
  }
  bool touched = false;
};

TEST(SingletonTest, DestroyKeepsInstanceReplacedDuringDispose) {
  Replacing::replaceOnDispose = true;
  Replacing* old = &Core::Singleton<Replacing>::Instance();
  Core::Singleton<Replacing>::Destroy();
  EXPECT_EQ(Replacing::alive, 1);  // the old one is gone, the replacement stays
  Replacing& current = Core::Singleton<Replacing>::Instance();
  EXPECT_NE(&current, old);
  EXPECT_FALSE(current.touched);
  EXPECT_EQ(Replacing::alive, 1);
  Core::Singleton<Replacing>::Destroy();
  EXPECT_EQ(Replacing::alive, 0);
}

}  // namespace
