// The content builder: bundles read back from the built package with their dependencies, the file lists, the metadata images, the server tree and description faults.
#include "tools/content/ContentBuilder.h"

#include "core/CustomEncryption.h"
#include "package/BundleNaming.h"
#include "package/BundleStreamFile.h"
#include "package/BundleSystem.h"
#include "package/LZ4Util.h"
#include "platform/android/JavaRegistry.h"
#include "platform/android/PlayerActivity.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/AssetBundleManifest.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/ComponentTypes.h"
#include "platform/engine/Material.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObjectTemplate.h"
#include "platform/engine/TextAsset.h"
#include "platform/runtime/FileStream.h"
#include "platform/runtime/Md5.h"
#include "tests/package/PackageFixtures.h"
#include "tests/platform/engine/ContentFixture.h"

#include <lz4.h>

#include <map>
#include <set>
#include <sstream>

namespace {

using namespace PackageFixtures;
using ContentFixture::FinishWorkAndStep;
using Core::BundleNaming;
using Core::BundleSystem;
using Engine::AssetBundle;
using nlohmann::json;

// A 16-bit PCM WAVE file.
Bytes Wave(int channels, std::uint32_t rate, const std::vector<std::int16_t>& samples) {
  // Writes the 44-byte header and then the interleaved samples, all little-endian. The RIFF size
  // leaves out its own first 8 bytes: 36 is 4 for WAVE, 24 for the format chunk and 8 for the data
  // chunk's header. The fixture's six samples make 12 data bytes, a RIFF size of 48 and a file of
  // 56 bytes.
  Bytes bytes;
  // Copies exactly four characters, so the space in "fmt " is kept and the terminating zero is
  // not.
  auto text = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
  auto u16 = [&](std::uint16_t v) { bytes.push_back(static_cast<std::uint8_t>(v)); bytes.push_back(static_cast<std::uint8_t>(v >> 8)); };
  const auto data = static_cast<std::uint32_t>(samples.size() * 2);
  text("RIFF"); u32(36 + data); text("WAVE");
  // The format chunk has 16 bytes and format 1 is plain PCM. For stereo at 8000 Hz the byte rate
  // is 8000 * 2 * 2 = 32000 and one frame takes 4 bytes.
  text("fmt "); u32(16); u16(1); u16(static_cast<std::uint16_t>(channels)); u32(rate);
  u32(rate * static_cast<std::uint32_t>(channels) * 2); u16(static_cast<std::uint16_t>(channels * 2)); u16(16);
  text("data"); u32(data);
  for (auto s : samples) u16(static_cast<std::uint16_t>(s));
  return bytes;
}

// One description for all the tests that build successfully. Hero_01 names no dependencies, so its
// two must come from the material's shader and texture references, while the scene refers to
// nothing and states its dependency. The three UI bundles cover the placements: listed but not
// packed, on the server only, and in the package only. Bundle paths change on the way out, as
// Role/Hero_01/Hero_01 becomes role/hero_01.bytes.
const json kDescription = json::parse(R"({
  "shaders": [{"name": "Custom/Water", "properties": ["_MainTex"], "passes": ["Base"]}],
  "bundles": [
    {"path": "Textures/Common", "assets": [
      {"type": "texture", "name": "Atlas", "width": 2, "height": 2, "file": "tex/atlas.raw"}]},
    {"path": "Role/Hero_01/Hero_01", "assets": [
      {"type": "material", "name": "HeroSkin", "shader": "Custom/Water",
       "textures": {"_MainTex": {"bundle": "Textures/Common", "asset": "Atlas"}}},
      {"type": "audio", "name": "Hit", "file": "audio/hit.wav"},
      {"type": "object", "name": "Hero_01", "root": {"components": [
        {"type": "Skin", "fields": {"material": {"$asset": "HeroSkin"}, "clip": {"$asset": "Hit"}}}]}}]},
    {"path": "Scenes/vru_login/vru_login_all", "dependencies": ["role/hero_01.bytes"], "assets": [
      {"type": "scene", "name": "vru_login", "roots": [{"name": "Stage", "children": [{"name": "Light"}]}]}]},
    {"path": "UI/Lazy", "package": "listed", "assets": [{"type": "text", "name": "Lazy", "text": "later"}]},
    {"path": "UI/ServerOnly", "package": "none", "assets": [{"type": "text", "name": "New", "text": "new"}]},
    {"path": "UI/PackageOnly", "server": false, "assets": [{"type": "text", "name": "Old", "text": "old"}]}
  ],
  "texts": [{"path": "Config/DomainConfig", "file": "config/DomainConfig.txt"}],
  "assemblies": [{"name": "Protobuf-Classes", "file": "dll/Protobuf-Classes.dll"},
                 {"name": "Plinth-Demo", "file": "dll/Plinth-Demo.dll"}],
  "metadataImages": ["aot/big.dll", {"file": "aot/small.dll"}],
  "files": [{"path": "voice/list.txt", "file": "files/list.txt"}],
  "resources": [{"type": "text", "name": "Config/DomainConfig", "file": "config/DomainConfig.txt"},
                {"type": "scene", "name": "UScenes/Empty", "roots": []}]
})");

