// Writes an installed package with libzip: the base package and, by layout, expansion archives or split asset packages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tools {

enum class PackageLayout {
  Single,     // everything in the base package
  Expansion,  // the base package, a main and a patch expansion archive under Android/obb/<package>/
  Split,      // the base package with two split asset packages beside it
};

struct PackageOptions {
  PackageLayout layout = PackageLayout::Single;  // Single
  std::string outputFolder;    // required; created when missing, its archives replaced
  std::string gameFiles;       // empty: none; folder of game files: the main archive, split 0, or the base
  std::string patchFiles;      // empty: none; folder of game files for the patch archive or split 1 (in
                               // the single layout they replace game files of the same path)
  std::string baseFiles;       // empty: none; folder of game files that stay in the base package
  std::string packageName = "com.example.game";  // names the expansion archives' folder and files
  std::int32_t versionCode = 1;                   // 1; part of the expansion archives' names
  bool zip64 = false;          // false; write every game file with a Zip64 local header (the end
                               // records are Zip64 anyway when an archive has more than 65,535 entries)
};

// What a device with this package installed would report.
struct BuiltPackage {
  std::string packagePath;          // absolute path of the base package (the package resource path)
  std::string streamingAssetsPath;  // "jar:file://" + the archive holding the game files + "!/assets"
  std::vector<std::string> archives;  // every archive written, the base package first
};

// Game files (all files below a folder, named by their relative path with "/") are stored uncompressed
// as "assets/<path>". The base package also holds what a real one has: a deflated "AndroidManifest.xml",
// "classes.dex" and "META-INF/MANIFEST.MF", a stored "resources.arsc", a native library
// "lib/arm64-v8a/libnative.so" and engine data under "assets/bin/Data/"; split asset packages hold their
// own deflated "AndroidManifest.xml". Entries are in path order with a fixed time stamp, so the same
// input gives the same archives. An expansion archive without game files is not written (libzip writes
// no empty archive); `archives` lists only the archives written.
// Throws std::runtime_error (with libzip's or the file system's text) on failure.
BuiltPackage BuildPackage(const PackageOptions& options);

// "single", "expansion", "split"; std::invalid_argument for another text.
PackageLayout ParseLayout(const std::string& text);

}  // namespace Tools
