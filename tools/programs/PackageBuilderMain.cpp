// package_builder: writes an installed package from folders of game files and prints what the device reports.
#include "tools/PackageBuilder.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

namespace {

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
    for (int i = 1; i < argc; ++i) {
      const std::string flag = argv[i];
      auto value = [&]() -> std::string {
        if (i + 1 >= argc) throw std::invalid_argument("missing value after " + flag);
        return argv[++i];
      };
      if (flag == "--out") options.outputFolder = value();
      else if (flag == "--layout") options.layout = Tools::ParseLayout(value());
      else if (flag == "--game-files") options.gameFiles = value();
      else if (flag == "--patch-files") options.patchFiles = value();
      else if (flag == "--base-files") options.baseFiles = value();
      else if (flag == "--package-name") options.packageName = value();
      else if (flag == "--version-code") options.versionCode = std::stoi(value());
      else if (flag == "--zip64") options.zip64 = true;
      else if (flag == "--help" || flag == "-h") {
        std::cout << kUsage;
        return 0;
      } else {
        throw std::invalid_argument("unknown argument " + flag);
      }
    }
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
    std::cout << report.dump(2) << "\n";
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