// Receives the two asset references of the Skin component in the description. The first test
// registers the reader that fills them.
class Skin : public Engine::Component {
 public:
  std::shared_ptr<Engine::Material> material;
  std::shared_ptr<Engine::AudioClip> clip;
};

class ContentBuilderTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    folder_ = TestFolder();
    content_ = folder_ / "content";
    // A 2 by 2 texture with 16 bytes of data has 4 bytes for each pixel.
    WriteFile(content_ / "tex/atlas.raw", Pattern(16, 1));
    WriteFile(content_ / "audio/hit.wav", Wave(2, 8000, samples_));
    WriteText(content_ / "config/DomainConfig.txt", "a.example\nb.example\n");
    WriteFile(content_ / "dll/Protobuf-Classes.dll", Pattern(3000, 2));
    WriteFile(content_ / "dll/Plinth-Demo.dll", Pattern(5000, 3));
    WriteFile(content_ / "aot/big.dll", Pattern(10000, 4));  // incompressible: longer than the scrambled head
    WriteFile(content_ / "aot/small.dll", Bytes(300, 'm'));  // compresses far below 2,022 bytes
    WriteText(content_ / "files/list.txt", "voice");
    // Written last and from the shared constant; the fault test replaces this file with its own
    // descriptions before it builds.
    WriteText(folder_ / "description.json", kDescription.dump(2));
  }
  void TearDown() override {
    // Runs after every test, though only the first one registers the type, so that its reader does
    // not stay behind in the process-wide table.
    Engine::ComponentTypes::Unregister("Skin");
    EngineFixture::TearDown();
  }

  Tools::ContentOptions Options() {
    Tools::ContentOptions options;
    options.contentFolder = content_.string();
    options.descriptionFile = (folder_ / "description.json").string();
    options.packageOutput = (folder_ / "out").string();
    options.serverOutput = (folder_ / "server").string();
    // The expansion layout puts the game files in archives[1], which the file list test relies on.
    // The version code has to agree with the one Install gives to the activity.
    options.layout = Tools::PackageLayout::Expansion;
    options.versionCode = 3;
    return options;
  }

  // An Android device with the built package installed and indexed.
  void Install(const Tools::BuiltContent& built) {
    Engine::Application::SetPlatform(Engine::Platform::AndroidDevice);
    Engine::Application::SetStreamingAssetsPath(built.package.streamingAssetsPath);
    Android::PlayerActivity::Install({built.package.packagePath, "com.example.game", 3});
    // Comes last, when the platform, the assets path and the installed package are in place for it
    // to index.
    BundleSystem::Initialize();
  }
  // For paths without a leading slash. It reads the current assets path, so Install has to run
  // first. Results of PluginsPath are appended to the assets path directly, without this helper.
  static std::string Url(const std::string& path) { return Engine::Application::StreamingAssetsPath() + "/" + path; }

  fs::path folder_;
  fs::path content_;
  // Three stereo frames, left sample first, which include both ends of the 16-bit range. The
  // initializer runs before SetUp, which writes them to hit.wav.
  std::vector<std::int16_t> samples_ = {0, 1000, -1000, 32767, -32768, 5};
};

