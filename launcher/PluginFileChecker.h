// The files the hand-over runs (metadata images, assembly bundles), read whole and checked against their file lists.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// A file F of the "/Plugins/" folder is looked for at H = hot-update folder + lower-case("plugins/" + F),
// else at S = streaming-assets path + lower-case("/Plugins/" + F). Its stored bytes are read once into
// memory and their MD5 compared with the file's line: for H the download record "GameRes/list.settings"
// (the later line of a path wins), for S the packaged "list.settings". The caller then uses exactly the
// bytes that were checked, so a file changed after the check is never run. A copy at H that does not
// match, or is not listed, is deleted and S is tried; a copy at S that does not match is refused. The
// packaged list is optional: a package without one is trusted as installed, and its copies are used as
// they are (one that is present but cannot be read still refuses them). Both lists are read once, by
// the constructor. Main thread.
class PluginFileChecker {
 public:
  struct File {
    bool found = false;               // false; a copy exists at H or S (before any was refused)
    std::string path;                 // empty; where the usable bytes were read
    std::vector<std::uint8_t> bytes;  // empty; the stored bytes, as checked
    std::string error;                // empty when `bytes` may be used; else why no copy can be used
  };

  PluginFileChecker();

  // `fileName` as it is stored below "/Plugins/" before lower-casing ("aot_0.bytes", "Plinth-Demo.bytes").
  // Not found: found false, no error. Found but no usable copy: error names the file and the reason.
  File Read(const std::string& fileName);

  // The file-list key of `fileName`: lower-case("plugins/" + fileName).
  static std::string ListKey(const std::string& fileName);
  // Reads `path` (opened without head descrambling) whole into `bytes`; the reason on failure.
  static bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

 private:
  using Digests = std::unordered_map<std::string, std::string>;  // list key -> lower-case MD5

  // Parses "path|md5|size" lines into `digests`; a later line of a key replaces an earlier one.
  static void ParseList(const std::string& text, Digests& digests);
  // Empty when `bytes` match the line of `key` in `digests`; else the reason.
  static std::string Check(const std::vector<std::uint8_t>& bytes, const Digests& digests, const std::string& key,
                           const char* listName);

  std::string hotUpdateFolder_;  // persistent data path + "/GameRes/"; empty without a persistent data path
  Digests record_;               // empty; the download record's lines
  Digests packaged_;             // empty; the packaged list's lines
  bool packagedListPresent_ = false;  // the package carries "list.settings"; without it S is not checked
};
