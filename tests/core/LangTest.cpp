// Localised texts: text and binary language files, the backward walk and its editor rule, lookups and formats.
#include "core/Lang.h"

#include "core/ByteBuffer.h"
#include "core/Logger.h"
#include "platform/runtime/Exceptions.h"
#include "tests/core/IndependentWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Core {
struct LangTestAccess {
  static void Reset() {
    Lang::main.reset();
    Lang::package.reset();
  }
  static const Lang::Table* Main() { return Lang::main.get(); }
};
}  // namespace Core

namespace {

using Core::Lang;

class LangTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Core::LangTestAccess::Reset();
    Core::Logger::SetOnLogError(Core::CallBack<std::string>([this](std::string text) { errors.push_back(text); }));
    Core::Logger::SetOnLogWarn(Core::CallBack<std::string>([this](std::string text) { warnings.push_back(text); }));
  }
  void TearDown() override {
    Core::LangTestAccess::Reset();
    Core::Logger::SetOnLogError(nullptr);
    Core::Logger::SetOnLogWarn(nullptr);
    Core::Logger::isEditor = false;
  }
  static std::shared_ptr<Core::ByteBuffer> Binary(const std::vector<std::uint8_t>& bytes) {
    return std::make_shared<Core::ByteBuffer>(bytes);
  }

  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

TEST_F(LangTest, TextFileLinesKeysValuesAndIgnoredLines) {
  const TestSupport::WriterOutput files;
  Lang::InitLanguage(files.Text("lang.txt"));
  EXPECT_EQ(Lang::GetLang("@hello"), "Hi {0}");
  EXPECT_EQ(Lang::GetLang("@eq"), "a=b=c");           // everything after the first "="
  EXPECT_EQ(Lang::GetLang("@multi"), "one\ntwo");     // backslash-n becomes a line feed
  EXPECT_EQ(Lang::GetLang("@\xC3\xBCmlaut"), "\xC3\x84rger \xF0\x9F\x98\x80");
  EXPECT_EQ(Lang::GetLang("@empty"), "(@empty)NotFind");  // nothing after "=": nothing stored
  EXPECT_EQ(Lang::GetLang("plain"), "(plain)NotFind");    // not an "@" line
  EXPECT_EQ(Core::LangTestAccess::Main()->size(), 4u);
  EXPECT_TRUE(warnings.empty());  // the missing value warns only in the editor

  Core::Logger::isEditor = true;
  Lang::InitLanguage(std::string("@empty="));
  EXPECT_EQ(warnings, std::vector<std::string>{"Key 为 @empty 的语言没有配置值!"});
}

TEST_F(LangTest, AKeyGivenTwiceKeepsItsFirstTextOnADeviceAndItsLastInTheEditorsFirstFile) {
  const std::string text = "@k=first\n@k=second\n";
  Lang::InitLanguage(text);
  EXPECT_EQ(Lang::GetLang("@k"), "first");
  EXPECT_TRUE(warnings.empty());

  Core::LangTestAccess::Reset();
  Core::Logger::isEditor = true;
  Lang::InitLanguage(text);
  EXPECT_EQ(Lang::GetLang("@k"), "second");
  EXPECT_EQ(warnings, std::vector<std::string>{"配置出错，已经包含Key为 @k的文本配置！ "});

  // A later file into the filled table replaces, also in the editor, and adds the other keys.
  warnings.clear();
  Lang::InitLanguage(std::string("@k=third\r\n@other=x"));
  EXPECT_EQ(Lang::GetLang("@k"), "third");
  EXPECT_EQ(Lang::GetLang("@other"), "x");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(LangTest, LookupsFormatsAndTheTwoTables) {
  EXPECT_EQ(Lang::GetLang("@level"), "(@level)NotFind");  // before any file
  EXPECT_EQ(Lang::Get("@level"), "(@level)NotFind");
  Lang::InitLanguage(std::string("@level=Level {0}\n@two=Level {1}"));
  Lang::InitLanguagePackage(std::string("@pack=from the package"));
  EXPECT_EQ(Lang::GetLang("@level", 5), "Level 5");
  EXPECT_EQ(Lang::GetLang("@level", 2.5, "unused"), "Level 2.5");
  EXPECT_EQ(Lang::GetLang("@level", true), "Level True");
  EXPECT_EQ(Lang::Get("@pack"), "from the package");
  EXPECT_EQ(Lang::Get("@level"), "(@level)NotFind");  // Get reads the package table only
  EXPECT_EQ(Lang::GetLang("@pack"), "(@pack)NotFind");

  EXPECT_EQ(Lang::GetLang("@two", 5), "Level {1}");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Level {1} ", 0), 0u) << errors[0];
}

TEST_F(LangTest, BinaryFileOfTheIndependentWriterIsStoredAsItIs) {
  const TestSupport::WriterOutput files;
  Lang::InitLanguage(Binary(files.Read("lang.bin")));
  EXPECT_EQ(Lang::GetLang("@hello", "you"), "Hello you");
  EXPECT_EQ(Lang::GetLang("@same", "again"), "Hello again");  // the value was a back-reference
  EXPECT_EQ(Lang::GetLang("@bye"), "Bye\\nnow");              // no line-feed replacement
  EXPECT_EQ(Lang::GetLang("@\xC3\xBCmlaut"), "\xC3\x84rger \xF0\x9F\x98\x80");
  EXPECT_EQ(Core::LangTestAccess::Main()->size(), 4u);
}

TEST_F(LangTest, BinaryCountsAreBoundedByTheBytesThatFollow) {
  // A negative count means no entries.
  Lang::InitLanguage(Binary({0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x40, 0x00, 0x81, 0x41, 0x00}));
  ASSERT_NE(Core::LangTestAccess::Main(), nullptr);
  EXPECT_TRUE(Core::LangTestAccess::Main()->empty());

  // A count of 2^31 - 1 before one entry: the table is presized for what the bytes can hold, the entry is
  // read, and the next read runs past the storage.
  Core::LangTestAccess::Reset();
  EXPECT_THROW(Lang::InitLanguage(Binary({0xFF, 0xFF, 0xFF, 0x7F, 0x82, 0x40, 0x00, 0x6B, 0x00, 0x00, 0x81, 0x76, 0x00})),
               std::out_of_range);
  ASSERT_NE(Core::LangTestAccess::Main(), nullptr);
  EXPECT_EQ(Lang::GetLang("@k"), "v");
  EXPECT_LT(Core::LangTestAccess::Main()->bucket_count(), 64u);

  // A failing file keeps what the table held before it.
  EXPECT_THROW(Lang::InitLanguage(Binary({0x05, 0x00, 0x00, 0x00, 0x82})), Runtime::IOException);
  EXPECT_EQ(Lang::GetLang("@k"), "v");
}

TEST_F(LangTest, UnusableDataLogsUnknownAndChangesNothing) {
  Lang::InitLanguage(std::string("@a=1"));
  for (const Core::Object& data : {Core::Object(), Core::Object(42), Core::Object(std::shared_ptr<Core::ByteBuffer>())}) {
    Lang::InitLanguage(data);
    Lang::InitLanguagePackage(data);
  }
  EXPECT_EQ(errors, std::vector<std::string>(6, "Unknown"));
  EXPECT_EQ(Lang::GetLang("@a"), "1");
  Lang::InitLanguage("@b=literal");  // text as a C string
  EXPECT_EQ(Lang::GetLang("@b"), "literal");
}

}  // namespace
