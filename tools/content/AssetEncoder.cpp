// Encoding of asset specifications into bundle payloads.
#include "tools/content/AssetEncoder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "package/BundleNaming.h"
#include "platform/runtime/TextUtil.h"
#include "tools/content/AudioConfigAssets.h"

namespace Tools {
namespace {

using Engine::AssetKind;
using Engine::BundleFile::Reference;
using Core::BundleNaming;

// Builds one payload: the body and the reference table it needs.
class Encoding {
 public:
  Encoding(const std::string& bundle, const AssetCatalog& catalog) : bundle_(bundle), catalog_(catalog) {}

  PayloadWriter body;
  std::vector<Reference> references;

  // The index of the reference `spec` names (a text: an asset of this bundle; an object with "asset" or
  // "$asset", optional "bundle" and "type"), added once.
  std::int32_t Refer(const nlohmann::json& spec, AssetKind kind) {
    std::string asset;
    std::string bundle = bundle_;
    if (spec.is_string()) {
      asset = spec.get<std::string>();
    } else if (spec.is_object()) {
      asset = spec.contains("asset") ? spec.at("asset").get<std::string>() : spec.at("$asset").get<std::string>();
      if (spec.contains("bundle")) {
        bundle = catalog_.FindBundle(spec.at("bundle").get<std::string>());
        if (bundle.empty()) throw std::runtime_error("unknown bundle " + spec.at("bundle").dump());
      }
      if (spec.contains("type")) kind = ParseAssetType(spec.at("type").get<std::string>());
    } else {
      throw std::runtime_error("a reference must be a text or an object: " + spec.dump());
    }
    if (!catalog_.Has(bundle, asset, kind))
      throw std::runtime_error("reference to \"" + asset + "\" (" + Engine::AssetKindName(kind) + ") of \"" + bundle +
                               "\", which the build does not hold");
    return Add({bundle == bundle_ ? std::string() : bundle, asset, kind});
  }

  std::int32_t Add(Reference reference) {
    for (std::size_t i = 0; i < references.size(); ++i)
      if (references[i].bundle == reference.bundle && references[i].asset == reference.asset &&
          references[i].kind == reference.kind)
        return static_cast<std::int32_t>(i);
    references.push_back(std::move(reference));
    return static_cast<std::int32_t>(references.size() - 1);
  }

  // `fields` with every {"$asset": ...} object replaced by {"$ref": index}.
  nlohmann::json Fields(const nlohmann::json& fields) {
    if (fields.is_object()) {
      if (fields.contains("$asset")) return nlohmann::json{{"$ref", Refer(fields, AssetKind::Any)}};
      nlohmann::json out = nlohmann::json::object();
      for (auto it = fields.begin(); it != fields.end(); ++it) out[it.key()] = Fields(it.value());
      return out;
    }
    if (fields.is_array()) {
      nlohmann::json out = nlohmann::json::array();
      for (const auto& item : fields) out.push_back(Fields(item));
      return out;
    }
    return fields;
  }

  void Node(const nlohmann::json& node, const std::string& defaultName, int depth) {
    if (depth > Engine::BundleFile::MaxNodeDepth) throw std::runtime_error("object tree too deep");
    if (!node.is_object()) throw std::runtime_error("an object node must be a JSON object");
    body.Text(node.value("name", defaultName));
    body.U8(node.value("active", true) ? 1 : 0);
    body.I32(node.value("layer", 0));
    const auto components = node.value("components", nlohmann::json::array());
    body.U32(static_cast<std::uint32_t>(components.size()));
    for (const auto& component : components) {
      body.Text(component.at("type").get<std::string>());
      body.U8(component.value("enabled", true) ? 1 : 0);
      const auto fields = component.value("fields", nlohmann::json());
      body.Text(fields.is_null() ? std::string() : Fields(fields).dump());
    }
    const auto children = node.value("children", nlohmann::json::array());
    body.U32(static_cast<std::uint32_t>(children.size()));
    for (const auto& child : children) Node(child, "GameObject", depth + 1);
  }

