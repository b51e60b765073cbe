// content_builder: turns a content folder and its JSON description into bundles, lists, a package and a content-server tree.
#include "tools/FlagParser.h"
#include "tools/content/ContentBuilder.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

// Runs one content build from the command line: flags fill a ContentOptions, BuildContent does the
// work, and its result goes to stdout as JSON. Two try blocks separate the failures, so a caller
// can tell bad arguments (exit 2, with the usage text) from a failed build (exit 1, message only).
// Errors go to stderr, which leaves stdout to the report or the requested usage.
constexpr const char* kUsage =
    "usage: content_builder --content FOLDER --description FILE [--package-out FOLDER] [--server-out FOLDER]\n"
    "                       [--layout single|expansion|split] [--package-name NAME] [--version-code N]\n"
    "Writes the bundles, the manifest \"Streamingassets\", \"allshaders.bytes\", the metadata images and\n"
    "the packaged \"list.settings\" into FOLDER/game, the package into FOLDER/package and the built-in\n"
    "resources into FOLDER/builtin_resources.bytes; with --server-out, a content-server tree with its own\n"
    "\"list.settings\". Prints a JSON report.\n";

nlohmann::json Records(const std::vector<Tools::FileRecord>& records) {
  // Starting from an explicit array makes an empty list print as [], where a default json value
  // would print null.
  nlohmann::json lines = nlohmann::json::array();
  for (const auto& record : records) lines.push_back(record.Line());
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  Tools::ContentOptions options;
  try {
    Tools::FlagParser flags;
    // The callbacks write into options by reference, so a flag not given leaves the default from
    // ContentOptions, such as version code 1. A version code like "x" makes std::stoi throw
    // std::invalid_argument.
    flags.Value("--content", [&](const std::string& value) { options.contentFolder = value; })
        .Value("--description", [&](const std::string& value) { options.descriptionFile = value; })
        .Value("--package-out", [&](const std::string& value) { options.packageOutput = value; })
        .Value("--server-out", [&](const std::string& value) { options.serverOutput = value; })
        .Value("--layout", [&](const std::string& value) { options.layout = Tools::ParseLayout(value); })
        .Value("--package-name", [&](const std::string& value) { options.packageName = value; })
        .Value("--version-code", [&](const std::string& value) { options.versionCode = std::stoi(value); });
    // A false return ends the run as a success, ahead of the required-flag check, so it needs
    // neither --content nor --description.
    if (!flags.Parse(argc, argv)) {
      std::cout << kUsage;
      return 0;
    }
    // An empty value counts as missing here.
    if (options.contentFolder.empty() || options.descriptionFile.empty())
      throw std::invalid_argument("--content and --description are required");
  } catch (const std::exception& e) {
    std::cerr << "content_builder: " << e.what() << "\n" << kUsage;
    return 2;
  }
  try {
    const Tools::BuiltContent built = Tools::BuildContent(options);
    // Every key is present whatever was built; without --server-out, for example, serverFolder is
    // "" and serverList is []. The braces form a JSON object only while each entry is a pair
    // starting with a string.
    nlohmann::json report = {{"gameFolder", built.gameFolder},
                             {"builtinResources", built.builtinResources},
                             {"packagePath", built.package.packagePath},
                             {"streamingAssetsPath", built.package.streamingAssetsPath},
                             {"archives", built.package.archives},
                             {"serverFolder", built.serverFolder},
                             {"bundles", built.bundles},
                             {"packageList", Records(built.packageList)},
                             {"serverList", Records(built.serverList)}};
    // dump throws on text that is not valid UTF-8, so it stays inside the try; exit 1 can
    // therefore also follow a finished build.
    std::cout << report.dump(2) << "\n";
  } catch (const std::exception& e) {
    std::cerr << "content_builder: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
