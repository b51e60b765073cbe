// The naming rules shared by the run time and the content builder.
#include "package/BundleNaming.h"

#include "core/TextFormat.h"
#include "net/WebHelper.h"
#include "platform/runtime/TextUtil.h"

namespace Core {

std::string BundleNaming::ToLower(std::string_view text) { return Runtime::Text::ToLower(text); }

bool BundleNaming::EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return Runtime::Text::EqualsIgnoreCase(a, b);
}

bool BundleNaming::StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return Runtime::Text::StartsWithIgnoreCase(text, prefix);
}

std::string BundleNaming::GetPhysicalBundleUrl(std::string_view bundlePath) {
  std::string_view path = bundlePath;
  for (auto it = PhysicalUrls.rbegin(); it != PhysicalUrls.rend(); ++it) {
    if (!StartsWithIgnoreCase(path, *it)) continue;
    const auto cut = path.find_first_of("/$", it->size());
    if (cut != std::string_view::npos) path = path.substr(0, cut);
    break;
  }
  return ToLower(path) + std::string(BundleExtension);
}

std::string BundleNaming::GetBundleAssetName(std::string_view address) {
  const auto dollar = address.find('$');
  if (dollar == std::string_view::npos) return LastSegment(address);
  return LastSegment(address.substr(dollar + 1));
}

std::string BundleNaming::LastSegment(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string BundleNaming::DirectoryBundleFile(std::string_view resourcePath) {
  const auto slash = resourcePath.rfind('/');
  const std::string_view folder = slash == std::string_view::npos ? std::string_view() : resourcePath.substr(0, slash);
  return ToLower(folder) + std::string(BundleExtension);
}

std::string BundleNaming::PathBundleFile(std::string_view path) { return ToLower(path) + std::string(BundleExtension); }

std::string BundleNaming::PluginsPath(std::string_view fileName) {
  return ToLower(std::string(PluginsFolder) + std::string(fileName));
}

std::string BundleNaming::MetadataImageFile(int index) { return "aot_" + ToText(index) + std::string(BundleExtension); }

bool BundleNaming::IsSafeRelativePath(std::string_view path) {
  if (path.empty()) return false;
  if (path.find_first_of(std::string_view("\\:", 2)) != std::string_view::npos) return false;
  for (char c : path)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;  // control bytes, NUL included
  std::size_t start = 0;
  while (true) {
    const auto end = path.find('/', start);
    const std::string_view segment = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (segment.ends_with(WebHelper::PartialSuffix)) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

}  // namespace Core
