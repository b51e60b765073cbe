// The table value codecs: text cells, binary values in and out of a byte buffer.
#include "core/ConfigUtils.h"

#include "core/ByteBuffer.h"
#include "core/DecimalText.h"
#include "core/Lang.h"
#include "core/Logger.h"
#include "core/TextFormat.h"
#include "platform/runtime/Utf16Text.h"

#include <algorithm>

namespace Core {
namespace {

// Scalars whose arrays have a text form.
bool HasTextArrays(ConfigScalar scalar) {
  switch (scalar) {
    case ConfigScalar::Boolean:
    case ConfigScalar::Byte:
    case ConfigScalar::Char:
    case ConfigScalar::Int16:
    case ConfigScalar::Int32:
    case ConfigScalar::Int64:
    case ConfigScalar::Single:
    case ConfigScalar::Double:
    case ConfigScalar::String:
      return true;
    default:
      return false;
  }
}

// With `refLang`, a text that begins with "@" becomes its localised text.
void Localise(std::string& text, bool refLang) {
  if (refLang && !text.empty() && text.front() == '@') text = Lang::GetLang(text);
}

// A text cell piece as a T; none when it does not parse. Booleans and texts always do.
template <class T>
std::optional<T> ParseText(std::string_view text) {
  if constexpr (std::is_same_v<T, bool>) {
    return text == "TRUE" || text == "true" || text == "1" || text == "True";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return std::string(text);
  } else if constexpr (std::is_same_v<T, char16_t>) {
    const std::u16string units = Runtime::Text::DecodeUtf8(text);
    if (units.size() != 1) return std::nullopt;
    return units[0];
  } else if constexpr (std::is_same_v<T, float>) {
    return DecimalText::ParseSingle(text);
  } else if constexpr (std::is_same_v<T, double>) {
    return DecimalText::ParseDouble(text);
  } else {
    return DecimalText::ParseInteger<T>(text);
  }
}

// A "#"-separated cell as an array; FormatException carrying `cell` for an element that does not parse.
template <class T>
std::vector<T> ParseTextArray(std::string_view pieces, std::string_view cell) {
  std::vector<T> elements;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(pieces.find('#', start), pieces.size());
    std::optional<T> element = ParseText<T>(pieces.substr(start, end - start));
    if (!element) throw FormatException(std::string(cell));
    elements.push_back(std::move(*element));
    if (end == pieces.size()) break;
    start = end + 1;
  }
  return elements;
}

template <class T>
ConfigValue TextValue(int depth, std::string_view cell, bool refLang) {
  if (depth == 0) {
    if constexpr (std::is_same_v<T, std::string>) {
      std::string text(cell);
      Localise(text, refLang);
      return text;
    } else {
      return ParseText<T>(cell).value_or(T{});
    }
  }
  if (depth == 1) return ParseTextArray<T>(cell, cell);
  std::vector<std::vector<T>> rows;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(cell.find('|', start), cell.size());
    rows.push_back(ParseTextArray<T>(cell.substr(start, end - start), cell));
    if (end == cell.size()) break;
    start = end + 1;
  }
  return rows;
}

template <class T>
T ReadScalar(ByteBuffer& buf) {
  if constexpr (std::is_same_v<T, bool>) return buf.ReadBoolean();
  else if constexpr (std::is_same_v<T, std::int8_t>) return buf.ReadSByte();
  else if constexpr (std::is_same_v<T, std::uint8_t>) return buf.ReadByte();
  else if constexpr (std::is_same_v<T, char16_t>) return buf.ReadChar();
  else if constexpr (std::is_same_v<T, std::int16_t>) return buf.ReadShort();
  else if constexpr (std::is_same_v<T, std::uint16_t>) return static_cast<std::uint16_t>(buf.ReadUShort());
  else if constexpr (std::is_same_v<T, std::int32_t>) return buf.ReadInt();
  else if constexpr (std::is_same_v<T, std::uint32_t>) return buf.ReadUInt();
  else if constexpr (std::is_same_v<T, std::int64_t>) return buf.ReadLong();
  else if constexpr (std::is_same_v<T, std::uint64_t>) return buf.ReadULong();
  else if constexpr (std::is_same_v<T, float>) return buf.ReadFloat();
  else if constexpr (std::is_same_v<T, double>) return buf.ReadDouble();
  else return buf.ReadCachedString();
}

template <class T>
void WriteScalar(ByteBuffer& buf, const T& value) {
  if constexpr (std::is_same_v<T, bool>) buf.WriteBoolean(value);
  else if constexpr (std::is_same_v<T, std::int8_t>) buf.WriteSByte(value);
  else if constexpr (std::is_same_v<T, std::uint8_t>) buf.WriteUByte(value);
  else if constexpr (std::is_same_v<T, char16_t>) buf.WriteChar(value);
  else if constexpr (std::is_same_v<T, std::int16_t>) buf.WriteShort(value);
  else if constexpr (std::is_same_v<T, std::uint16_t>) buf.WriteUShort(value);
  else if constexpr (std::is_same_v<T, std::int32_t>) buf.WriteInt(value);
  else if constexpr (std::is_same_v<T, std::uint32_t>) buf.WriteUInt(value);
  else if constexpr (std::is_same_v<T, std::int64_t>) buf.WriteLong(value);
  else if constexpr (std::is_same_v<T, std::uint64_t>) buf.WriteULong(value);
  else if constexpr (std::is_same_v<T, float>) buf.WriteFloat(value);
  else if constexpr (std::is_same_v<T, double>) buf.WriteDouble(value);
  else buf.WriteCachedString(value);
}

