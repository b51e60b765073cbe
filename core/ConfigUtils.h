// The table value codecs: one cell from its text form, and from and to its binary form in a table image.
#pragma once

#include "core/ConfigValue.h"

#include <string_view>

namespace Core {

class ByteBuffer;

// Conversion is chosen by type name: the thirteen scalar names of ConfigScalar, and for the text form also
// the arrays "Boolean[]", "Byte[]", "Char[]", "Int16[]", "Int32[]", "Int64[]", "Single[]", "Double[]",
// "String[]" and the same nine with "[][]". Names match exactly, case-sensitive. Parsing never depends on
// the locale. Main thread only (the "@" hook reads Lang).
class ConfigUtils {
 public:
  // A text cell as a value. Scalars never fail: a cell that does not parse gives 0, false or the code
  // unit 0 ("Boolean" is true for "TRUE", "true", "1" and "True" only; "Char" wants exactly one UTF-16
  // unit). A 1-D array cell is cut at every "#", a 2-D one first at every "|"; empty pieces stay, and a
  // numeric or character element that does not parse raises FormatException whose message is the whole
  // cell ("Boolean[]" and "String[]" elements never fail). With `refLang`, a "String" cell that begins
  // with "@" becomes Lang::GetLang of the whole cell; array elements never do. Any other type name logs
  // "Unsuported type:" + the name and gives nothing.
  static ConfigValue Convert2Value(std::string_view type, std::string_view value, bool refLang);
  // The same for a declared type; a type without a text form logs "Unsuported type:" + its name.
  static ConfigValue Convert2Value(const ConfigType& type, std::string_view value, bool refLang);

  // The value at the buffer's cursor, which moves past it. `type` is the field's declared type (its depth
  // gives the array levels), `baseType` the stored scalar name, which decides each element's encoding. An
  // array reads a length and then its elements; a length of 0 gives nothing at the outer level and an
  // empty inner array below it. With `refLang`, a scalar "String" that begins with "@" is localised;
  // array elements never are. An unknown `baseType` logs "Unsupported type: " + the name, and a depth
  // beyond two logs an error; both give nothing and read nothing. Byte-buffer failures pass through.
  static ConfigValue ReadFromBuffer(const ConfigType& type, std::string_view baseType, ByteBuffer& buf, bool refLang);
  static ConfigValue ReadFromBuffer(const ConfigType& type, ConfigScalar baseType, ByteBuffer& buf, bool refLang);

  // The inverse of ReadFromBuffer: an array writes its count as a length (nothing counts as an empty
  // array), then its elements; "String" uses the cached-string write, so a text repeated in one image is
  // stored once. A value whose alternative is not `baseType` at the type's depth raises
  // std::bad_variant_access. An unknown `baseType` logs "Unsupported type: {0} name:{1}" with the type's
  // name and the value's text and writes nothing.
  static void WriteToBuffer(const ConfigType& type, std::string_view baseType, const ConfigValue& value, ByteBuffer& buf);
  static void WriteToBuffer(const ConfigType& type, ConfigScalar baseType, const ConfigValue& value, ByteBuffer& buf);

  // The declared type a text type name stands for: one of the names above; none for any other.
  static std::optional<ConfigType> TextTypeNamed(std::string_view type);
};

}  // namespace Core