TEST_F(ContentBuilderTest, BundlesLoadFromTheBuiltPackageWithTheirDependencies) {
  const auto built = Tools::BuildContent(Options());
  Install(built);

  // The manifest is stored unscrambled; it lists every bundle and the dependencies references made.
  auto manifestBundle = AssetBundle::LoadFromStream(BundleSystem::Open(Url("Streamingassets"), false));
  ASSERT_NE(manifestBundle, nullptr);
  auto manifest = manifestBundle->LoadAsset<Engine::AssetBundleManifest>("AssetBundleManifest");
  ASSERT_NE(manifest, nullptr);
  // The manifest object is used further down, so it has to stay valid after its bundle is unloaded
  // with false.
  manifestBundle->Unload(false);
  EXPECT_EQ(manifest->GetAllAssetBundles(), built.bundles);
  // The description gives this bundle no dependency list; both names were derived from the
  // references inside HeroSkin.
  EXPECT_EQ(manifest->GetDirectDependencies("role/hero_01.bytes"),
            (std::vector<std::string>{"allshaders.bytes", "textures/common.bytes"}));
  const auto dependencies = manifest->GetAllDependencies("scenes/vru_login.bytes");
  // The full list is transitive and puts a bundle after the ones it needs. The indexes used below
  // follow from it: 0 is the shaders, 1 the textures and 2 the role bundle.
  EXPECT_EQ(dependencies, (std::vector<std::string>{"allshaders.bytes", "textures/common.bytes", "role/hero_01.bytes"}));

  // Every other bundle has its head scrambled: read raw it is no bundle at all.
  EXPECT_EQ(AssetBundle::LoadFromStream(BundleSystem::Open(Url("allshaders.bytes"), false)), nullptr);
  // Dependencies first, all at once on the pool, through the package's streams; then the scene bundle.
  std::vector<std::shared_ptr<Engine::AssetBundleCreateRequest>> requests;
  for (const auto& name : dependencies) requests.push_back(AssetBundle::LoadFromStreamAsync(BundleSystem::Open(Url(name), true), 64));
  // The requests are complete only after the pool work has run and the engine has stepped, so
  // their results are read after this call.
  FinishWorkAndStep();
  for (const auto& request : requests) ASSERT_NE(request->GetAssetBundle(), nullptr);
  // LoadSceneAsync further down gets only the scene's name, so the bundle that holds the scene has
  // to be loaded before it.
  auto scenes = AssetBundle::LoadFromStream(BundleSystem::Open(Url("scenes/vru_login.bytes"), true));
  ASSERT_NE(scenes, nullptr);

  // The reader is registered before Hero_01 is loaded, because the component in the description is
  // known only by the name "Skin". GetAsset turns the {"$asset": ...} fields into the loaded
  // objects.
  Engine::ComponentTypes::Register<Skin>("Skin", [](Skin& skin, const Engine::SerializedFields& fields) {
    skin.material = fields.GetAsset<Engine::Material>("material");
    skin.clip = fields.GetAsset<Engine::AudioClip>("clip");
  });
  auto roleBundle = requests[2]->GetAssetBundle();
  auto heroRequest = roleBundle->LoadAssetAsync<Engine::SceneObjectTemplate>("Hero_01");
  FinishWorkAndStep();
  auto hero = heroRequest->GetAsset<Engine::SceneObjectTemplate>();
  ASSERT_NE(hero, nullptr);
  auto copy = hero->Instantiate();
  auto* skin = copy->GetComponent<Skin>();
  ASSERT_NE(skin, nullptr);
  ASSERT_NE(skin->material, nullptr);
  ASSERT_NE(skin->material->GetShader(), nullptr);
  // Compares pointers: the material has to use the very shader of the shader bundle, not a copy.
  // The lower-case name also shows that asset lookup ignores case.
  EXPECT_EQ(skin->material->GetShader(), requests[0]->GetAssetBundle()->LoadAsset<Engine::Shader>("custom/water"));
  auto atlas = skin->material->GetTexture("_MainTex");
  ASSERT_NE(atlas, nullptr);
  // The texture lives in another bundle than the material, so this follows a reference across
  // bundles down to the raw pixels.
  EXPECT_EQ(Bytes(atlas->GetRawTextureData().begin(), atlas->GetRawTextureData().end()), Pattern(16, 1));
  ASSERT_NE(skin->clip, nullptr);
  EXPECT_EQ(skin->clip->Channels(), 2);
  EXPECT_EQ(skin->clip->Frequency(), 8000);
  // Samples are counted per channel: six values over two channels make 3.
  EXPECT_EQ(skin->clip->Samples(), 3);
  // The buffer takes values of all channels, so it needs 3 * 2 = 6 places.
  std::vector<float> pcm(6);
  skin->clip->GetData(pcm, 0);
  // Samples are divided by 32768, so the largest one stays just below 1 and -32768 becomes exactly
  // -1. Index 3 is the right channel of the second frame, index 4 the left channel of the third.
  EXPECT_FLOAT_EQ(pcm[3], 32767.0f / 32768.0f);
  EXPECT_FLOAT_EQ(pcm[4], -1.0f);

  auto operation = Engine::SceneManager::LoadSceneAsync("vru_login");
  ASSERT_NE(operation, nullptr);
  FinishWorkAndStep();
  // An assertion, because the next line calls through the result of the same search.
  ASSERT_NE(Engine::SceneObject::Find("Stage"), nullptr);
  EXPECT_NE(Engine::SceneObject::Find("Stage")->FindChild("Light"), nullptr);

  // The launcher's other reads: a configuration text, an assembly, the built-in resources.
  auto config = AssetBundle::LoadFromStream(BundleSystem::Open(Url(BundleNaming::PathBundleFile("Config/DomainConfig")), true));
  ASSERT_NE(config, nullptr);
  // The asset is named after the last part of its path, DomainConfig, without the folder.
  EXPECT_EQ(config->LoadAsset<Engine::TextAsset>("DomainConfig")->Text(), "a.example\nb.example\n");
  auto assembly = AssetBundle::LoadFromStream(BundleSystem::Open(
      Engine::Application::StreamingAssetsPath() + BundleNaming::PluginsPath("Plinth-Demo.bytes"), true));
  ASSERT_NE(assembly, nullptr);
  // Unlike the configuration text, an assembly's asset keeps the .bytes ending in its name.
  auto dll = assembly->LoadAsset<Engine::TextAsset>("Plinth-Demo.bytes");
  ASSERT_NE(dll, nullptr);
  EXPECT_EQ(Bytes(dll->Bytes().begin(), dll->Bytes().end()), Pattern(5000, 3));
  // The built-in resources are a file of their own beside the package, so they are opened from
  // disk and not through BundleSystem. Mount takes over the stream.
  ASSERT_TRUE(Engine::Resources::Mount(std::make_unique<Runtime::FileStream>(built.builtinResources, Runtime::FileMode::Open, Runtime::FileAccess::Read)));
  EXPECT_EQ(Engine::Resources::Load<Engine::TextAsset>("Config/DomainConfig")->Text(), "a.example\nb.example\n");
  // A built-in scene is found under the Resources/ prefix, and one without any root objects still
  // loads.
  EXPECT_NE(Engine::SceneManager::LoadSceneAsync("Resources/UScenes/Empty"), nullptr);
}

