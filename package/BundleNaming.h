// The naming rules shared by the run time and the content builder: lower-casing, bundle file names, asset names, safe relative paths.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Core {

// One definition for both sides: the content builder names the files it writes with these functions and
// the run time finds them with the same ones. Lower-casing is ordinal and touches ASCII letters only
// (other bytes, UTF-8 sequences included, are kept), so both sides agree on every path.
class BundleNaming {
 public:
  static constexpr std::string_view BundleExtension = ".bytes";
  static constexpr std::string_view ManifestFile = "Streamingassets";          // the bundle manifest's file
  static constexpr std::string_view ManifestAssetName = "AssetBundleManifest";  // its manifest asset
  static constexpr std::string_view ShaderBundleFile = "allshaders.bytes";     // the shared shader bundle
  static constexpr std::string_view FileListName = "list.settings";            // path|md5|size lines
  static constexpr std::string_view PluginsFolder = "/Plugins/";               // images and assemblies

  // Folder prefixes packed as one bundle per sub-folder, in this order (walked from the last).
  static constexpr std::array<std::string_view, 6> PhysicalUrls = {
      "UScenes/vru_maincity_2/", "UScenes/vru_maincity_2/textures/", "TileMap3D/", "Scenes/", "Role/", "Textures/"};

  // Runtime::Text's ASCII case rules, under the names both sides use.
  static std::string ToLower(std::string_view text);
  static bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
  static bool EqualsIgnoreCase(std::string_view a, std::string_view b);

  // The bundle file of a bundle path: when it begins with one of PhysicalUrls (the last one first), it is
  // cut at the first "/" or "$" after that prefix, if any; then lower-cased, plus ".bytes".
  // "Role/Hero_01/Hero_01" -> "role/hero_01.bytes", "UI/Login" -> "ui/login.bytes".
  static std::string GetPhysicalBundleUrl(std::string_view bundlePath);

  // The asset an address names: without "$", the text after the path's last "/"; with "$", the text
  // after the last "/" of the part after the first "$" (all of it when it has none).
  // "Role/Hero_01/Hero_01$Attack" -> "Attack", "Effect/fire" -> "fire".
  static std::string GetBundleAssetName(std::string_view address);

  // The text after the last "/" (all of it when there is none).
  static std::string LastSegment(std::string_view path);
  // The bundle of a resource path in the launcher's rule: its directory part (before the last "/"),
  // lower-cased, plus ".bytes". "Scenes/a/b" -> "scenes/a.bytes".
  static std::string DirectoryBundleFile(std::string_view resourcePath);
  // The bundle of a configuration text or UI package: the whole path lower-cased, plus ".bytes".
  // "Config/DomainConfig" -> "config/domainconfig.bytes".
  static std::string PathBundleFile(std::string_view path);
  // lower-case("/Plugins/" + fileName): where metadata images and assembly bundles are looked up.
  static std::string PluginsPath(std::string_view fileName);
  // "aot_" + index + ".bytes".
  static std::string MetadataImageFile(int index);

  // Whether `path` may be joined onto a folder: relative, made of non-empty "/"-separated segments none
  // of which is "." or "..", and free of backslashes, colons and control bytes (NUL included). No segment
  // may end in WebHelper::PartialSuffix either: those names hold downloads not yet complete and checked,
  // so no listed or requested file may be one of them.
  static bool IsSafeRelativePath(std::string_view path);
};

}  // namespace Core
