// The naming rules shared by the run time and the content builder.
#include "package/BundleNaming.h"

#include "core/TextFormat.h"

namespace Core {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string BundleNaming::ToLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = Lower(c);
  return lower;
}

bool BundleNaming::EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool BundleNaming::StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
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
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

}  // namespace Core
