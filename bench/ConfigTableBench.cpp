// Configuration tables of 100,000 rows by 30 columns: indexing the tab-separated text and the LZ4-wrapped binary
// image, and building every row from each, beside SQLite importing the same text into an in-memory table and
// reading every row back, in the same run. Prints the ratios of the mean wall and CPU times and the peak heap
// growth of each: this program's operator new counts the bytes it hands out (whatever malloc keeps resident
// from earlier runs), and SQLite's own allocator reports its high-water mark.
//
// The text is given to the registry as a moved string (the caller's copy is made outside the timing); the
// image is timed from its wrapped bytes, unwrapping included. SQLite imports the way its shell's .import does:
// one prepared insert per line inside one transaction, each cell bound as text and converted by the columns'
// affinity; its read-back takes every column of every row into a row object.
#include "core/ConfigManager.h"

#include "bench/support/BenchMain.h"
#include "bench/support/PeerFigures.h"
#include "core/ByteBuffer.h"
#include "core/ConfigUtils.h"
#include "package/LZ4Util.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <string_view>
#include <string>
#include <vector>

namespace HeapCount {

std::atomic<std::int64_t> live{0};  // bytes handed out by operator new and not yet freed
std::atomic<std::int64_t> peak{0};  // the most `live` reached since the last reset

void* Allocate(std::size_t size) {
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  const auto usable = static_cast<std::int64_t>(malloc_usable_size(memory));
  const std::int64_t now = live.fetch_add(usable) + usable;
  for (std::int64_t seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {
  }
  return memory;
}
void Free(void* memory) {
  if (memory == nullptr) return;
  live.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(memory)));
  std::free(memory);
}

}  // namespace HeapCount

