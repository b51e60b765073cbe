// Test content of the launcher: its UI packages, configuration tables, login scenes, edition logos, shaders and
// images, built once per test program into an installed package, a content-server tree and built-in resources.
#pragma once

#include "package/BundleNaming.h"
#include "tools/content/ContentBuilder.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace LauncherTest {

using nlohmann::json;

// Seconds of each edition logo's animation state, told apart so tests see which state was read.
inline float LogoLength(const std::string& edition, bool competition) {
  float length = edition == "eng" ? 0.2f : edition == "dmr" ? 0.3f : edition == "korea" ? 0.4f : edition == "japan" ? 0.5f : 0.6f;
  return competition ? length + 1.0f : length;
}

inline json LoadingScreenPackage() {
  return {{"id", "clgeo7zn"},
          {"name", "duqu_qidong"},
          {"items",
           {{{"id", "hawg6"},
             {"name", "Main"},
             {"width", 1280},
             {"height", 720},
             {"transitions", {{{"name", "t2"}, {"duration", 0.5}}}},
             {"children",
              {{{"name", "bg"}, {"type", "loader"}, {"width", 1280}, {"height", 720}},
               {{"name", "n22"}, {"type", "group"}},
               {{"name", "n36"}, {"type", "progressBar"}, {"group", "n22"}},
               {{"name", "n38"}, {"type", "progressBar"}, {"group", "n22"}},
               {{"name", "n39"}, {"type", "text"}, {"group", "n22"}},
               {{"name", "m_n9"}, {"type", "text"}, {"group", "n22"}},
               {{"name", "bugBtn"}, {"type", "button"}, {"title", "Bug"}},
               {{"name", "n51"}, {"type", "image"}, {"visible", false}}}}}}}};
}

inline json AlertPackage() {
  return {{"id", "grf5fhbp"},
          {"name", "Laucher_tips"},
          {"items",
           {{{"id", "dq731"}, {"name", "Main"}, {"children", {{{"name", "n5"}, {"src", "frm01"}}}}},
            {{"id", "frm01"},
             {"name", "Frame"},
             {"children",
              {{{"name", "n2"}, {"type", "text"}},
               {{"name", "n4"}, {"src", "btn01"}},
               {{"name", "n3"}, {"src", "btn01"}}}}},
            {{"id", "btn01"}, {"name", "Button"}, {"type", "button"}, {"children", {{{"name", "title"}, {"type", "text"}}}}}}}};
}

inline const char* kLauncherTips =
    "0\tLoading\tStarting\tSound\tService\r\n"
    "10\tLoading the game\tStarting the game\tSound\tService\r\n"
    "40\t正在加载\t正在启动\t声音\t客服";
inline const char* kHotFixTips =
    "0\tT1#Config failed#Retry#Quit\tT2#List failed#Retry#Quit\tT3#Download {0}?#Yes#No\tT4#m4#a#b\t"
    "T5#New version#Update#Quit\tT6#Need {0} more#OK#Quit\tT7#No storage#OK#Quit\n"
    "40\t标题1#配置失败#重试#退出\tT2#m2#a#b\tT3#下载 {0}?#是#否\tT4#m4#a#b\tT5#m5#a#b\tT6#m6#a#b\tT7#m7#a#b";
inline const char* kSplash = "key\timages\tnote\nstring\tstring\tstring\nid\tlist\tcomment\n0\tTexture/splash/one#Texture/splash/two\tdefault\n";
inline const char* kDomains = "https://cfg1.example.test\r\nhttps://cfg2.example.test\n\n";

inline json LogoNode(const std::string& name, const std::string& state, float length) {
  return {{"name", name},
          {"active", false},
          {"children",
           {{{"name", "logo"},
             {"components", {{{"type", "Animation"}, {"fields", {{"clips", {{{"name", state}, {"length", length}}}}}}}}}}}}};
}

