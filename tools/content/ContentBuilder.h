// The content builder: from a content folder and a JSON description, the bundles, manifest, shader bundle, metadata images, file lists, package and content-server tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/PackageBuilder.h"

namespace Tools {

// The description (JSON object; every member optional):
//
//   "bundles":   [{"path": bundle path | "file": bundle file, "assets": [ASSET...],
//                  "dependencies": [bundle file or path...], PLACEMENT}]
//                a bundle path is named by Core::BundleNaming::GetPhysicalBundleUrl ("UI/Login" ->
//                "ui/login.bytes"); a bundle file is used as given
//   "shaders":   [ASSET of type "shader"...]  -> "allshaders.bytes"
//   "texts":     [{"path": "Config/DomainConfig", "file": F | "text": T, PLACEMENT}]
//                -> bundle PathBundleFile(path) holding the text asset LastSegment(path)
//   "assemblies":[{"name": "Plinth-Demo", "file": F, PLACEMENT}]
//                -> bundle PluginsPath(name + ".bytes") holding the text asset name + ".bytes"
//   "metadataImages": [F | {"file": F, PLACEMENT} | {"payload": F, PLACEMENT}...]
//                -> "plugins/aot_<i>.bytes": the image F (a payload F first wrapped into an image by
//                Script::MetadataImages::Encode), LZ4-wrapped (high compression), the first 2,022 bytes
//                scrambled keyed by the stored length
//   "files":     [{"path": P, "file": F, PLACEMENT}]  -> P, copied unchanged
//   "resources": [ASSET...] -> the built-in resources bundle; names are resource paths
//
//   PLACEMENT:   "package": "stored" (default) | "listed" (in the packaged list.settings only, for a
//                download on demand) | "none"; "server": true (default) | false
//   ASSET:       {"type": T, "name": N, ...} with, by T:
//                "text"     "file": F or "text": T
//                "texture"  "width", "height", "format" ("RGBA32"), "file" (raw pixel bytes, optional)
//                "sprite"   "texture": REF, "rect": [x, y, w, h], "pivot": [x, y] ([0.5, 0.5]),
//                           "pixelsPerUnit" (100)
//                "audio"    "file": a 16-bit PCM WAVE file, or an OGG or FLAC file (by its
//                           extension, stored as it is), or "channels" (1), "frequency" (44100),
//                           "frames" (0) for silence
//                "shader"   "properties", "keywords", "passes": lists of texts; N is the shader's name
//                "material" "shader": a shader name (found in any bundle of the build, this one first;
//                           else looked up by name at run time), "keywords", "floats": {name: x},
//                           "colors": {name: [r, g, b, a]}, "textures": {name: REF}
//                "object"   "root": NODE (its name defaults to N)
//                "scene"    "roots": [NODE...]
//                "settings" "class": the settings type name, "fields": {...}; the audio middleware's
//                           configurations (SoundBank, AudioInitSettings, ...) use its field names,
//                           enumerations by member name and references as {"$asset": N}, and are run
//                           through their editor validation first (AudioConfigAssets.h)
//   NODE:        {"name", "active" (true), "layer" (0), "components": [{"type", "enabled" (true),
//                "fields": {...}}], "children": [NODE...]}
//   REF:         an asset name of the same bundle, or {"asset": N, "bundle": file or path, "type": T};
//                inside fields {"$asset": N, "bundle"?, "type"?}. Every reference must name an asset
//                of the build; references across bundles make the manifest's dependencies.
//
// Every file named F is relative to the content folder and must pass Core::BundleNaming::
// IsSafeRelativePath, as must every output path. Bundles are written with their first 2,020 bytes
// scrambled (keyed by position + length), except the manifest "Streamingassets" (asset
// "AssetBundleManifest", listing every bundle and its direct dependencies) and the built-in resources.
struct ContentOptions {
  std::string contentFolder;    // required; the files the description names
  std::string descriptionFile;  // required; the JSON description
  std::string packageOutput;    // empty: no package; else replaced: game/ (the staged game files with
                                // their list.settings), package/ (the archives),
                                // builtin_resources.bytes (when resources are described)
  std::string serverOutput;     // empty: no server tree; else every server file and its own
                                // list.settings; must be empty, missing, or an earlier server tree
  PackageLayout layout = PackageLayout::Single;    // Single; passed to the package builder
  std::string packageName = "com.example.game";   // passed to the package builder
  std::int32_t versionCode = 1;                    // 1; passed to the package builder
};

struct FileRecord {
  std::string path;     // relative, "/"-separated
  std::string md5;      // lower-case hexadecimal
  std::int64_t size = 0;
  std::string Line() const { return path + "|" + md5 + "|" + std::to_string(size); }
};

struct BuiltContent {
  std::string gameFolder;                 // empty without a package: the staged streaming assets
  std::string builtinResources;           // empty when no resources were described
  BuiltPackage package;                   // empty without a package
  std::string serverFolder;               // empty without a server tree
  std::vector<FileRecord> packageList;    // the packaged list.settings, in path order
  std::vector<FileRecord> serverList;     // the server's list.settings, in path order
  std::vector<std::string> bundles;       // every bundle file the manifest lists, in path order
};

// Throws std::runtime_error naming what was wrong (description, content file, output folder, package).
BuiltContent BuildContent(const ContentOptions& options);

}  // namespace Tools