 private:
  const std::string& bundle_;
  const AssetCatalog& catalog_;
};

float Number(const nlohmann::json& array, std::size_t at, float fallback) {
  return array.is_array() && at < array.size() ? array.at(at).get<float>() : fallback;
}

std::uint32_t ReadLE32(const Bytes& bytes, std::size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

void EncodeBody(const nlohmann::json& spec, AssetKind kind, const std::string& name, Encoding& out,
                const std::filesystem::path& contentFolder) {
  auto& body = out.body;
  switch (kind) {
    case AssetKind::TextAsset: {
      if (spec.contains("file")) body.Raw(ReadContentFile(contentFolder, spec.at("file").get<std::string>()));
      else {
        const std::string text = spec.value("text", std::string());
        body.Raw(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
      }
      return;
    }
    case AssetKind::Texture: {
      body.U32(spec.at("width").get<std::uint32_t>());
      body.U32(spec.at("height").get<std::uint32_t>());
      body.Text(spec.value("format", std::string("RGBA32")));
      if (spec.contains("file")) body.Raw(ReadContentFile(contentFolder, spec.at("file").get<std::string>()));
      return;
    }
    case AssetKind::Sprite: {
      body.I32(spec.contains("texture") ? out.Refer(spec.at("texture"), AssetKind::Texture) : -1);
      const auto rect = spec.value("rect", nlohmann::json::array());
      for (std::size_t i = 0; i < 4; ++i) body.F32(Number(rect, i, 0));
      const auto pivot = spec.value("pivot", nlohmann::json::array());
      body.F32(Number(pivot, 0, 0.5f));
      body.F32(Number(pivot, 1, 0.5f));
      body.F32(spec.value("pixelsPerUnit", 100.0f));
      return;
    }
    case AssetKind::AudioClip: {
      const std::string file = spec.contains("file") ? spec.at("file").get<std::string>() : std::string();
      if (Runtime::Text::EndsWithIgnoreCase(file, ".ogg") || Runtime::Text::EndsWithIgnoreCase(file, ".flac")) {
        // Compressed clips stay compressed in the bundle; the engine decodes them when it loads them.
        body.U16(0);
        body.U32(0);
        body.U64(0);
        body.Raw(ReadContentFile(contentFolder, file));
      } else if (spec.contains("file")) {
        const WaveData wave = ParseWave(ReadContentFile(contentFolder, file));
        body.U16(static_cast<std::uint16_t>(wave.channels));
        body.U32(wave.frequency);
        body.U64(wave.frames);
        body.Raw(wave.samples);
      } else {
        const int channels = spec.value("channels", 1);
        const std::uint32_t frequency = spec.value("frequency", 44100u);
        if (channels < 1 || channels > 65535 || frequency == 0) throw std::runtime_error("bad channels or frequency");
        body.U16(static_cast<std::uint16_t>(channels));
        body.U32(frequency);
        body.U64(spec.value("frames", std::uint64_t{0}));
      }
      return;
    }
    case AssetKind::Shader: {
      body.TextList(spec.value("properties", std::vector<std::string>{}));
      body.TextList(spec.value("keywords", std::vector<std::string>{}));
      body.TextList(spec.value("passes", std::vector<std::string>{}));
      return;
    }
    case AssetKind::Material: return;  // EncodeMaterial
    case AssetKind::SceneObjectTemplate: {
      out.Node(spec.at("root"), name, 0);
      return;
    }
    case AssetKind::Scene: {
      const auto roots = spec.value("roots", nlohmann::json::array());
      body.U32(static_cast<std::uint32_t>(roots.size()));
      for (const auto& root : roots) out.Node(root, "GameObject", 0);
      return;
    }
    case AssetKind::Settings: {
      ValidateAudioConfig(spec.at("class").get<std::string>(), name, spec.value("fields", nlohmann::json::object()));
      body.Text(spec.at("class").get<std::string>());
      body.Text(out.Fields(spec.value("fields", nlohmann::json::object())).dump());
      return;
    }
    case AssetKind::BundleManifest:
    case AssetKind::Any: break;
  }
  throw std::runtime_error("this kind of asset is not described by hand");
}

void EncodeMaterial(const nlohmann::json& spec, const std::string& bundle, const AssetCatalog& catalog, Encoding& out) {
  auto& body = out.body;
  const std::string shader = spec.value("shader", std::string());
  const std::string holder = shader.empty() ? std::string() : catalog.ShaderBundle(shader, bundle);
  body.I32(holder.empty() ? -1 : out.Add({holder == bundle ? std::string() : holder, shader, AssetKind::Shader}));
  body.Text(shader);
  body.TextList(spec.value("keywords", std::vector<std::string>{}));
  const auto floats = spec.value("floats", nlohmann::json::object());
  body.U32(static_cast<std::uint32_t>(floats.size()));
  for (auto it = floats.begin(); it != floats.end(); ++it) {
    body.Text(it.key());
    body.F32(it.value().get<float>());
  }
  const auto colors = spec.value("colors", nlohmann::json::object());
  body.U32(static_cast<std::uint32_t>(colors.size()));
  for (auto it = colors.begin(); it != colors.end(); ++it) {
    body.Text(it.key());
    for (std::size_t i = 0; i < 4; ++i) body.F32(Number(it.value(), i, i == 3 ? 1.0f : 0.0f));
  }
  const auto textures = spec.value("textures", nlohmann::json::object());
  body.U32(static_cast<std::uint32_t>(textures.size()));
  for (auto it = textures.begin(); it != textures.end(); ++it) {
    body.Text(it.key());
    body.I32(out.Refer(it.value(), AssetKind::Texture));
  }
}

}  // namespace

void AssetCatalog::AddBundle(const std::string& bundle, const std::string& bundlePath) { bundles_.emplace_back(bundle, bundlePath); }

void AssetCatalog::Add(const std::string& bundle, const std::string& name, Engine::AssetKind kind) {
  items_.push_back({bundle, name, kind});
}

std::string AssetCatalog::FindBundle(std::string_view fileOrPath) const {
  for (const auto& [file, path] : bundles_)
    if (file == fileOrPath) return file;
  for (const auto& [file, path] : bundles_)
    if (!path.empty() && path == fileOrPath) return file;
  return {};
}

bool AssetCatalog::Has(const std::string& bundle, std::string_view name, Engine::AssetKind kind) const {
  for (const auto& item : items_)
    if (item.bundle == bundle && Runtime::Text::EqualsIgnoreCase(item.name, name) &&
        Engine::AssetType{kind, nullptr}.MayMatch(item.kind))
      return true;
  return false;
}

std::string AssetCatalog::ShaderBundle(std::string_view name, const std::string& preferred) const {
  std::string first;
  for (const auto& item : items_) {
    if (item.kind != Engine::AssetKind::Shader || item.name != name) continue;
    if (item.bundle == preferred) return preferred;
    if (first.empty()) first = item.bundle;
  }
  return first;
}

Engine::AssetKind ParseAssetType(const std::string& type) {
  if (type == "text") return AssetKind::TextAsset;
  if (type == "texture") return AssetKind::Texture;
  if (type == "sprite") return AssetKind::Sprite;
  if (type == "audio") return AssetKind::AudioClip;
  if (type == "shader") return AssetKind::Shader;
  if (type == "material") return AssetKind::Material;
  if (type == "object") return AssetKind::SceneObjectTemplate;
  if (type == "scene") return AssetKind::Scene;
  if (type == "settings") return AssetKind::Settings;
  throw std::runtime_error("unknown asset type \"" + type + "\"");
}

Bytes ReadContentFile(const std::filesystem::path& contentFolder, const std::string& relative) {
  if (!BundleNaming::IsSafeRelativePath(relative)) throw std::runtime_error("unsafe content path \"" + relative + "\"");
  std::ifstream file(contentFolder / relative, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read content file \"" + relative + "\"");
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

EncodedAsset EncodeAsset(const nlohmann::json& spec, const std::string& bundle, const AssetCatalog& catalog,
                         const std::filesystem::path& contentFolder) {
  EncodedAsset encoded;
  try {
    if (!spec.is_object()) throw std::runtime_error("an asset must be a JSON object");
    encoded.name = spec.at("name").get<std::string>();
    if (encoded.name.empty()) throw std::runtime_error("an asset needs a name");
    encoded.kind = ParseAssetType(spec.at("type").get<std::string>());
    Encoding out(bundle, catalog);
    if (encoded.kind == AssetKind::Material)
      EncodeMaterial(spec, bundle, catalog, out);
    else
      EncodeBody(spec, encoded.kind, encoded.name, out, contentFolder);
    encoded.references = std::move(out.references);
    encoded.body = out.body.Take();
  } catch (const std::exception& e) {
    throw std::runtime_error("asset \"" + (encoded.name.empty() ? spec.dump() : encoded.name) + "\" of \"" + bundle +
                             "\": " + e.what());
  }
  return encoded;
}

WaveData ParseWave(const Bytes& file) {
  auto fail = [] { throw std::runtime_error("not a 16-bit PCM WAVE file"); };
  if (file.size() < 12 || std::string(file.begin(), file.begin() + 4) != "RIFF" ||
      std::string(file.begin() + 8, file.begin() + 12) != "WAVE")
    fail();
  WaveData wave;
  bool format = false;
  for (std::size_t at = 12; at + 8 <= file.size();) {
    const std::string id(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + 4));
    const std::uint32_t size = ReadLE32(file, at + 4);
    const std::size_t start = at + 8;
    if (size > file.size() - start) fail();
    if (id == "fmt ") {
      if (size < 16) fail();
      const int tag = file[start] | (file[start + 1] << 8);
      wave.channels = file[start + 2] | (file[start + 3] << 8);
      wave.frequency = ReadLE32(file, start + 4);
      const int bits = file[start + 14] | (file[start + 15] << 8);
      if (tag != 1 || bits != 16 || wave.channels < 1 || wave.frequency == 0) fail();
      format = true;
    } else if (id == "data") {
      if (!format) fail();
      const std::size_t frameSize = static_cast<std::size_t>(wave.channels) * 2;
      wave.frames = size / frameSize;
      wave.samples.assign(file.begin() + static_cast<std::ptrdiff_t>(start),
                          file.begin() + static_cast<std::ptrdiff_t>(start + wave.frames * frameSize));
      return wave;
    }
    at = start + size + (size & 1);
  }
  fail();
  return wave;
}

}  // namespace Tools
