// The package builder: the three layouts, what each archive holds and how, Zip64 local headers.
#include "tools/PackageBuilder.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Tools::PackageLayout;

// Gives the running test an empty folder of its own, named after it, under CLIENT_TEST_TMP or,
// when that is unset or empty, the system's temporary folder. It needs a running test, because
// current_test_info returns null outside one.
fs::path Folder() {
  const char* root = std::getenv("CLIENT_TEST_TMP");
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path folder = fs::path(root != nullptr && *root != '\0' ? root : fs::temp_directory_path().string()) / "tools" /
                    test->name();
  // Files left by an earlier run go first, so checks that a file is absent see only what this run
  // wrote.
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Parent folders are made here because ofstream does not create them. The stream is a temporary,
// so the file is flushed and closed by the end of the statement.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string Read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Entry name -> compression method, as libzip reads the archive.
std::map<std::string, int> Methods(const std::string& archive) {
  std::map<std::string, int> methods;
  int error = 0;
  // ZIP_CHECKCONS makes libzip compare the local headers with the central directory and refuse an
  // archive where they disagree, so opening it is already a check of the builder's output.
  zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  EXPECT_NE(za, nullptr) << archive << " error " << error;
  if (za == nullptr) return methods;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &stat);
    // The name belongs to the open archive; the map key is a copy of it, so the result outlives
    // the discard below.
    methods[stat.name] = stat.comp_method;
  }
  zip_discard(za);
  return methods;
}

// True when the local header of `name` carries a Zip64 extended-information block.
bool LocalHeaderHasZip64(const std::string& archive, const std::string& name) {
  // Walks the raw bytes, since libzip does not show which fields a local header was written with.
  // In a local header the name length is at offset 26, the extra length at 28 and the name at 30,
  // with the extra fields after it. An entry that is not found gives false too.
  const std::string bytes = Read(archive);
  const std::string marker = std::string("PK\3\4", 4);
  for (std::size_t at = bytes.find(marker); at != std::string::npos; at = bytes.find(marker, at + 4)) {
    // Each byte goes through uint8_t because char may be signed, and a byte of 0x80 or more would
    // then spoil the combined value.
    const auto u16 = [&](std::size_t p) { return static_cast<std::uint8_t>(bytes[p]) | (static_cast<std::uint8_t>(bytes[p + 1]) << 8); };
    const std::size_t nameLength = u16(at + 26);
    const std::size_t extraLength = u16(at + 28);
    // The whole name has to match. This also passes over other entries, and signature bytes that
    // happen to stand inside file data.
    if (bytes.compare(at + 30, nameLength, name) != 0) continue;
    // An extra field is a 2-byte id, a 2-byte size and then that many bytes. A block with 16 bytes
    // of data therefore moves p on by 20. Id 1 is the Zip64 block.
    for (std::size_t p = at + 30 + nameLength; p + 4 <= at + 30 + nameLength + extraLength; p += 4 + u16(p + 2)) {
      if (u16(p) == 1) return true;
    }
    return false;
  }
  return false;
}

class PackageBuilderTest : public ::testing::Test {
 protected:
  // The game and patch folders both hold a.bytes, so the expansion and split layouts have to keep
  // one entry name in two archives.
  void SetUp() override {
    folder_ = Folder();
    Write(folder_ / "game/a.bytes", "game a");
    Write(folder_ / "game/ui/b.bytes", "game b");
    Write(folder_ / "patch/a.bytes", "patch a");
    Write(folder_ / "base/first.bytes", "base first");
  }

  // Each build gets its own output folder below the test's folder, so several builds in one test
  // can be compared. The package name and version code 12 return in the expansion file names, as
  // in main.12.com.example.game.obb.
  Tools::PackageOptions Options(PackageLayout layout, const std::string& out) {
    Tools::PackageOptions options;
    options.layout = layout;
    options.outputFolder = (folder_ / out).string();
    options.gameFiles = (folder_ / "game").string();
    options.patchFiles = (folder_ / "patch").string();
    options.baseFiles = (folder_ / "base").string();
    options.packageName = "com.example.game";
    options.versionCode = 12;
    return options;
  }

  fs::path folder_;
};

