// The 32-bit key hash of package paths.
#include "package/PathKey.h"

namespace Core::detail {

// Splits a path's UTF-16 units over two running hashes and joins them into one key; the arithmetic
// is unsigned, so overflow wraps instead of being undefined.
std::int32_t HashUnits(std::u16string_view units) {
  std::uint32_t h1 = 5381;
  std::uint32_t h2 = 5381;
  for (std::size_t i = 0; i < units.size() && units[i] != 0; ++i) {
    if (i % 2 == 0) h1 = (h1 * 33) ^ units[i];
    else h2 = (h2 * 33) ^ units[i];
  }
  return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

std::string NormalizedPath(std::string_view path, std::u16string& units) {
  bool replaced = false;
  units = DecodeUtf8(path, replaced);
  // Re-encoding keeps the returned text in step with `units`.
  return replaced ? EncodeUtf8(units) : std::string(path);
}

}  // namespace Core::detail
