// Assemblies loaded from bytes: the probe assembly's type made, woken on a scene object and bound to the
// host's log console; bytes that are not a loadable shared object refused without a crash.
#include "platform/script/Assembly.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using Engine::LogLevel;
using Script::Assembly;

std::vector<std::uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The probe is loaded once per process: assemblies are never unloaded.
std::shared_ptr<Assembly> Probe() {
  static std::shared_ptr<Assembly> probe = [] {
    auto bytes = ReadFile(SCRIPT_PROBE_ASSEMBLY);
    std::string error = "unset";
    auto loaded = Assembly::Load("Probe-Assembly", bytes, &error);
    EXPECT_EQ(error, "");
    return loaded;
  }();
  return probe;
}

class AssemblyTest : public TestSupport::EngineFixture {};

TEST_F(AssemblyTest, MainTypeIsAddedWokenAndCallsTheHostLogConsole) {
  auto assembly = Probe();
  ASSERT_NE(assembly, nullptr);
  EXPECT_EQ(assembly->TypeNames(), (std::vector<std::string>{"Empty", "Main", "Throwing"}));
  auto type = assembly->GetType("Main");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->AssemblyName(), "Probe-Assembly");

  auto main = Engine::SceneObject::Create("Main");
  Engine::Component* component = type->AddComponentTo(*main);
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(component->Owner(), main.Get());
  EXPECT_EQ(main->Components(), std::vector<Engine::Component*>{component});
  EXPECT_EQ(CountLogged(LogLevel::Log, "Probe woke on Main"), 1);

  int wakes = -1;
  EXPECT_TRUE(main->SendMessage("ReportWakes", &wakes));
  EXPECT_EQ(wakes, 1);
  EXPECT_TRUE(main->SendMessage("Echo", std::string("from host")));
  EXPECT_EQ(CountLogged(LogLevel::Log, "Probe echo: from host"), 1);
}

TEST_F(AssemblyTest, TypeOnAnInactiveObjectWakesWhenItIsActivated) {
  auto type = Probe()->GetType("Main");
  ASSERT_NE(type, nullptr);
  auto object = Engine::SceneObject::Create("Dormant");
  object->SetActive(false);
  ASSERT_NE(type->AddComponentTo(*object), nullptr);
  EXPECT_EQ(CountLogged(LogLevel::Log, "Probe woke"), 0);
  object->SetActive(true);
  EXPECT_EQ(CountLogged(LogLevel::Log, "Probe woke on Dormant"), 1);
}

TEST_F(AssemblyTest, UnknownTypeNameIsNullWithALoggedError) {
  for (const char* name : {"main", "Game.Main", "", "Main "}) {
    EXPECT_EQ(Probe()->GetType(name), nullptr) << name;
  }
  EXPECT_EQ(CountLogged(LogLevel::Error, "not found in assembly Probe-Assembly"), 4);
}

TEST_F(AssemblyTest, FailingFactoriesAddNothing) {
  auto object = Engine::SceneObject::Create("Main");
  for (const char* name : {"Throwing", "Empty"}) {
    auto type = Probe()->GetType(name);
    ASSERT_NE(type, nullptr) << name;
    EXPECT_EQ(type->AddComponentTo(*object), nullptr) << name;
  }
  EXPECT_TRUE(object->Components().empty());
  EXPECT_EQ(CountLogged(LogLevel::Exception, "probe factory refused"), 1);
  EXPECT_EQ(CountLogged(LogLevel::Error, "Empty of Probe-Assembly made no component"), 1);
}

TEST_F(AssemblyTest, BytesThatAreNotALoadableAssemblyAreRefused) {
  const auto probe = ReadFile(SCRIPT_PROBE_ASSEMBLY);
  ASSERT_GT(probe.size(), 4096u);
  std::vector<std::uint8_t> foreignMachine = probe;
  foreignMachine[18] ^= 0x7f;  // e_machine
  std::vector<std::uint8_t> executableType = probe;
  executableType[16] = 2;  // e_type ET_EXEC
  std::vector<std::uint8_t> foreignAbi = probe;
  foreignAbi[7] = 0x61;  // EI_OSABI: passes the header check, the loader refuses it
  const std::string text = "definitely not a shared object";
  struct Case {
    const char* label;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "no bytes"},
      {"text", {text.begin(), text.end()}, "no ELF header"},
      {"header only", {probe.begin(), probe.begin() + 64}, "truncated shared object"},
      {"truncated", {probe.begin(), probe.begin() + probe.size() / 2}, "truncated shared object (segment"},
      {"foreign machine", foreignMachine, "another machine"},
      {"not a shared object", executableType, "ELF type 2"},
      {"foreign abi", foreignAbi, "the loader refused it: "},
      {"no registration function", ReadFile(SCRIPT_BARE_ASSEMBLY), "no ScriptAssemblyRegister function"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(Assembly::Load(c.label, c.bytes, &error), nullptr) << c.label;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.label << ": " << error;
    EXPECT_EQ(CountLogged(LogLevel::Error, std::string("Assembly ") + c.label + " not loaded"), 1) << c.label;
  }
}

}  // namespace