// Elements a count read from the buffer may presize for: each takes at least one byte.
std::size_t Presize(const ByteBuffer& buf, int count) {
  const int left = std::max(buf.GetCapacity() - buf.Position(), 0);
  return static_cast<std::size_t>(std::min(count, left));
}

template <class T>
std::vector<T> ReadArray(ByteBuffer& buf, int count) {
  std::vector<T> elements;
  elements.reserve(Presize(buf, count));
  for (int i = 0; i < count; ++i) elements.push_back(ReadScalar<T>(buf));
  return elements;
}

template <class T>
ConfigValue BinaryValue(int depth, ByteBuffer& buf, bool refLang) {
  if (depth == 0) {
    T value = ReadScalar<T>(buf);
    if constexpr (std::is_same_v<T, std::string>) Localise(value, refLang);
    return value;
  }
  const int count = buf.ReadLength();
  if (count <= 0) return std::monostate{};
  if (depth == 1) return ReadArray<T>(buf, count);
  std::vector<std::vector<T>> rows;
  rows.reserve(Presize(buf, count));
  for (int i = 0; i < count; ++i) rows.push_back(ReadArray<T>(buf, buf.ReadLength()));
  return rows;
}

template <class T>
void WriteArray(ByteBuffer& buf, const std::vector<T>& elements) {
  buf.WriteLength(static_cast<int>(std::min<std::size_t>(elements.size(), 0x7FFFFFFF)));
  for (const auto& element : elements) WriteScalar<T>(buf, element);
}

template <class T>
void WriteValue(int depth, ByteBuffer& buf, const ConfigValue& value) {
  if (depth == 0) return WriteScalar<T>(buf, std::get<T>(value));
  const bool none = std::holds_alternative<std::monostate>(value);
  if (depth == 1) return WriteArray<T>(buf, none ? std::vector<T>() : std::get<std::vector<T>>(value));
  if (none) return buf.WriteLength(0);
  const auto& rows = std::get<std::vector<std::vector<T>>>(value);
  buf.WriteLength(static_cast<int>(std::min<std::size_t>(rows.size(), 0x7FFFFFFF)));
  for (const auto& row : rows) WriteArray<T>(buf, row);
}

}  // namespace

std::optional<ConfigType> ConfigUtils::TextTypeNamed(std::string_view type) {
  int depth = 0;
  while (depth < kMaxConfigDepth && type.ends_with("[]")) {
    type.remove_suffix(2);
    ++depth;
  }
  const std::optional<ConfigScalar> scalar = ScalarNamed(type);
  if (!scalar || (depth > 0 && !HasTextArrays(*scalar))) return std::nullopt;
  return ConfigType{*scalar, depth};
}

ConfigValue ConfigUtils::Convert2Value(std::string_view type, std::string_view value, bool refLang) {
  const std::optional<ConfigType> named = TextTypeNamed(type);
  if (!named) {
    Logger::LogError("Unsuported type:" + std::string(type));
    return std::monostate{};
  }
  return Convert2Value(*named, value, refLang);
}

ConfigValue ConfigUtils::Convert2Value(const ConfigType& type, std::string_view value, bool refLang) {
  if (type.depth < 0 || type.depth > kMaxConfigDepth || (type.depth > 0 && !HasTextArrays(type.element))) {
    Logger::LogError("Unsuported type:" + TypeName(type));
    return std::monostate{};
  }
  return VisitScalar(type.element, [&]<class T>() { return TextValue<T>(type.depth, value, refLang); });
}

ConfigValue ConfigUtils::ReadFromBuffer(const ConfigType& type, std::string_view baseType, ByteBuffer& buf, bool refLang) {
  const std::optional<ConfigScalar> scalar = ScalarNamed(baseType);
  if (!scalar) {
    Logger::LogErrorFormat("Unsupported type: {0}", baseType);
    return std::monostate{};
  }
  return ReadFromBuffer(type, *scalar, buf, refLang);
}

ConfigValue ConfigUtils::ReadFromBuffer(const ConfigType& type, ConfigScalar baseType, ByteBuffer& buf, bool refLang) {
  if (type.depth < 0 || type.depth > kMaxConfigDepth) {
    Logger::LogError("Unsupported array depth: " + TypeName(type));
    return std::monostate{};
  }
  return VisitScalar(baseType, [&]<class T>() { return BinaryValue<T>(type.depth, buf, refLang); });
}

void ConfigUtils::WriteToBuffer(const ConfigType& type, std::string_view baseType, const ConfigValue& value,
                                ByteBuffer& buf) {
  const std::optional<ConfigScalar> scalar = ScalarNamed(baseType);
  if (!scalar) {
    Logger::LogErrorFormat("Unsupported type: {0} name:{1}", TypeName(type), ToText(value));
    return;
  }
  WriteToBuffer(type, *scalar, value, buf);
}

void ConfigUtils::WriteToBuffer(const ConfigType& type, ConfigScalar baseType, const ConfigValue& value, ByteBuffer& buf) {
  if (type.depth < 0 || type.depth > kMaxConfigDepth) {
    Logger::LogError("Unsupported array depth: " + TypeName(type));
    return;
  }
  VisitScalar(baseType, [&]<class T>() { WriteValue<T>(type.depth, buf, value); });
}

}  // namespace Core