TEST_F(ContentBuilderTest, MetadataImagesAreWrappedAndScrambledOverTheirFirst2022Bytes) {
  const auto built = Tools::BuildContent(Options());
  Install(built);
  // The same contents as SetUp writes, in the order of the description, because the position in
  // that list decides the file name. The description names one image as a plain string and the
  // other as an object, so both forms are covered.
  const std::vector<Bytes> sources = {Pattern(10000, 4), Bytes(300, 'm')};
  for (std::size_t i = 0; i < sources.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string path = Engine::Application::StreamingAssetsPath() + BundleNaming::PluginsPath(BundleNaming::MetadataImageFile(static_cast<int>(i)));
    ASSERT_TRUE(BundleSystem::Exists(path));
    // Opened with false to get the bytes as they are stored, still scrambled.
    auto stream = BundleSystem::Open(path, false);
    Bytes stored = ReadAll(*stream);
    // Undoes the scrambling in place. The large image is longer than 2022 bytes, so only its head
    // changes; the small one compresses to less than that, so the minimum covers the whole file.
    Core::CustomEncryption::Shift(stored, 0, std::min<int>(2022, static_cast<int>(stored.size())), static_cast<int>(stored.size()));
    // liblz4 decodes the unscrambled wrap's block by itself.
    const std::uint32_t length = stored[0] | (stored[1] << 8) | (stored[2] << 16) | (static_cast<std::uint32_t>(stored[3]) << 24);
    // The wrap starts with two little-endian 32-bit numbers, the original length and the size of
    // the block that follows. The top byte is widened before the shift by 24, since as an int a
    // value of 128 or more would run into the sign bit.
    const std::uint32_t size = stored[4] | (stored[5] << 8) | (stored[6] << 16) | (static_cast<std::uint32_t>(stored[7]) << 24);
    ASSERT_EQ(length, sources[i].size());
    // Nothing may follow the block: the file is the 8 header bytes plus the stated size.
    ASSERT_EQ(stored.size(), 8u + size);
    Bytes decoded(length);
    // A block smaller than the original is compressed, as with the 300 equal bytes. Otherwise the
    // content was kept as it is, as with the incompressible 10000 bytes, and is only copied.
    if (size < length) {
      // LZ4 returns the number of bytes it decoded, or a negative number for a damaged block, so
      // one comparison covers both.
      ASSERT_EQ(LZ4_decompress_safe(reinterpret_cast<const char*>(stored.data() + 8), reinterpret_cast<char*>(decoded.data()),
                                    static_cast<int>(size), static_cast<int>(length)),
                static_cast<int>(length));
    } else {
      decoded.assign(stored.begin() + 8, stored.end());
    }
    EXPECT_EQ(decoded, sources[i]);
    // The program's own decoder gets the whole wrap, header included, and has to agree with
    // liblz4.
    EXPECT_EQ(Core::LZ4Util::Decompress(stored), sources[i]);
  }
  // Two images take the numbers 0 and 1, so there must be no file with the next number.
  EXPECT_FALSE(BundleSystem::Exists(Engine::Application::StreamingAssetsPath() + BundleNaming::PluginsPath("aot_2.bytes")));
}