void* operator new(std::size_t size) { return HeapCount::Allocate(size); }
void* operator new[](std::size_t size) { return HeapCount::Allocate(size); }
void operator delete(void* memory) noexcept { HeapCount::Free(memory); }
void operator delete[](void* memory) noexcept { HeapCount::Free(memory); }
void operator delete(void* memory, std::size_t) noexcept { HeapCount::Free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { HeapCount::Free(memory); }

namespace {

constexpr int kRows = 100000;

// 29 fields after the id: ten 32-bit and four 64-bit integers, four doubles, two floats, five texts (two from a
// small pool, so that an image stores them once), two booleans and two arrays.
struct BenchRow : Core::Config {
  std::int32_t i0 = 0, i1 = 0, i2 = 0, i3 = 0, i4 = 0, i5 = 0, i6 = 0, i7 = 0, i8 = 0, i9 = 0;  // 0
  std::int64_t l0 = 0, l1 = 0, l2 = 0, l3 = 0;                                                   // 0
  double d0 = 0, d1 = 0, d2 = 0, d3 = 0;                                                         // 0
  float f0 = 0, f1 = 0;                                                                          // 0
  std::string s0, s1, s2, s3, s4;                                                                // empty
  bool b0 = false, b1 = false;                                                                   // false
  std::vector<std::int32_t> list;                                                                // empty
  std::vector<std::vector<std::int32_t>> grid;                                                   // empty

  static const Core::ConfigClass& Class() {
    static const auto c = Core::ConfigClass::Of<BenchRow>(
        "Bench.BenchRow",
        {{"i0", &BenchRow::i0}, {"i1", &BenchRow::i1}, {"i2", &BenchRow::i2}, {"i3", &BenchRow::i3}, {"i4", &BenchRow::i4},
         {"i5", &BenchRow::i5}, {"i6", &BenchRow::i6}, {"i7", &BenchRow::i7}, {"i8", &BenchRow::i8}, {"i9", &BenchRow::i9},
         {"l0", &BenchRow::l0}, {"l1", &BenchRow::l1}, {"l2", &BenchRow::l2}, {"l3", &BenchRow::l3},
         {"d0", &BenchRow::d0}, {"d1", &BenchRow::d1}, {"d2", &BenchRow::d2}, {"d3", &BenchRow::d3},
         {"f0", &BenchRow::f0}, {"f1", &BenchRow::f1},
         {"s0", &BenchRow::s0}, {"s1", &BenchRow::s1}, {"s2", &BenchRow::s2}, {"s3", &BenchRow::s3}, {"s4", &BenchRow::s4},
         {"b0", &BenchRow::b0}, {"b1", &BenchRow::b1}, {"list", &BenchRow::list}, {"grid", &BenchRow::grid}});
    return c;
  }
};

// The same table as text, as a wrapped image, and the SQL column types of each column.
struct Table {
  std::string text;
  std::vector<std::uint8_t> image;
  std::vector<std::string> sqlTypes;
};

const Table& TheTable() {
  static const Table table = [] {
    Table made;
    const auto& fields = BenchRow::Class().Fields();
    std::mt19937 random(2024);
    std::uniform_int_distribution<std::int32_t> small(-100000, 100000);
    std::uniform_int_distribution<std::int64_t> large(-4000000000000, 4000000000000);
    std::uniform_real_distribution<double> real(-1000.0, 1000.0);
    const char* pool[] = {"Knight", "Archer", "Mage", "Cleric", "Rogue", "Paladin", "Druid", "Monk"};

    std::string heading, types, names;
    for (std::size_t k = 0; k < fields.size(); ++k) {
      const char* tab = k + 1 < fields.size() ? "\t" : "\r\n";
      heading += "column " + fields[k].name + tab;
      types += Core::TypeName(fields[k].type) + tab;
      names += fields[k].name + tab;
      const Core::ConfigType& type = fields[k].type;
      made.sqlTypes.push_back(type.depth > 0 || type.element == Core::ConfigScalar::String ? "TEXT"
                              : type.element == Core::ConfigScalar::Double || type.element == Core::ConfigScalar::Single
                                  ? "REAL"
                                  : "INTEGER");
    }
    made.text = heading + types + names;

    Core::ByteBuffer image(1 << 20);
    image.WriteLength(static_cast<int>(fields.size()));
    for (const auto& field : fields) {
      image.WriteString(field.name);
      image.WriteCachedString(Core::ScalarName(field.type.element));
    }
    image.WriteLength(kRows);
    std::vector<Core::ConfigValue> values(fields.size());
    std::vector<int> offsets(fields.size());
    for (int row = 0; row < kRows; ++row) {
      const std::int64_t id = 100000 + 3 * static_cast<std::int64_t>(row);
      std::size_t k = 1;
      for (int i = 0; i < 10; ++i) values[k++] = small(random);
      for (int i = 0; i < 4; ++i) values[k++] = large(random);
      for (int i = 0; i < 4; ++i) values[k++] = real(random);
      for (int i = 0; i < 2; ++i) values[k++] = static_cast<float>(real(random));
      values[k++] = std::string(pool[random() % 8]);
      values[k++] = std::string(pool[random() % 8]) + " of the " + pool[random() % 8];
      values[k++] = "Unit " + std::to_string(row);
      values[k++] = "A unit described at some length, number " + std::to_string(small(random));
      values[k++] = "@unit_" + std::to_string(row % 1000);
      values[k++] = (random() & 1) != 0;
      values[k++] = (random() & 1) != 0;
      values[k++] = std::vector<std::int32_t>{small(random), small(random), small(random)};
      values[k++] = std::vector<std::vector<std::int32_t>>{{small(random), small(random)}, {small(random)}};

      made.text += std::to_string(id);
      for (std::size_t c = 1; c < fields.size(); ++c) {
        made.text += '\t';
        made.text += Core::ToText(values[c]);
      }
      made.text += "\r\n";

      image.WriteLong(id);
      const int sizesAt = image.Position();
      image.WriteInt(0);
      for (std::size_t c = 1; c < fields.size(); ++c) {
        offsets[c] = image.Position();
        Core::ConfigUtils::WriteToBuffer(fields[c].type, fields[c].type.element, values[c], image);
      }
      const int tableAt = image.Position();
      for (std::size_t c = 1; c < fields.size(); ++c) image.WriteLength(offsets[c]);
      const int end = image.Position();
      image.Seek(sizesAt);
      image.WriteShort(static_cast<std::int16_t>(tableAt - sizesAt - 4));
      image.WriteShort(static_cast<std::int16_t>(end - tableAt));
      image.Seek(end);
    }
    made.image = Core::LZ4Util::Compress(image.ToArray());
    return made;
  }();
  return table;
}

// Times one run of `body` (after `prepare`, untimed) and records it under `name` with its peak heap growth (an
// upper bound when both heaps grow: their peaks are added).
void Measure(benchmark::State& state, const std::string& name, const std::function<void()>& prepare,
             const std::function<void()>& body, const std::function<void()>& after) {
  for (auto _ : state) {
    prepare();
    const std::int64_t before = HeapCount::live.load();
    HeapCount::peak.store(before);
    const std::int64_t sqliteBefore = sqlite3_memory_used();
    sqlite3_memory_highwater(1);
    const double cpu0 = BenchSupport::SelfCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    body();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = BenchSupport::SelfCpuSeconds() - cpu0;
    const double peak =
        static_cast<double>(HeapCount::peak.load() - before + sqlite3_memory_highwater(0) - sqliteBefore) / (1 << 20);
    BenchSupport::Record(state, name, wall, cpu, peak);
    after();
  }
}

Core::ConfigManager& Registry() { return Core::ConfigManager::Instance(); }

void ImportText() {
  std::string text = TheTable().text;
  Registry().ImportStrInfo(BenchRow::Class(), std::move(text));
}
void ImportImage() {
  const Core::LZ4Util::Bytes image = Core::LZ4Util::Decompress(TheTable().image);
  Registry().ImportByteInfo(BenchRow::Class(),
                            std::make_shared<Core::ByteBuffer>(Core::ByteBuffer::Storage(image.begin(), image.end())));
}
void CheckCount(benchmark::State& state) {
  if (Registry().GetCount<BenchRow>() != kRows) state.SkipWithError("the table does not hold every row");
}

void BM_IndexText(benchmark::State& state) {
  std::string text;
  Measure(
      state, "index text", [&] { Core::ConfigManager::Reset(); text = TheTable().text; },
      [&] { Registry().ImportStrInfo(BenchRow::Class(), std::move(text)); }, [&] { CheckCount(state); });
  state.counters["text_MiB"] = static_cast<double>(TheTable().text.size()) / (1 << 20);
}

void BM_IndexImage(benchmark::State& state) {
  Measure(state, "index image", [] { Core::ConfigManager::Reset(); }, ImportImage, [&] { CheckCount(state); });
  state.counters["image_MiB"] = static_cast<double>(TheTable().image.size()) / (1 << 20);
}

void BuildAll(benchmark::State& state, const std::string& name, void (*import)()) {
  std::size_t rows = 0;
  Measure(
      state, name, [&] { Core::ConfigManager::Reset(); import(); },
      [&] { rows = Registry().GetConfigs<BenchRow>().size(); },
      [&] {
        if (rows != kRows) state.SkipWithError("not every row was built");
      });
}
void BM_BuildAllText(benchmark::State& state) { BuildAll(state, "build text", ImportText); }
void BM_BuildAllImage(benchmark::State& state) { BuildAll(state, "build image", ImportImage); }

// SQLite: the same text imported into an in-memory table, each line's cells bound as text.
class SqliteTable {
 public:
  SqliteTable() { sqlite3_open(":memory:", &db_); }
  ~SqliteTable() { sqlite3_close(db_); }
  SqliteTable(const SqliteTable&) = delete;
  SqliteTable& operator=(const SqliteTable&) = delete;

  bool Import(const std::string& text) {
    const auto& fields = BenchRow::Class().Fields();
    std::string create = "CREATE TABLE t (";
    std::string insert = "INSERT INTO t VALUES (";
    for (std::size_t k = 0; k < fields.size(); ++k) {
      create += (k ? ", " : "") + fields[k].name + " " + TheTable().sqlTypes[k] + (k == 0 ? " PRIMARY KEY" : "");
      insert += k ? ", ?" : "?";
    }
    if (sqlite3_exec(db_, (create + ")").c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, (insert + ")").c_str(), -1, &statement, nullptr);
    std::size_t at = 0;
    for (int skip = 0; skip < 3; ++skip) at = text.find('\n', at) + 1;
    bool ok = true;
    while (at < text.size() && ok) {
      const std::size_t end = text.find("\r\n", at);
      int column = 1;
      for (std::size_t cell = at; cell <= end; ++column) {
        const std::size_t stop = std::min(text.find('\t', cell), end);
        sqlite3_bind_text(statement, column, text.data() + cell, static_cast<int>(stop - cell), SQLITE_STATIC);
        cell = stop + 1;
      }
      ok = sqlite3_step(statement) == SQLITE_DONE;
      sqlite3_reset(statement);
      at = end + 2;
    }
    sqlite3_finalize(statement);
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    return ok;
  }

  // Every row of the table into a row object; the number of rows.
  std::size_t ReadAll(std::vector<BenchRow>& rows) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, "SELECT * FROM t", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
      BenchRow& row = rows.emplace_back();
      int c = 1;
      for (std::int32_t* field : {&row.i0, &row.i1, &row.i2, &row.i3, &row.i4, &row.i5, &row.i6, &row.i7, &row.i8, &row.i9})
        *field = sqlite3_column_int(statement, c++);
      for (std::int64_t* field : {&row.l0, &row.l1, &row.l2, &row.l3}) *field = sqlite3_column_int64(statement, c++);
      for (double* field : {&row.d0, &row.d1, &row.d2, &row.d3}) *field = sqlite3_column_double(statement, c++);
      for (float* field : {&row.f0, &row.f1}) *field = static_cast<float>(sqlite3_column_double(statement, c++));
      for (std::string* field : {&row.s0, &row.s1, &row.s2, &row.s3, &row.s4})
        field->assign(reinterpret_cast<const char*>(sqlite3_column_text(statement, c++)));
      for (bool* field : {&row.b0, &row.b1})
        *field = std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(statement, c++))) == "True";
      // The arrays stay text: SQLite has no array type, and splitting them is the caller's own work.
      c += 2;
    }
    sqlite3_finalize(statement);
    return rows.size();
  }

 private:
  sqlite3* db_ = nullptr;  // the in-memory database
};

