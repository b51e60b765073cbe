// UTF-8 decoding and the 32-bit key hash of package paths.
#include "package/PathKey.h"

namespace Core::detail {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

void Append(std::u16string& units, std::uint32_t codePoint) {
  if (codePoint < 0x10000) {
    units.push_back(static_cast<char16_t>(codePoint));
  } else {
    codePoint -= 0x10000;
    units.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    units.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
  }
}

}  // namespace

std::u16string DecodeUtf8(std::string_view text, bool& replaced) {
  std::u16string units;
  units.reserve(text.size());
  replaced = false;
  std::uint32_t codePoint = 0;
  int needed = 0;
  int seen = 0;
  unsigned lower = 0x80;
  unsigned upper = 0xBF;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned byte = static_cast<unsigned char>(text[i]);
    if (needed == 0) {
      if (byte <= 0x7F) {
        units.push_back(static_cast<char16_t>(byte));
      } else if (byte >= 0xC2 && byte <= 0xDF) {
        needed = 1;
        codePoint = byte & 0x1F;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        if (byte == 0xE0) lower = 0xA0;
        if (byte == 0xED) upper = 0x9F;
        needed = 2;
        codePoint = byte & 0x0F;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        if (byte == 0xF0) lower = 0x90;
        if (byte == 0xF4) upper = 0x8F;
        needed = 3;
        codePoint = byte & 0x07;
      } else {
        units.push_back(kReplacement);
        replaced = true;
      }
      continue;
    }
    if (byte < lower || byte > upper) {
      // The sequence ends before this byte, which starts over.
      codePoint = 0;
      needed = seen = 0;
      lower = 0x80;
      upper = 0xBF;
      units.push_back(kReplacement);
      replaced = true;
      --i;
      continue;
    }
    lower = 0x80;
    upper = 0xBF;
    codePoint = (codePoint << 6) | (byte & 0x3F);
    if (++seen == needed) {
      Append(units, codePoint);
      codePoint = 0;
      needed = seen = 0;
    }
  }
  if (needed != 0) {
    units.push_back(kReplacement);
    replaced = true;
  }
  return units;
}

std::string EncodeUtf8(std::u16string_view units) {
  std::string text;
  text.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t codePoint = units[i];
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
      codePoint = kReplacement;  // a lone surrogate has no UTF-8 form
    }
    if (codePoint < 0x80) {
      text.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
      text.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
      text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
      text.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
      text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
      text.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
      text.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
  }
  return text;
}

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
  return replaced ? EncodeUtf8(units) : std::string(path);
}

}  // namespace Core::detail