inline json Description() {
  json bundles = json::array();
  for (const std::string edition : {"eng", "dmr", "korea", "japan", "ME"}) {
    const std::string logo = "logo_" + edition;
    bundles.push_back({{"file", "scenes/vru_login_logo_logo_" + Core::BundleNaming::ToLower(edition) + ".bytes"},
                       {"assets",
                        {{{"type", "object"},
                          {"name", logo},
                          {"root", LogoNode(logo, "vru_login_logo_" + edition + "_ani", LogoLength(edition, false))}}}}});
  }
  bundles.push_back({{"file", "scenes/vru_login.bytes"},
                     {"assets", {{{"type", "object"}, {"name", "vru_login_all"}, {"root", {{"name", "vru_login_all"}}}}}}});
  json kvk = {{{"type", "object"}, {"name", "vru_kvk_loading"}, {"root", {{"name", "vru_kvk_loading"}}}}};
  for (const std::string edition : {"eng", "dmr", "korea", "japan"}) {
    const std::string logo = "logo_" + edition;
    kvk.push_back({{"type", "object"},
                   {"name", logo + "_kvk"},
                   {"root", LogoNode(logo + "_kvk", "vru_login_logo_" + edition + "_kvk_ani", LogoLength(edition, true))}});
  }
  // Not in the package: tests put it in the hot-update folder when they want the competition scene.
  bundles.push_back({{"file", "scenes/vru_login_kvk.bytes"}, {"assets", kvk}, {"package", "none"}});
  // Listed in the package's file list but not stored: fetched on demand.
  bundles.push_back({{"file", "ui/ondemand.bytes"},
                     {"assets", {{{"type", "text"}, {"name", "ondemand"}, {"text", "on demand"}}}},
                     {"package", "listed"}});
  bundles.push_back({{"file", "uiviews/duqu_qidong.bytes"},
                     {"assets", {{{"type", "text"}, {"name", "duqu_qidong_fui"}, {"text", LoadingScreenPackage().dump()}}}}});
  bundles.push_back({{"file", "uiviews/laucher_tips.bytes"},
                     {"assets", {{{"type", "text"}, {"name", "Laucher_tips_fui"}, {"text", AlertPackage().dump()}}}}});
  bundles.push_back({{"file", "texture/splash.bytes"},
                     {"assets", {{{"type", "texture"}, {"name", "splash"}, {"width", 4}, {"height", 2}}}}});
  json texts = {{{"path", "Config/LauncherTipConfig"}, {"text", kLauncherTips}},
                {{"path", "Config/HotFixTipConfig"}, {"text", kHotFixTips}},
                {{"path", "Config/SplashConfig"}, {"text", kSplash}},
                {{"path", "Config/DomainConfig"}, {"text", kDomains}}};
  json resources = {
      {{"type", "text"}, {"name", "UIViews/duqu_qidong_fui"}, {"text", LoadingScreenPackage().dump()}},
      {{"type", "text"}, {"name", "UIViews/Laucher_tips_fui"}, {"text", AlertPackage().dump()}},
      {{"type", "text"}, {"name", "Config/LauncherTipConfig"}, {"text", kLauncherTips}},
      {{"type", "text"}, {"name", "Config/HotFixTipConfig"}, {"text", kHotFixTips}},
      {{"type", "text"}, {"name", "Config/DomainConfig"}, {"text", kDomains}},
      {{"type", "texture"}, {"name", "Texture/splash/one"}, {"width", 2}, {"height", 2}},
      {{"type", "object"}, {"name", "Scenes/vru_login/vru_login_all"}, {"root", {{"name", "vru_login_all"}}}},
      {{"type", "object"},
       {"name", "Scenes/vru_login_logo_logo_eng/logo_eng"},
       {"root", LogoNode("logo_eng", "vru_login_logo_eng_ani", LogoLength("eng", false))}}};
  return {{"bundles", bundles},
          {"shaders", {{{"name", "Standard"}, {"properties", {"_MainTex", "_Color"}}, {"passes", {"FORWARD"}}}}},
          {"texts", texts},
          {"resources", resources}};
}

// A folder of this process below the tests' temporary folder, removed when the program ends.
inline const std::filesystem::path& TestRoot() {
  struct Folder {
    std::filesystem::path path;
    ~Folder() {
      std::error_code error;
      std::filesystem::remove_all(path, error);
    }
  };
  static const Folder folder{[] {
    const char* tmp = std::getenv("CLIENT_TEST_TMP");
    auto path = std::filesystem::path(tmp != nullptr ? tmp : std::filesystem::temp_directory_path().string()) /
                ("launcher-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
  }()};
  return folder.path;
}

// Built once per program.
inline const Tools::BuiltContent& Content() {
  static const Tools::BuiltContent built = [] {
    const std::filesystem::path root = TestRoot() / "content-build";
    std::filesystem::create_directories(root / "content");
    std::ofstream(root / "content" / "description.json") << Description().dump(2);
    Tools::ContentOptions options;
    options.contentFolder = (root / "content").string();
    options.descriptionFile = (root / "content" / "description.json").string();
    options.packageOutput = (root / "package").string();
    options.serverOutput = (root / "server").string();
    return Tools::BuildContent(options);
  }();
  return built;
}

}  // namespace LauncherTest