void BM_SqliteImport(benchmark::State& state) {
  std::unique_ptr<SqliteTable> table;
  bool ok = false;
  Measure(
      state, "sqlite import", [&] { table.reset(); },
      [&] {
        table = std::make_unique<SqliteTable>();
        ok = table->Import(TheTable().text);
      },
      [&] {
        if (!ok) state.SkipWithError("SQLite refused the import");
      });
}

void BM_SqliteReadAll(benchmark::State& state) {
  SqliteTable table;
  if (!table.Import(TheTable().text)) return state.SkipWithError("SQLite refused the import");
  std::vector<BenchRow> rows;
  Measure(
      state, "sqlite read all", [&] { std::vector<BenchRow>().swap(rows); }, [&] { table.ReadAll(rows); },
      [&] {
        if (rows.size() != kRows) state.SkipWithError("not every row was read");
      });
}

BENCHMARK(BM_IndexText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_IndexImage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_BuildAllText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_BuildAllImage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_SqliteImport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_SqliteReadAll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void PrintLine(const std::string& ours, const std::string& theirs) {
  auto& results = BenchSupport::Results();
  if (!results.count(ours) || !results.count(theirs)) return;
  const BenchSupport::Figures& a = results[ours];
  const BenchSupport::Figures& b = results[theirs];
  std::printf("%-12s vs %-16s wall %.2fx  cpu %.2fx  (ours %.1f ms, peak +%.1f MiB; SQLite %.1f ms, peak +%.1f MiB)\n",
              ours.c_str(), theirs.c_str(), a.MedianWall() / b.MedianWall(), a.MedianCpu() / b.MedianCpu(), a.MedianWall() * 1e3,
              a.peakMiB, b.MedianWall() * 1e3, b.peakMiB);
}

void PrintRatios() {
  PrintLine("index text", "sqlite import");
  PrintLine("index image", "sqlite import");
  PrintLine("build text", "sqlite read all");
  PrintLine("build image", "sqlite read all");
}

}  // namespace

int main(int argc, char** argv) { return BenchSupport::RunThen(argc, argv, PrintRatios); }
