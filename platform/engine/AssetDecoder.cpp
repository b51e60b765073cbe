// Decoding of bundle payload bodies.
#include "platform/engine/AssetDecoder.h"

#include <nlohmann/json.hpp>

#include "platform/engine/AssetBundleManifest.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/Material.h"
#include "platform/engine/SettingsAsset.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/Texture.h"
#include "platform/runtime/Exceptions.h"

namespace Engine::detail {
namespace {

using BundleFile::PayloadReader;

// Turns payload bytes into assets, stored nodes and reference tables. ReadReferences consumes the
// table at the front; DecodeBody then reads on from the same reader, picking a layout by kind and
// using already resolved references by index. Each read continues where the last one ended, so the
// order of the statements is the stored format. Malformed values found here go through Corrupt,
// which throws and does not return.
[[noreturn]] void Corrupt() { throw Runtime::IOException("Corrupt asset payload"); }

// Reference `index` of the table as a T; null for -1, a missing reference or another type.
template <class T>
std::shared_ptr<T> Referenced(std::int32_t index, const std::vector<std::shared_ptr<Asset>>& references) {
  if (index < 0) return nullptr;
  // With three references, 0 to 2 are valid and 3 throws; a slot that resolved to null is not
  // corruption and yields null.
  if (static_cast<std::size_t>(index) >= references.size()) Corrupt();
  return std::dynamic_pointer_cast<T>(references[static_cast<std::size_t>(index)]);
}

// Values above the int range saturate: 0x80000000 becomes 2147483647, where a plain cast would
// give a negative number.
int ClampToInt(std::uint32_t value) { return value > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(value); }

nlohmann::json ParseFields(const std::string& text) {
  // Empty text stands for no fields and gives a JSON null, which is not an error; text that parses
  // to an array or a number is.
  if (text.empty()) return nullptr;
  // The false turns parse exceptions off: bad text comes back as a discarded value and becomes the
  // IOException below.
  auto fields = nlohmann::json::parse(text, nullptr, false);
  if (fields.is_discarded() || !fields.is_object()) Corrupt();
  return fields;
}

std::shared_ptr<Asset> DecodeAudioClip(const std::string& name, PayloadReader& body) {
  const int channels = body.U16();
  const std::uint32_t frequency = body.U32();
  const std::uint64_t frames = body.U64();
  auto data = body.Rest();
  // An all-zero header followed by data marks a clip whose bytes are left to AudioClip::Decode.
  // With no data it falls through to the next check and is corrupt.
  if (channels == 0 && frequency == 0 && frames == 0 && !data.empty()) {
    auto clip = AudioClip::Decode(name, std::vector<std::uint8_t>(data.begin(), data.end()));
    if (!clip) Corrupt();
    return clip;
  }
  // The frame limit is 2^47 - 1. With at most 65535 channels and 2 bytes per sample, the size
  // product below stays under 2^64 and cannot wrap.
  if (channels == 0 || frequency == 0 || frames > 0x7FFFFFFFFFFFull) Corrupt();
  std::vector<std::int16_t> pcm;
  // Empty data is accepted: the clip is made with its declared frame count and no samples.
  // Otherwise 100 stereo frames need exactly 400 bytes.
  if (!data.empty()) {
    if (data.size() != frames * static_cast<std::uint64_t>(channels) * 2) Corrupt();
    pcm.resize(data.size() / 2);
    // Samples are stored low byte first, whatever the host: bytes 0x34, 0x12 give 0x1234, and
    // 0xFF, 0xFF give -1.
    for (std::size_t i = 0; i < pcm.size(); ++i)
      pcm[i] = static_cast<std::int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  return std::make_shared<AudioClip>(name, channels, ClampToInt(frequency), static_cast<std::int64_t>(frames),
                                     std::move(pcm));
}

std::shared_ptr<Asset> DecodeMaterial(const std::string& name, PayloadReader& body,
                                      const std::vector<std::shared_ptr<Asset>>& references) {
  auto shader = Referenced<Shader>(body.I32(), references);
  const std::string shaderName = body.Text();
  // A shader that did not come with the material's references is looked up by name, as built in.
  if (shader == nullptr && !shaderName.empty()) shader = Shader::Find(shaderName);
  if (shader == nullptr && !shaderName.empty())
    LogConsole::LogWarning("The material \"" + name + "\" has no shader \"" + shaderName + "\"");
  auto material = std::make_shared<Material>(std::move(shader));
  material->SetName(name);
  for (auto& keyword : body.TextList()) material->EnableKeyword(keyword);
  for (std::uint32_t i = 0, n = body.Count(8); i < n; ++i) {
    // Name and value are read in separate statements because C++ leaves the evaluation order of
    // call arguments open; reading both inside the call could swap them.
    std::string property = body.Text();
    material->SetFloat(property, body.F32());
  }
  for (std::uint32_t i = 0, n = body.Count(20); i < n; ++i) {
    std::string property = body.Text();
    Color color;
    color.r = body.F32();
    color.g = body.F32();
    color.b = body.F32();
    color.a = body.F32();
    material->SetColor(property, color);
  }
  for (std::uint32_t i = 0, n = body.Count(8); i < n; ++i) {
    std::string property = body.Text();
    material->SetTexture(property, Referenced<Texture>(body.I32(), references));
  }
  return material;
}

std::shared_ptr<Asset> DecodeManifest(PayloadReader& body) {
  const std::uint32_t count = body.Count(8);
  std::vector<std::string> bundles;
  std::vector<std::vector<int>> dependencies(count);
  bundles.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    bundles.push_back(body.Text());
    for (std::uint32_t d = 0, n = body.Count(4); d < n; ++d) {
      std::uint32_t dependency = body.U32();
      // Checked against the full count, not the bundles read so far, as a bundle may depend on a
      // later one. The manifest's constructor would silently drop a bad index; here it fails the
      // load.
      if (dependency >= count) Corrupt();
      dependencies[i].push_back(static_cast<int>(dependency));
    }
  }
  return std::make_shared<AssetBundleManifest>(std::move(bundles), std::move(dependencies));
}

}  // namespace

std::vector<BundleFile::Reference> ReadReferences(PayloadReader& reader) {
  const std::uint32_t count = reader.Count(9);
  std::vector<BundleFile::Reference> references;
  references.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    BundleFile::Reference reference;
    reference.bundle = reader.Text();
    reference.asset = reader.Text();
    const std::uint8_t kind = reader.U8();
    // Kind 0 is let through alongside the known kinds; other values are rejected before the cast
    // to AssetKind.
    if (kind != 0 && !IsKnownAssetKind(kind)) Corrupt();
    reference.kind = static_cast<AssetKind>(kind);
    references.push_back(std::move(reference));
  }
  return references;
}

