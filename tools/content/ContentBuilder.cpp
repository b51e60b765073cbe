// The content builder's pipeline.
#include "tools/content/ContentBuilder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/CustomEncryption.h"
#include "package/BundleNaming.h"
#include "package/BundleStream.h"
#include "package/LZ4Util.h"
#include "platform/runtime/Md5.h"
#include "platform/script/MetadataImages.h"
#include "tools/content/AssetEncoder.h"
#include "tools/content/BundleWriter.h"

namespace Tools {
namespace {

namespace fs = std::filesystem;
using Core::BundleNaming;
using Engine::AssetKind;
using nlohmann::json;

// Turns a JSON description into a package's game folder, a server folder, or both. PlanBundles
// reduces several sections of the description to bundle plans, EncodeBundles encodes them and
// derives the manifest from the references found, and BuildContent adds metadata images and plain
// files to the same list of outputs. The paths in that list are checked and sorted in memory
// first, so an unsafe or duplicate path stops the build while earlier folders are still intact.
// Placement then decides which folder gets an output, and the file list is written last into each
// tree.
constexpr int kImageScrambleSize = 2022;  // metadata images scramble a little more than bundles
const std::string kBuiltinName = "builtin_resources";

// Applies to the package output only: Stored writes and lists the file, Listed lists it without
// writing it, and None does neither.
enum class PackageMode { Stored, Listed, None };

struct Placement {
  PackageMode package = PackageMode::Stored;  // Stored
  bool server = true;                         // true
};

// Common form for bundles, shaders, texts and assemblies, so that EncodeBundles needs no knowledge
// of the section a bundle came from.
struct BundlePlan {
  std::string file;                  // the bundle file, below the content root
  std::string path;                  // the bundle path as described; empty when given as a file
  std::vector<json> assets;          // asset specifications
  std::vector<std::string> dependencies;  // declared dependencies, as written
  Placement placement;
};

struct OutputFile {
  std::string path;
  Bytes bytes;
  Placement placement;
};

// A spec that is not an object, such as a metadata image given as a plain string, gets the
// defaults: stored in the package and put on the server.
Placement ParsePlacement(const json& spec) {
  Placement placement;
  if (!spec.is_object()) return placement;
  const std::string package = spec.value("package", std::string("stored"));
  if (package == "stored") placement.package = PackageMode::Stored;
  else if (package == "listed") placement.package = PackageMode::Listed;
  else if (package == "none") placement.package = PackageMode::None;
  else throw std::runtime_error("unknown package placement \"" + package + "\"");
  placement.server = spec.value("server", true);
  return placement;
}

void CheckPath(const std::string& path) {
  if (!BundleNaming::IsSafeRelativePath(path)) throw std::runtime_error("unsafe output path \"" + path + "\"");
}

// Changes the bytes in place. The head is capped at the file's size, so a 500-byte image with a
// head size of 2022 passes 500.
void Scramble(Bytes& bytes, int headSize) {
  const int size = static_cast<int>(bytes.size());
  Core::CustomEncryption::Shift(bytes, 0, std::min(headSize, size), size);
}

json ReadDescription(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read the description " + path);
  // With exceptions turned off, bad syntax gives a discarded value, so one check covers both
  // broken JSON and a valid document that is not an object.
  json description = json::parse(file, nullptr, false);
  if (description.is_discarded() || !description.is_object())
    throw std::runtime_error("the description is not a JSON object: " + path);
  return description;
}

std::vector<BundlePlan> PlanBundles(const json& description) {
  std::vector<BundlePlan> plans;
  for (const auto& spec : description.value("bundles", json::array())) {
    BundlePlan plan;
    // "file" wins when both keys are present, and path then stays empty. With "path" alone the
    // file name is derived from it.
    if (spec.contains("file")) {
      plan.file = spec.at("file").get<std::string>();
    } else {
      plan.path = spec.at("path").get<std::string>();
      plan.file = BundleNaming::GetPhysicalBundleUrl(plan.path);
    }
    for (const auto& asset : spec.value("assets", json::array())) plan.assets.push_back(asset);
    plan.dependencies = spec.value("dependencies", std::vector<std::string>{});
    plan.placement = ParsePlacement(spec);
    plans.push_back(std::move(plan));
  }
  if (description.contains("shaders")) {
    BundlePlan plan;
    plan.file = std::string(BundleNaming::ShaderBundleFile);
    // Entries are copied by value because the description is const and a missing type is filled in
    // here.
    for (auto asset : description.at("shaders")) {
      if (!asset.contains("type")) asset["type"] = "shader";
      plan.assets.push_back(std::move(asset));
    }
    plans.push_back(std::move(plan));
  }
  for (const auto& spec : description.value("texts", json::array())) {
    BundlePlan plan;
    plan.path = spec.at("path").get<std::string>();
    plan.file = BundleNaming::PathBundleFile(plan.path);
    // The asset is named after the last segment of the path, so a text needs no name of its own.
    json asset = {{"type", "text"}, {"name", BundleNaming::LastSegment(plan.path)}};
    // A "file" takes precedence over inline "text"; with neither, the asset is an empty text.
    if (spec.contains("file")) asset["file"] = spec.at("file");
    else asset["text"] = spec.value("text", std::string());
    plan.assets.push_back(std::move(asset));
    plan.placement = ParsePlacement(spec);
    plans.push_back(std::move(plan));
  }
  for (const auto& spec : description.value("assemblies", json::array())) {
    BundlePlan plan;
    // The extension is part of the asset's name as well as of the file's, so both use the same
    // textName.
    const std::string textName = spec.at("name").get<std::string>() + std::string(BundleNaming::BundleExtension);
    plan.file = BundleNaming::PluginsPath(textName).substr(1);  // below the content root: no leading "/"
    plan.assets.push_back({{"type", "text"}, {"name", textName}, {"file", spec.at("file")}});
    plan.placement = ParsePlacement(spec);
    plans.push_back(std::move(plan));
  }
  return plans;
}

// Dependencies are written as positions in `bundles`: with a, b and c, a dependency on c is
// written as 2. Each dependency must therefore be in the list, and each bundle must have an entry
// in the map, even an empty one, or at() throws.
Bytes ManifestBody(const std::vector<std::string>& bundles, const std::map<std::string, std::set<std::string>>& dependencies) {
  PayloadWriter body;
  body.U32(static_cast<std::uint32_t>(bundles.size()));
  for (const auto& bundle : bundles) {
    body.Text(bundle);
    const auto& direct = dependencies.at(bundle);
    body.U32(static_cast<std::uint32_t>(direct.size()));
    for (const auto& dependency : direct)
      body.U32(static_cast<std::uint32_t>(std::find(bundles.begin(), bundles.end(), dependency) - bundles.begin()));
  }
  return body.Take();
}

// Encodes every planned bundle and the manifest.
void EncodeBundles(const std::vector<BundlePlan>& plans, const fs::path& contentFolder, std::vector<OutputFile>& outputs,
                   std::vector<std::string>& bundleNames) {
  // The catalog is filled from all plans before anything is encoded, so an asset may refer to a
  // bundle that comes later in the description.
  AssetCatalog catalog;
  for (const auto& plan : plans) {
    catalog.AddBundle(plan.file, plan.path);
    for (const auto& asset : plan.assets) {
      // A specification that is not an object gets an empty name and type. ParseAssetType rejects
      // the empty type, and the catch below adds the bundle to the message.
      const std::string name = asset.is_object() ? asset.value("name", std::string()) : std::string();
      try {
        catalog.Add(plan.file, name, ParseAssetType(asset.is_object() ? asset.value("type", std::string()) : std::string()));
      } catch (const std::exception& e) {
        throw std::runtime_error("asset \"" + name + "\" of \"" + plan.file + "\": " + e.what());
      }
    }
  }
  std::map<std::string, std::set<std::string>> dependencies;
  for (const auto& plan : plans) {
    // operator[] creates the entry even for a bundle without dependencies, which ManifestBody
    // relies on.
    auto& direct = dependencies[plan.file];
    BundleWriter writer(plan.file);
    for (const auto& spec : plan.assets) {
      EncodedAsset asset = EncodeAsset(spec, plan.file, catalog, contentFolder);
      // An empty bundle name means the asset's own bundle, so only references to other bundles
      // become dependencies. The set merges repeated ones.
      for (const auto& reference : asset.references)
        if (!reference.bundle.empty()) direct.insert(reference.bundle);
      writer.Add(asset.kind, asset.name, asset.references, asset.body);
    }
    for (const auto& declared : plan.dependencies) {
      // A declared dependency may be a bundle file or a described path; both are resolved to the
      // file, the form the manifest uses. A bundle that names itself is accepted but not recorded.
      const std::string file = catalog.FindBundle(declared);
      if (file.empty()) throw std::runtime_error("bundle \"" + plan.file + "\" depends on the unknown \"" + declared + "\"");
      if (file != plan.file) direct.insert(file);
    }
    Bytes bytes = writer.Finish();
    Scramble(bytes, static_cast<int>(Core::BundleStream::HeadSize));
    outputs.push_back({plan.file, std::move(bytes), plan.placement});
    bundleNames.push_back(plan.file);
  }
  // Sorting has to come before ManifestBody, since the positions it writes are those of this
  // order. It also makes them independent of the order in the description.
  std::sort(bundleNames.begin(), bundleNames.end());
  BundleWriter manifest{std::string(BundleNaming::ManifestFile)};
  manifest.Add(AssetKind::BundleManifest, std::string(BundleNaming::ManifestAssetName), {}, ManifestBody(bundleNames, dependencies));
  // Unlike the bundles, the manifest is not scrambled. It takes the default placement, so it goes
  // to both outputs, and it is not among bundleNames.
  outputs.push_back({std::string(BundleNaming::ManifestFile), manifest.Finish(), Placement{}});
}

// The catalog holds this one bundle only, so references are resolved among the resources
// themselves and not against the content bundles. The result is not scrambled.
Bytes EncodeResources(const json& resources, const fs::path& contentFolder) {
  AssetCatalog catalog;
  catalog.AddBundle(kBuiltinName, {});
  for (const auto& asset : resources)
    catalog.Add(kBuiltinName, asset.value("name", std::string()), ParseAssetType(asset.value("type", std::string())));
  BundleWriter writer(kBuiltinName);
  for (const auto& spec : resources) {
    EncodedAsset asset = EncodeAsset(spec, kBuiltinName, catalog, contentFolder);
    writer.Add(asset.kind, asset.name, asset.references, asset.body);
  }
  return writer.Finish();
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // This check also covers a file that could not be opened, because writing to a failed stream
  // leaves it failed.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

// The hash and size are taken from the final bytes, after any compression and scrambling, so they
// describe the file as it is written.
FileRecord RecordOf(const OutputFile& output) {
  return {output.path,
          Runtime::Md5::HexOf(std::string_view(reinterpret_cast<const char*>(output.bytes.data()), output.bytes.size())),
          static_cast<std::int64_t>(output.bytes.size())};
}

Bytes ListText(const std::vector<FileRecord>& records) {
  std::string text;
  for (const auto& record : records) text += record.Line() + "\n";
  return Bytes(text.begin(), text.end());
}

// Empties `folder` when it may be replaced: missing, empty, or holding a list.settings of an earlier run.
void ReplaceServerFolder(const fs::path& folder) {
  std::error_code error;
  // This test must stay ahead of remove_all, which deletes the whole tree: a wrong path to a
  // folder of other files is refused here with nothing removed.
  if (fs::exists(folder, error) && !fs::is_empty(folder, error) &&
      !fs::exists(folder / std::string(BundleNaming::FileListName), error))
    throw std::runtime_error("the server output folder is neither empty nor an earlier server tree: " + folder.string());
  fs::remove_all(folder, error);
  fs::create_directories(folder);
}

}  // namespace

BuiltContent BuildContent(const ContentOptions& options) {
  if (options.contentFolder.empty() || options.descriptionFile.empty())
    throw std::runtime_error("the content folder and the description are required");
  const fs::path contentFolder = fs::absolute(options.contentFolder);
  const json description = ReadDescription(options.descriptionFile);

  std::vector<OutputFile> outputs;
  BuiltContent built;
  const std::vector<BundlePlan> plans = PlanBundles(description);
  EncodeBundles(plans, contentFolder, outputs, built.bundles);

  // Images are numbered by their order in the description, so reordering the entries changes which
  // file name each one gets.
  int imageIndex = 0;
  for (const auto& spec : description.value("metadataImages", json::array())) {
    Bytes content;
    // A "payload" is first encoded into an image, while a "file" or a plain string names content
    // that is used as it is.
    if (spec.is_object() && spec.contains("payload")) {
      content = Script::MetadataImages::Encode(ReadContentFile(contentFolder, spec.at("payload").get<std::string>()));
    } else {
      content = ReadContentFile(contentFolder, spec.is_string() ? spec.get<std::string>() : spec.at("file").get<std::string>());
    }
    // Compression comes first and scrambling works on the compressed bytes, so a reader has to
    // undo them in the opposite order.
    Bytes image = Core::LZ4Util::CompressHC(content);
    Scramble(image, kImageScrambleSize);
    outputs.push_back({BundleNaming::PluginsPath(BundleNaming::MetadataImageFile(imageIndex++)).substr(1), std::move(image),
                       ParsePlacement(spec)});
  }
  // Plain files go out byte for byte as read, neither compressed nor scrambled.
  for (const auto& spec : description.value("files", json::array()))
    outputs.push_back({spec.at("path").get<std::string>(), ReadContentFile(contentFolder, spec.at("file").get<std::string>()),
                       ParsePlacement(spec)});

  // Covers the outputs of all sections together, so a plain file at the path of a bundle or of the
  // manifest is caught as a duplicate.
  std::set<std::string> paths;
  for (const auto& output : outputs) {
    CheckPath(output.path);
    // The name is reserved because the list is written last in both trees and would replace such
    // an output.
    if (output.path == BundleNaming::FileListName) throw std::runtime_error("\"list.settings\" is written by the builder");
    if (!paths.insert(output.path).second) throw std::runtime_error("two outputs at \"" + output.path + "\"");
  }
  // Both file lists inherit this order, so they do not depend on the order of the description.
  std::sort(outputs.begin(), outputs.end(), [](const OutputFile& a, const OutputFile& b) { return a.path < b.path; });

  if (!options.packageOutput.empty()) {
    const fs::path out = fs::absolute(options.packageOutput);
    const fs::path game = out / "game";
    // Clears files left by an earlier run, which would otherwise stay in the folder without being
    // listed. Only the game subfolder is removed, not the rest of the output folder.
    fs::remove_all(game);
    fs::create_directories(game);
    for (const auto& output : outputs) {
      if (output.placement.package == PackageMode::None) continue;
      if (output.placement.package == PackageMode::Stored) WriteFile(game / output.path, output.bytes);
      // Reached for Listed outputs too: they are recorded with hash and size although no file was
      // written for them.
      built.packageList.push_back(RecordOf(output));
    }
    WriteFile(game / std::string(BundleNaming::FileListName), ListText(built.packageList));
    built.gameFolder = game.string();
    // The resources file is placed beside the game folder, not in it, and so does not appear in
    // the file list.
    if (description.contains("resources")) {
      const fs::path resources = out / (kBuiltinName + ".bytes");
      WriteFile(resources, EncodeResources(description.at("resources"), contentFolder));
      built.builtinResources = resources.string();
    }
    PackageOptions package;
    package.layout = options.layout;
    package.outputFolder = (out / "package").string();
    package.gameFiles = game.string();
    package.packageName = options.packageName;
    package.versionCode = options.versionCode;
    // Has to follow the writes above, since gameFiles points at the game folder and its list must
    // already be there.
    built.package = BuildPackage(package);
  }

  // Independent of the package output: either may be requested alone. With neither, the
  // description is still encoded and checked, but nothing is written.
  if (!options.serverOutput.empty()) {
    const fs::path server = fs::absolute(options.serverOutput);
    ReplaceServerFolder(server);
    for (const auto& output : outputs) {
      if (!output.placement.server) continue;
      WriteFile(server / output.path, output.bytes);
      built.serverList.push_back(RecordOf(output));
    }
    WriteFile(server / std::string(BundleNaming::FileListName), ListText(built.serverList));
    built.serverFolder = server.string();
  }
  return built;
}

}  // namespace Tools
