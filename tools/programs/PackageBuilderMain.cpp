// package_builder: writes an installed package from folders of game files and prints what the device reports.
#include "tools/FlagParser.h"
#include "tools/PackageBuilder.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

// Wraps a single BuildPackage call as a command: flags fill a PackageOptions, and the paths of the
// result are printed as JSON. Argument errors end with exit 2 and the usage text, build errors
// with exit 1 and the message alone. Only the report or the requested usage reaches stdout, so a
// script can parse the output when the exit code is 0 and a build was asked for.
constexpr const char* kUsage =
    "usage: package_builder --out FOLDER [--layout single|expansion|split] [--game-files FOLDER]\n"
    "                       [--patch-files FOLDER] [--base-files FOLDER] [--package-name NAME]\n"
    "                       [--version-code N] [--zip64]\n"
    "Writes base.apk and, by layout, the expansion archives under Android/obb/NAME/ or\n"
    "split_assets_0.apk and split_assets_1.apk into FOLDER, then prints a JSON object with\n"
    "packagePath, streamingAssetsPath and archives.\n";

}  // namespace

int main(int argc, char** argv) {
  Tools::PackageOptions options;
  try {
    Tools::FlagParser flags;
    // Each callback captures options by reference, so options has to be declared before the parser
    // and outlive it. --zip64 takes no value; its presence alone sets the field.
    flags.Value("--out", [&](const std::string& value) { options.outputFolder = value; })
        .Value("--layout", [&](const std::string& value) { options.layout = Tools::ParseLayout(value); })
        .Value("--game-files", [&](const std::string& value) { options.gameFiles = value; })
        .Value("--patch-files", [&](const std::string& value) { options.patchFiles = value; })
        .Value("--base-files", [&](const std::string& value) { options.baseFiles = value; })
        .Value("--package-name", [&](const std::string& value) { options.packageName = value; })
        .Value("--version-code", [&](const std::string& value) { options.versionCode = std::stoi(value); })
        .Switch("--zip64", [&] { options.zip64 = true; });
    // False means there is nothing to build: usage is printed and the exit code is 0, even with
    // --out absent.
    if (!flags.Parse(argc, argv)) {
      std::cout << kUsage;
      return 0;
    }
    // Tested once parsing is over, since --out may stand anywhere among the flags. The throw lands
    // in the handler below and gives exit 2.
    if (options.outputFolder.empty()) throw std::invalid_argument("--out is required");
  } catch (const std::exception& e) {
    std::cerr << "package_builder: " << e.what() << "\n" << kUsage;
    return 2;
  }
  try {
    const Tools::BuiltPackage built = Tools::BuildPackage(options);
    nlohmann::json report = {{"packagePath", built.packagePath},
                             {"streamingAssetsPath", built.streamingAssetsPath},
                             {"archives", built.archives}};
    // Indents by two spaces. The package is already written by now, so a throw from dump gives
    // exit 1 with the archives left in place.
    std::cout << report.dump(2) << "\n";
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
