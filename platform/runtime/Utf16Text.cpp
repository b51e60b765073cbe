// UTF-8 decoding to UTF-16 code units and back.
#include "platform/runtime/Utf16Text.h"

namespace Runtime::Text {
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

// UTF-8 of `count` units, unit i given by unitAt(i).
template <class UnitAt>
std::string Encode(std::size_t count, UnitAt unitAt) {
  std::string text;
  text.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t codePoint = unitAt(i);
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF && i + 1 < count) {
      const std::uint32_t low = unitAt(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) codePoint = kReplacement;  // a lone surrogate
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

std::u16string DecodeUtf8(std::string_view text) {
  bool replaced = false;
  return DecodeUtf8(text, replaced);
}

std::string EncodeUtf8(std::u16string_view units) {
  return Encode(units.size(), [units](std::size_t i) -> std::uint32_t { return units[i]; });
}

std::string EncodeUtf16Le(const std::uint8_t* bytes, std::size_t count) {
  return Encode(count, [bytes](std::size_t i) -> std::uint32_t {
    return static_cast<std::uint32_t>(bytes[2 * i]) | (static_cast<std::uint32_t>(bytes[2 * i + 1]) << 8);
  });
}

}  // namespace Runtime::Text