// A newline at the end of the text adds no empty line, but an empty line in the middle would be
// kept.
std::vector<std::string> ListLines(const Bytes& text) {
  std::vector<std::string> lines;
  std::istringstream in(std::string(text.begin(), text.end()));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(ContentBuilderTest, FileListsDescribeWhatThePackageAndTheServerHold) {
  const auto built = Tools::BuildContent(Options());
  // The packaged list, read from the archive that holds the game files, with libzip.
  ASSERT_GE(built.package.archives.size(), 2u);
  // In the expansion layout the second archive is the main one, which holds the game files.
  auto entries = LibzipEntries(built.package.archives[1]);
  ASSERT_TRUE(entries.count("assets/list.settings"));
  const auto packaged = ListLines(entries.at("assets/list.settings").bytes);
  std::set<std::string> listed;
  for (const auto& line : packaged) {
    // A line reads path|hash|size. Searching from both ends finds the two separators; with one
    // separator, or none, both searches give the same position and the assertion below fails.
    const auto first = line.find('|');
    const auto second = line.rfind('|');
    ASSERT_NE(first, second) << line;
    const std::string path = line.substr(0, first);
    listed.insert(path);
    if (path == "ui/lazy.bytes") {
      // This bundle still needs its line, so that the client knows the hash and size of what it
      // will fetch.
      EXPECT_FALSE(entries.count("assets/" + path));  // listed for a download on demand, not stored
      continue;
    }
    ASSERT_TRUE(entries.count("assets/" + path)) << path;
    const auto& entry = entries.at("assets/" + path);
    EXPECT_EQ(entry.method, 0) << path;  // stored uncompressed
    // Takes the text between the separators. For voice/list.txt they stand at 14 and 47, which
    // leaves the 32 hex digits. Hash and size describe the bytes as they lie in the archive, so a
    // scrambled bundle is hashed in its scrambled form.
    EXPECT_EQ(line.substr(first + 1, second - first - 1),
              Runtime::Md5::HexOf(std::string_view(reinterpret_cast<const char*>(entry.bytes.data()), entry.bytes.size())));
    EXPECT_EQ(line.substr(second + 1), std::to_string(entry.bytes.size()));
  }
  // The list does not name itself, and ui/serveronly.bytes is missing because its placement keeps
  // it out of the package. Names are in lower case except for the manifest bundle,
  // Streamingassets.
  const std::set<std::string> expected = {"Streamingassets", "allshaders.bytes", "config/domainconfig.bytes",
                                          "plugins/aot_0.bytes", "plugins/aot_1.bytes", "plugins/plinth-demo.bytes",
                                          "plugins/protobuf-classes.bytes", "role/hero_01.bytes", "scenes/vru_login.bytes",
                                          "textures/common.bytes", "ui/lazy.bytes", "ui/packageonly.bytes", "voice/list.txt"};
  EXPECT_EQ(listed, expected);
  // Sorted by byte value, so the capital S puts Streamingassets before the lower-case names.
  EXPECT_TRUE(std::is_sorted(packaged.begin(), packaged.end()));

  // The server tree: every server file, and its own list of them.
  const auto served = ListLines(ReadFile(folder_ / "server" / "list.settings"));
  std::set<std::string> servedPaths;
  for (const auto& line : served) {
    const std::string path = line.substr(0, line.find('|'));
    servedPaths.insert(path);
    const Bytes file = ReadFile(folder_ / "server" / path);
    // The expected line is worked out again from the file on disk, which ties the list to the tree
    // it describes.
    EXPECT_EQ(line, path + "|" + Runtime::Md5::HexOf(std::string_view(reinterpret_cast<const char*>(file.data()), file.size())) +
                        "|" + std::to_string(file.size()));
  }
  // The server differs from the packaged list by two files: the package-only bundle goes and the
  // server-only one comes. ui/lazy.bytes stays, since the server is the one place that holds its
  // content.
  std::set<std::string> serverExpected = expected;
  serverExpected.erase("ui/packageonly.bytes");
  serverExpected.insert("ui/serveronly.bytes");
  EXPECT_EQ(servedPaths, serverExpected);
  EXPECT_FALSE(fs::exists(folder_ / "server" / "ui/packageonly.bytes"));
  // Lines of files both sides hold are identical, so an updater downloads nothing for them.
  for (const auto& line : packaged)
    if (line.rfind("ui/packageonly", 0) != 0) {
      // Whole lines are compared, so a different hash or size counts as well as a missing path.
      EXPECT_NE(std::find(served.begin(), served.end(), line), served.end()) << line;
    }

  // Building again over the earlier server tree replaces it; a foreign folder is refused.
  EXPECT_NO_THROW(Tools::BuildContent(Options()));
  auto foreign = Options();
  // The content folder is not empty and was not written as a server tree. Replacing it would
  // delete the sources of the build, so the builder has to throw.
  foreign.serverOutput = content_.string();
  EXPECT_THROW(Tools::BuildContent(foreign), std::runtime_error);
}

// An independent reader of the documented layout, in Python, over the two unscrambled outputs.
TEST_F(ContentBuilderTest, TheFileLayoutIsTheDocumentedOne) {
  const auto built = Tools::BuildContent(Options());
  // A file starts with CBND, version 1, a name and an entry count. Each entry has a kind byte, a
  // name, and a 64-bit offset and size; texts have a 32-bit length in front. For the name
  // Streamingassets the count is at 8 + 4 + 15 = 27 and the first entry at 31. The manifest's
  // payload lists each bundle with its dependencies as indexes into the same list.
  const std::string script = R"(
import struct, sys, json
def text(b, at):
    n, = struct.unpack_from('<I', b, at); return b[at + 4:at + 4 + n].decode(), at + 4 + n
def index(path):
    b = open(path, 'rb').read()
    assert b[:4] == b'CBND' and struct.unpack_from('<I', b, 4)[0] == 1
    name, at = text(b, 8)
    count, = struct.unpack_from('<I', b, at); at += 4
    entries = []
    for _ in range(count):
        kind = b[at]; at += 1
        entry, at = text(b, at)
        offset, size = struct.unpack_from('<QQ', b, at); at += 16
        assert offset + size <= len(b)
        entries.append((kind, entry, b[offset:offset + size]))
    return name, entries
out = {}
name, entries = index(sys.argv[1])
kind, entry, payload = entries[0]
assert kind == 10 and entry == 'AssetBundleManifest' and struct.unpack_from('<I', payload, 0)[0] == 0
at = 4
count, = struct.unpack_from('<I', payload, at); at += 4
bundles = []
for _ in range(count):
    bundle, at = text(payload, at)
    n, = struct.unpack_from('<I', payload, at); at += 4
    bundles.append([bundle, list(struct.unpack_from('<%dI' % n, payload, at))]); at += 4 * n
out['manifest'] = [name, bundles]
name, entries = index(sys.argv[2])
kind, entry, payload = entries[0]
out['resource'] = [name, kind, entry, payload[4:].decode()]
print(json.dumps(out))
)";
  WriteText(folder_ / "layout.py", script);
  // Both inputs are loose files, not archive entries, and the paths are quoted for the shell so
  // that spaces in them do no harm. The script's output goes to a file because std::system returns
  // only a status.
  const std::string command = "python3 '" + (folder_ / "layout.py").string() + "' '" + (built.gameFolder + "/Streamingassets") +
                              "' '" + built.builtinResources + "' > '" + (folder_ / "layout.json").string() + "'";
  // A failed assert in the script, or no python3 on the machine, gives a status other than 0 and
  // ends the test before the output is read.
  ASSERT_EQ(std::system(command.c_str()), 0);
  const Bytes output = ReadFile(folder_ / "layout.json");
  const auto result = json::parse(std::string(output.begin(), output.end()));
  EXPECT_EQ(result["manifest"][0], "Streamingassets");
  std::map<std::string, std::vector<std::string>> dependencies;
  for (const auto& bundle : result["manifest"][1]) {
    // Turns each index back into the name of the bundle at that position.
    for (const auto& index : bundle[1]) dependencies[bundle[0]].push_back(result["manifest"][1][index.get<int>()][0]);
  }
  // Only direct dependencies are stored. The longer list that the first test gets for the same
  // scene is worked out from these by GetAllDependencies.
  EXPECT_EQ(dependencies["scenes/vru_login.bytes"], std::vector<std::string>{"role/hero_01.bytes"});
  EXPECT_EQ(dependencies["role/hero_01.bytes"], (std::vector<std::string>{"allshaders.bytes", "textures/common.bytes"}));
  // The text comes first because it is the first resource in the description, and kind 1 is what
  // the builder writes for it. The script has already cut off the first 4 bytes of the payload.
  EXPECT_EQ(result["resource"], json({"builtin_resources", 1, "Config/DomainConfig", "a.example\nb.example\n"}));
}

