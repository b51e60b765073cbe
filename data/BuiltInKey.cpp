// Built-in keys, from the embedded data file or the file an environment setting names.
#include "data/BuiltInKey.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "data/EmbeddedData.h"

namespace ClientData {

// Tries the file named by the environment first and falls back to the embedded one, so a bad
// setting costs a message on stderr, not a failure.
std::vector<std::uint8_t> LoadKey(std::string_view owner, std::string_view fileName, const char* variable,
                                  std::size_t size) {
  std::string who(owner);
  const char* path = std::getenv(variable);
  // An empty setting counts as unset and is not reported.
  if (path != nullptr && *path != '\0') {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes(size + 1);  // one more than needed, to notice a longer file
    if (file) file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file of the right size also hits the end during this read, which sets failbit but not
    // badbit, so the byte count decides.
    if (!file.bad() && file.gcount() == static_cast<std::streamsize>(size))
      return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    std::fprintf(stderr, "%s: %s file %s cannot be opened or is not exactly %zu bytes long; using the built-in key\n",
                 who.c_str(), variable, path, size);
  }
  std::span<const unsigned char> embedded = Find(fileName);
  if (embedded.size() != size) {
    std::fprintf(stderr, "%s: the built-in key is missing or not %zu bytes long\n", who.c_str(), size);
    // The length still matches the request, as the array overload copies every byte returned.
    return std::vector<std::uint8_t>(size, 0);
  }
  return std::vector<std::uint8_t>(embedded.begin(), embedded.end());
}

}  // namespace ClientData
