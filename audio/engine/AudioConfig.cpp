// Configuration objects: their order by name.
#include "audio/engine/AudioConfig.h"

#include <algorithm>

namespace Tonalis::Configs {

// Orders configurations by name, comparing byte by byte after folding ASCII letters to upper case.
int AudioConfig::CompareTo(const Engine::Object* other) const {
  auto* config = dynamic_cast<const AudioConfig*>(other);
  if (!IsLive(config)) return 0;
  const std::string& a = Name();
  const std::string& b = config->Name();
  // Folding upwards matters for '_' (95): it sorts after 'B' (66), so "sfx_a" follows "SFXB".
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : static_cast<unsigned char>(c); };
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = upper(a[i]);
    const unsigned char y = upper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // With equal prefixes the shorter name comes first.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace Tonalis::Configs