TemplateNode ReadNode(PayloadReader& reader, int depth) {
  // Roots start at depth 0, so a node at exactly MaxNodeDepth is still accepted. The limit bounds
  // the recursion below, which otherwise goes as deep as the payload says.
  if (depth > BundleFile::MaxNodeDepth) Corrupt();
  TemplateNode node;
  node.name = reader.Text();
  // Only bit 0 counts here, so 2 means inactive, whereas the enabled byte below takes any nonzero
  // value as true.
  node.active = (reader.U8() & 1) != 0;
  node.layer = reader.I32();
  for (std::uint32_t i = 0, n = reader.Count(9); i < n; ++i) {
    TemplateNode::ComponentSpec spec;
    spec.type = reader.Text();
    spec.enabled = reader.U8() != 0;
    spec.fields = ParseFields(reader.Text());
    node.components.push_back(std::move(spec));
  }
  for (std::uint32_t i = 0, n = reader.Count(17); i < n; ++i) node.children.push_back(ReadNode(reader, depth + 1));
  return node;
}

std::shared_ptr<Asset> DecodeBody(AssetKind kind, const std::string& name, PayloadReader& body,
                                  const std::vector<std::shared_ptr<Asset>>& references) {
  switch (kind) {
    case AssetKind::TextAsset: {
      auto bytes = body.Rest();
      return std::make_shared<TextAsset>(name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    case AssetKind::Texture: {
      const std::uint32_t width = body.U32();
      const std::uint32_t height = body.U32();
      std::string format = body.Text();
      auto data = body.Rest();
      return std::make_shared<Texture>(name, ClampToInt(width), ClampToInt(height), std::move(format),
                                       std::vector<std::uint8_t>(data.begin(), data.end()));
    }
    case AssetKind::Sprite: {
      auto texture = Referenced<Texture>(body.I32(), references);
      Rect rect;
      rect.x = body.F32();
      rect.y = body.F32();
      rect.width = body.F32();
      rect.height = body.F32();
      const float pivotX = body.F32();
      const float pivotY = body.F32();
      const float pixelsPerUnit = body.F32();
      return std::make_shared<Sprite>(name, std::move(texture), rect, pivotX, pivotY, pixelsPerUnit);
    }
    case AssetKind::AudioClip: return DecodeAudioClip(name, body);
    case AssetKind::Shader: {
      auto properties = body.TextList();
      auto keywords = body.TextList();
      auto passes = body.TextList();
      return std::make_shared<Shader>(name, std::move(properties), std::move(keywords), std::move(passes));
    }
    case AssetKind::Material: return DecodeMaterial(name, body, references);
    case AssetKind::SceneObjectTemplate: {
      auto made = std::make_shared<SceneObjectTemplate>(ReadNode(body), references);
      made->SetName(name);
      return made;
    }
    case AssetKind::Settings: {
      std::string typeName = body.Text();
      nlohmann::json fields = ParseFields(body.Text());
      // Create needs typeName before Assign moves it away.
      auto settings = SettingsAsset::Create(typeName);
      settings->SetName(name);
      settings->Assign(std::move(typeName), std::move(fields), references);
      return settings;
    }
    case AssetKind::BundleManifest: {
      auto manifest = DecodeManifest(body);
      manifest->SetName(name);
      return manifest;
    }
    case AssetKind::Scene:
    case AssetKind::Any: break;
  }
  // Reached for Scene, Any and values outside the enum; a scene goes through
  // AssetSource::DecodeScene instead.
  Corrupt();
}

}  // namespace Engine::detail
