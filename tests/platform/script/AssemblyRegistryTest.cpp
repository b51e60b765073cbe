// The registration table: names kept exactly, the first registration of a name wins.
#include "platform/script/AssemblyRegistry.h"

#include <memory>

#include "tests/support/EngineFixture.h"

namespace {

using Engine::LogLevel;

// The tag tells which of the factories made a component.
class Tagged : public Engine::Component {
 public:
  explicit Tagged(int tag) : tag(tag) {}
  int tag;
};

class AssemblyRegistryTest : public TestSupport::EngineFixture {};

TEST_F(AssemblyRegistryTest, FirstRegistrationWinsAndBadOnesAreRefused) {
  Script::AssemblyRegistry registry;
  EXPECT_TRUE(registry.Register("Main", [] { return std::make_shared<Tagged>(1); }));
  // Uses the same name with another tag, so the factory call further down shows which registration
  // was kept.
  EXPECT_FALSE(registry.Register("Main", [] { return std::make_shared<Tagged>(2); }));
  EXPECT_FALSE(registry.Register("", [] { return std::make_shared<Tagged>(3); }));
  EXPECT_FALSE(registry.Register("Other", nullptr));
  EXPECT_EQ(CountLogged(LogLevel::Warning, "registered twice, the first one stays: Main"), 1);
  // The empty name and the null factory share one warning text, hence two entries.
  EXPECT_EQ(CountLogged(LogLevel::Warning, "empty name or factory"), 2);

  // Refused registrations leave no name behind, and the double one is listed once.
  EXPECT_EQ(registry.TypeNames(), std::vector<std::string>{"Main"});
  const auto* factory = registry.Find("Main");
  ASSERT_NE(factory, nullptr);
  // `Find` gives a pointer to the stored factory, or null for an unknown name. Tag 1 proves that
  // the second registration didn't replace the first.
  EXPECT_EQ(std::dynamic_pointer_cast<Tagged>((*factory)())->tag, 1);
  // Names are matched with their case, so "main" is not "Main".
  EXPECT_EQ(registry.Find("main"), nullptr);
  EXPECT_EQ(registry.Find("Other"), nullptr);
}

}  // namespace