TEST_F(PackageBuilderTest, WritesEachLayoutWithTheEntriesOfARealPackage) {
  // Only assets/first.bytes comes from the fixture's base folder; the other entries are supplied
  // by the builder itself. The maps are compared whole, so an extra entry fails the test as much
  // as a missing one.
  const std::map<std::string, int> baseEntries = {
      {"AndroidManifest.xml", ZIP_CM_DEFLATE},       {"classes.dex", ZIP_CM_DEFLATE},
      {"META-INF/MANIFEST.MF", ZIP_CM_DEFLATE},      {"resources.arsc", ZIP_CM_STORE},
      {"lib/arm64-v8a/libnative.so", ZIP_CM_STORE},  {"assets/bin/Data/engine.data", ZIP_CM_STORE},
      {"assets/bin/Data/settings.bin", ZIP_CM_STORE}, {"assets/first.bytes", ZIP_CM_STORE}};

  const auto single = Tools::BuildPackage(Options(PackageLayout::Single, "single"));
  ASSERT_EQ(single.archives, std::vector<std::string>{(folder_ / "single/base.apk").string()});
  EXPECT_EQ(single.packagePath, single.archives[0]);
  EXPECT_EQ(single.streamingAssetsPath, "jar:file://" + single.packagePath + "!/assets");
  // A single package holds the base entries and the game files together. Names and methods are
  // compared here, not the contents of a.bytes.
  auto expected = baseEntries;
  expected["assets/a.bytes"] = ZIP_CM_STORE;
  expected["assets/ui/b.bytes"] = ZIP_CM_STORE;
  EXPECT_EQ(Methods(single.packagePath), expected);

  const auto expansion = Tools::BuildPackage(Options(PackageLayout::Expansion, "expansion"));
  const fs::path obb = folder_ / "expansion/Android/obb/com.example.game";
  // The order is part of the contract: base, main, patch. The checks below pick archives by index.
  ASSERT_EQ(expansion.archives, (std::vector<std::string>{(folder_ / "expansion/base.apk").string(),
                                                          (obb / "main.12.com.example.game.obb").string(),
                                                          (obb / "patch.12.com.example.game.obb").string()}));
  // With expansion files the assets path points into the main archive, not into the base package.
  EXPECT_EQ(expansion.streamingAssetsPath, "jar:file://" + expansion.archives[1] + "!/assets");
  EXPECT_EQ(Methods(expansion.archives[0]), baseEntries);
  EXPECT_EQ(Methods(expansion.archives[1]),
            (std::map<std::string, int>{{"assets/a.bytes", ZIP_CM_STORE}, {"assets/ui/b.bytes", ZIP_CM_STORE}}));
  EXPECT_EQ(Methods(expansion.archives[2]), (std::map<std::string, int>{{"assets/a.bytes", ZIP_CM_STORE}}));

  const auto split = Tools::BuildPackage(Options(PackageLayout::Split, "split"));
  ASSERT_EQ(split.archives, (std::vector<std::string>{(folder_ / "split/base.apk").string(),
                                                      (folder_ / "split/split_assets_0.apk").string(),
                                                      (folder_ / "split/split_assets_1.apk").string()}));
  // Here the path names the base package although the game files are in split_assets_0.apk.
  EXPECT_EQ(split.streamingAssetsPath, "jar:file://" + split.packagePath + "!/assets");
  // Each split carries a compressed manifest of its own, which the expansion archives do not have.
  EXPECT_EQ(Methods(split.archives[1]),
            (std::map<std::string, int>{{"AndroidManifest.xml", ZIP_CM_DEFLATE},
                                        {"assets/a.bytes", ZIP_CM_STORE},
                                        {"assets/ui/b.bytes", ZIP_CM_STORE}}));
  EXPECT_EQ(Methods(split.archives[2]),
            (std::map<std::string, int>{{"AndroidManifest.xml", ZIP_CM_DEFLATE}, {"assets/a.bytes", ZIP_CM_STORE}}));
}

TEST_F(PackageBuilderTest, SameInputGivesTheSameBytesAndZip64WhenAsked) {
  const auto first = Tools::BuildPackage(Options(PackageLayout::Single, "one"));
  const auto second = Tools::BuildPackage(Options(PackageLayout::Single, "two"));
  // The two builds differ only in output folder, so nothing of that path may get into the archive.
  EXPECT_EQ(Read(first.packagePath), Read(second.packagePath));
  EXPECT_FALSE(LocalHeaderHasZip64(first.packagePath, "assets/a.bytes"));

  auto options = Options(PackageLayout::Single, "zip64");
  // The files are 6 bytes long, far below any size that needs Zip64, so the block can only come
  // from this option.
  options.zip64 = true;
  const auto zip64 = Tools::BuildPackage(options);
  EXPECT_TRUE(LocalHeaderHasZip64(zip64.packagePath, "assets/a.bytes"));
  EXPECT_TRUE(LocalHeaderHasZip64(zip64.packagePath, "assets/ui/b.bytes"));
  EXPECT_EQ(Methods(zip64.packagePath).at("assets/a.bytes"), ZIP_CM_STORE);
}

TEST_F(PackageBuilderTest, ExpansionWithoutPatchFilesWritesNoPatchArchiveAndBadInputFails) {
  auto options = Options(PackageLayout::Expansion, "nopatch");
  // An empty patch folder name means that there is no patch, which leaves the base and main
  // archives.
  options.patchFiles.clear();
  const auto built = Tools::BuildPackage(options);
  EXPECT_EQ(built.archives.size(), 2u);
  EXPECT_FALSE(fs::exists(folder_ / "nopatch/Android/obb/com.example.game/patch.12.com.example.game.obb"));

  // The same options are used again with only the game folder changed, so the exception comes from
  // the missing folder.
  options.gameFiles = (folder_ / "missing").string();
  EXPECT_THROW(Tools::BuildPackage(options), std::runtime_error);
  EXPECT_THROW(Tools::ParseLayout("double"), std::invalid_argument);
  EXPECT_EQ(Tools::ParseLayout("split"), PackageLayout::Split);
}

}  // namespace
