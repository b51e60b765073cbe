// Encoding of the content description's asset specifications into bundle payloads, with references checked against a catalog.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Asset.h"
#include "platform/engine/BundleFile.h"
#include "tools/content/BundleWriter.h"

namespace Tools {

// Every asset the build writes, by bundle file: references are resolved against it, so a reference to an
// asset the build does not hold is an error at build time rather than a null at run time.
class AssetCatalog {
 public:
  void AddBundle(const std::string& bundle, const std::string& bundlePath);
  void Add(const std::string& bundle, const std::string& name, Engine::AssetKind kind);
  // The bundle file named by a description's "bundle" value: a bundle file, or a bundle path as written
  // in the description; empty when the build has no such bundle.
  std::string FindBundle(std::string_view fileOrPath) const;
  // Whether `bundle` holds an asset of that name (ignoring ASCII case) of the kind (Any: any kind but Scene).
  bool Has(const std::string& bundle, std::string_view name, Engine::AssetKind kind) const;
  // The bundle holding the shader named exactly `name`: `preferred` when it has one, else the first in
  // the order added; empty when none.
  std::string ShaderBundle(std::string_view name, const std::string& preferred) const;

 private:
  struct Item {
    std::string bundle;
    std::string name;
    Engine::AssetKind kind;
  };
  std::vector<Item> items_;                                    // in order added
  std::vector<std::pair<std::string, std::string>> bundles_;   // file, path as described
};

struct EncodedAsset {
  Engine::AssetKind kind = Engine::AssetKind::Any;
  std::string name;
  std::vector<Engine::BundleFile::Reference> references;  // "" as bundle for the same bundle
  Bytes body;
};

// "text", "texture", "sprite", "audio", "shader", "material", "object", "scene", "settings";
// std::runtime_error for another text.
Engine::AssetKind ParseAssetType(const std::string& type);

// Reads `relative` below `contentFolder`; std::runtime_error for an unsafe path (BundleNaming::
// IsSafeRelativePath) or a file that cannot be read.
Bytes ReadContentFile(const std::filesystem::path& contentFolder, const std::string& relative);

// Encodes one asset description of bundle `bundle` (the description format is given in
// ContentBuilder.h). Throws std::runtime_error naming the asset and the bundle on any fault.
EncodedAsset EncodeAsset(const nlohmann::json& spec, const std::string& bundle, const AssetCatalog& catalog,
                         const std::filesystem::path& contentFolder);

// A 16-bit PCM WAVE file's channels, sample rate and samples; std::runtime_error for anything else.
struct WaveData {
  int channels = 0;
  std::uint32_t frequency = 0;
  std::uint64_t frames = 0;
  Bytes samples;  // little-endian i16, interleaved
};
WaveData ParseWave(const Bytes& file);

}  // namespace Tools
