// Outside text quoted in a log line, bounded.
#include "core/OutsideText.h"

#include "core/TextFormat.h"

namespace Core {

std::string QuoteOutside(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  std::size_t cut = limit;
  // Step back over continuation bytes so the quote does not end inside a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return Format("{0}... ({1} more bytes)", text.substr(0, cut), text.size() - cut);
}

}  // namespace Core
