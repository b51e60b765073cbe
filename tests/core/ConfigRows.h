// Test row classes of the configuration tables, and a writer of small binary images for crafted cases.
#pragma once

#include "core/ByteBuffer.h"
#include "core/ConfigClass.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace TestRows {

// The row class of the independent writer's table, without its column "legacy".
struct UnitRow : Core::Config {
  std::int32_t hp = -7;                          // -7; a default no table gives
  std::string name = "unnamed";                  // "unnamed"
  std::vector<std::int32_t> skills;              // empty
  std::vector<std::vector<std::int32_t>> grid;   // empty
  double speed = 0;                              // 0
  bool flag = false;                             // false
  char16_t tag = u'?';                           // "?"
  std::uint64_t big = 0;                         // 0

  static const Core::ConfigClass& Class() {
    static const auto c = Core::ConfigClass::Of<UnitRow>(
        "Tests.UnitRow", {{"hp", &UnitRow::hp}, {"name", &UnitRow::name}, {"skills", &UnitRow::skills},
                          {"grid", &UnitRow::grid}, {"speed", &UnitRow::speed}, {"flag", &UnitRow::flag},
                          {"tag", &UnitRow::tag}, {"big", &UnitRow::big}});
    return c;
  }
};

// The same with "legacy": every column of the writer's image is a field, so the image reads in order.
struct LegacyUnitRow : UnitRow {
  std::vector<std::int32_t> legacy;  // empty

  static const Core::ConfigClass& Class() {
    static const auto c = Core::ConfigClass::Of<LegacyUnitRow>(
        "Tests.LegacyUnitRow",
        {{"hp", &UnitRow::hp}, {"name", &UnitRow::name}, {"legacy", &LegacyUnitRow::legacy}, {"skills", &UnitRow::skills},
         {"grid", &UnitRow::grid}, {"speed", &UnitRow::speed}, {"flag", &UnitRow::flag}, {"tag", &UnitRow::tag},
         {"big", &UnitRow::big}});
    return c;
  }
};

// Two fields, for small inline tables.
struct PairRow : Core::Config {
  std::int32_t a = -1;                 // -1
  std::string b = "default";           // "default"
  std::vector<std::int32_t> list;      // empty

  static const Core::ConfigClass& Class() {
    static const auto c =
        Core::ConfigClass::Of<PairRow>("Tests.PairRow", {{"a", &PairRow::a}, {"b", &PairRow::b}, {"list", &PairRow::list}});
    return c;
  }
};

// A binary image: the columns (name and stored type name), then each row's id and values, each value
// written by its function; `sizes` replaces a row's block sizes when it returns true.
struct ImageColumn {
  std::string name;
  std::string type;
};
struct ImageRow {
  std::int64_t id = 0;
  std::vector<std::function<void(Core::ByteBuffer&)>> values;  // one per column after "id"
};
inline std::vector<std::uint8_t> WriteImage(const std::vector<ImageColumn>& columns, const std::vector<ImageRow>& rows,
                                            std::function<bool(std::size_t row, int& a, int& b)> sizes = {}) {
  Core::ByteBuffer image;
  image.WriteLength(static_cast<int>(columns.size()));
  for (const ImageColumn& column : columns) {
    image.WriteString(column.name);
    image.WriteCachedString(column.type);
  }
  image.WriteLength(static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    image.WriteLong(rows[r].id);
    const int sizesAt = image.Position();
    image.WriteInt(0);
    std::vector<int> offsets;
    for (const auto& write : rows[r].values) {
      offsets.push_back(image.Position());
      write(image);
    }
    int a = image.Position() - sizesAt - 4;
    const int tableAt = image.Position();
    for (int offset : offsets) image.WriteLength(offset);
    int b = image.Position() - tableAt;
    if (sizes) sizes(r, a, b);
    const int end = image.Position();
    image.Seek(sizesAt);
    image.WriteShort(static_cast<std::int16_t>(a));
    image.WriteShort(static_cast<std::int16_t>(b));
    image.Seek(end);
  }
  return image.ToArray();
}

}  // namespace TestRows