TEST_F(ContentBuilderTest, DescriptionFaultsAreReportedAndWriteNothingOutside) {
  struct Case {
    const char* what;
    json description;
    const char* message;
  };
  // Each description is valid apart from one fault and is matched by a fragment of its message. In
  // the case of two outputs, UI/A becomes ui/a.bytes and so meets the file that the other bundle
  // names outright.
  const std::vector<Case> cases = {
      {"unknown reference", json::parse(R"({"bundles": [{"path": "A", "assets": [
          {"type": "sprite", "name": "S", "texture": "Missing"}]}]})"), "which the build does not hold"},
      {"reference to an unknown bundle", json::parse(R"({"bundles": [{"path": "A", "assets": [
          {"type": "sprite", "name": "S", "texture": {"bundle": "B", "asset": "T"}}]}]})"), "unknown bundle"},
      {"content file outside the folder", json::parse(R"({"texts": [{"path": "Config/X", "file": "../secret"}]})"), "unsafe content path"},
      {"output outside the folder", json::parse(R"({"files": [{"path": "../escape", "file": "files/list.txt"}]})"), "unsafe output path"},
      {"absolute output", json::parse(R"({"bundles": [{"file": "/abs.bytes"}]})"), "unsafe output path"},
      {"two outputs at one path", json::parse(R"({"bundles": [{"path": "UI/A"}, {"file": "ui/a.bytes"}]})"), "two outputs"},
      {"the list's own name", json::parse(R"({"files": [{"path": "list.settings", "file": "files/list.txt"}]})"), "written by the builder"},
      {"unknown asset type", json::parse(R"({"bundles": [{"path": "A", "assets": [{"type": "mesh", "name": "M"}]}]})"), "unknown asset type"},
      {"missing content file", json::parse(R"({"texts": [{"path": "Config/X", "file": "nothing.txt"}]})"), "cannot read content file"},
      {"not a WAVE file", json::parse(R"({"bundles": [{"path": "A", "assets": [{"type": "audio", "name": "C", "file": "files/list.txt"}]}]})"), "not a 16-bit PCM WAVE file"},
      {"unknown dependency", json::parse(R"({"bundles": [{"path": "A", "dependencies": ["B"]}]})"), "depends on the unknown"},
      {"unknown placement", json::parse(R"({"files": [{"path": "x", "file": "files/list.txt", "package": "maybe"}]})"), "unknown package placement"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the description is replaced. The content files from SetUp stay, so files/list.txt can
    // be read and the build fails for the intended reason.
    WriteText(folder_ / "description.json", c.description.dump());
    try {
      Tools::BuildContent(Options());
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // From the out or server folder, ../escape is the first of these two paths; from the test folder
  // itself it is the second.
  EXPECT_FALSE(fs::exists(folder_ / "escape"));
  EXPECT_FALSE(fs::exists(folder_.parent_path() / "escape"));
}

}  // namespace
