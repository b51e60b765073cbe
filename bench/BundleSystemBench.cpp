// Package index and entry reads beside their peers: indexing against libzip's zip_open, entry reads against pread.
#include "package/BundleStreamEntry.h"
#include "package/BundleSystem.h"

#include <benchmark/benchmark.h>
#include <zip.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 50000;                      // entries of the index archive
constexpr std::int64_t kBigSize = std::int64_t{256} << 20;  // the one entry of the read archive

struct Files {
  fs::path folder;
  std::string index;  // kEntries stored entries of 100 to 400 bytes
  std::string big;    // one stored entry of kBigSize bytes
};

// One instance shared by main, which fills in the paths and writes both archives, and the
// benchmarks, which only read the paths. The benchmarks depend on main having done so before they
// run.
Files& State() {
  static Files files;
  return files;
}

// A source of kBigSize pattern bytes, so the archive is written without a 256 MiB buffer or file.
struct PatternSource {
  // Bytes handed out since the last open, which is also the position of the next read.
  std::uint64_t done = 0;
};

// Answers libzip's source commands for the big entry. `state` is the PatternSource given to
// zip_source_function, and what `data` points to depends on the command.
zip_int64_t PatternCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* source = static_cast<PatternSource*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN: source->done = 0; return 0;
    case ZIP_SOURCE_READ: {
      // Limited to what is left, so a read after the last byte returns 0, which libzip takes as
      // the end of the data.
      const std::uint64_t count = std::min<std::uint64_t>(length, static_cast<std::uint64_t>(kBigSize) - source->done);
      auto* bytes = static_cast<std::uint8_t*>(data);
      // Computed from the absolute position, so the content is the same whatever chunk size libzip
      // asks for: position 100 gives 13100 >> 3 = 1637, stored as 101.
      for (std::uint64_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>((source->done + i) * 131 >> 3);
      source->done += count;
      return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
      auto* stat = static_cast<zip_stat_t*>(data);
      zip_stat_init(stat);
      stat->size = static_cast<zip_uint64_t>(kBigSize);
      // Marks the size as the one field filled in; libzip ignores the others.
      stat->valid = ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return 2 * sizeof(int);
    // The source owns its state: this is the counterpart of the `new` in WriteBigArchive.
    case ZIP_SOURCE_FREE: delete source; return 0;
    // Seeking is not offered, so libzip can only read the pattern from front to back. The -1 ends
    // the variadic list.
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: return -1;
  }
}

// Throws with libzip's own message. A null archive means the open itself failed, so there is no
// handle to ask for one. Main catches the exception.
void Check(bool ok, zip_t* archive, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + (archive ? zip_strerror(archive) : "zip_open failed"));
}

void WriteIndexArchive(const std::string& path) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  Check(archive != nullptr, archive, "creating the index archive");
  for (int i = 0; i < kEntries; ++i) {
    // Cycles through every size from 100 to 400: entry 300 has 400 bytes and entry 301 has 100
    // again.
    const std::size_t size = 100 + static_cast<std::size_t>(i % 301);
    void* bytes = std::malloc(size);
    std::memset(bytes, 'a' + i % 26, size);
    // The final 1 hands the buffer to libzip, which releases it with free(), hence malloc above.
    // It must stay alive until zip_close, when the data is read.
    zip_source_t* source = zip_source_buffer(archive, bytes, size, 1);
    // A thousand entries per folder: entry 12345 becomes assets/data/12/12345.bytes. The number
    // keeps names unique, as zip_file_add refuses a duplicate without the overwrite flag.
    const std::string name = "assets/data/" + std::to_string(i / 1000) + "/" + std::to_string(i) + ".bytes";
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    Check(index >= 0, archive, "adding an entry");
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  Check(zip_close(archive) == 0, archive, "writing the index archive");
}

void WriteBigArchive(const std::string& path) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  Check(archive != nullptr, archive, "creating the read archive");
  zip_source_t* source = zip_source_function(archive, PatternCallback, new PatternSource);
  const zip_int64_t index = zip_file_add(archive, "assets/big.bytes", source, ZIP_FL_ENC_UTF_8);
  Check(index >= 0, archive, "adding the big entry");
  // Stored, so the entry's range in the archive holds its plain bytes; the pread benchmark reads
  // that range directly and expects kBigSize of them.
  zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  // The pattern is generated and written here, not when the entry is added.
  Check(zip_close(archive) == 0, archive, "writing the read archive");
}

void BM_Index_BundleSystem(benchmark::State& state) {
  for (auto _ : state) {
    // Declared inside the loop so each iteration indexes from nothing and its teardown is timed
    // too, as zip_discard is in the libzip benchmark.
    std::shared_ptr<Core::SharedFileStream> stream;
    std::unique_ptr<Core::BundleSystem::EntryMap> entries;
    Core::BundleSystem::AppendZipArchive(State().index, stream, entries);
    if (!entries || entries->size() != kEntries) state.SkipWithError("wrong entry count");
    benchmark::DoNotOptimize(entries);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_Index_BundleSystem)->Unit(benchmark::kMillisecond);

void BM_Index_LibzipOpen(benchmark::State& state) {
  for (auto _ : state) {
    int error = 0;
    zip_t* archive = zip_open(State().index.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr || zip_get_num_entries(archive, 0) != kEntries) state.SkipWithError("zip_open failed");
    benchmark::DoNotOptimize(archive);
    // SkipWithError does not leave the loop body, so a failed open still arrives here with a null
    // archive.
    if (archive != nullptr) zip_discard(archive);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_Index_LibzipOpen)->Unit(benchmark::kMillisecond);

// The big entry's data range, found once through the index.
Core::BundleSystem::ZipEntry BigEntry(std::shared_ptr<Core::SharedFileStream>& stream) {
  std::unique_ptr<Core::BundleSystem::EntryMap> entries;
  Core::BundleSystem::AppendZipArchive(State().big, stream, entries);
  if (!entries || entries->size() != 1) throw std::runtime_error("the read archive was not indexed");
  // Copied out, since the map dies on return; the archive stream lives on in the caller's pointer.
  return entries->begin()->second;
}

void BM_ReadEntry_BundleStream(benchmark::State& state) {
  std::shared_ptr<Core::SharedFileStream> archive;
  const Core::BundleSystem::ZipEntry entry = BigEntry(archive);
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // A new stream per iteration starts again at the entry's first byte; indexing was done before
    // the timing.
    Core::BundleStreamEntry stream(archive, entry.offset, entry.size, true);
    std::int64_t total = 0;
    // Stops at 0 or a negative count, so a read that ends early shows up as a wrong total below.
    for (int count; (count = stream.Read(buffer)) > 0;) total += count;
    if (total != kBigSize) state.SkipWithError("short read");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * kBigSize);
}
BENCHMARK(BM_ReadEntry_BundleStream)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_ReadEntry_Pread(benchmark::State& state) {
  std::shared_ptr<Core::SharedFileStream> archive;
  const Core::BundleSystem::ZipEntry entry = BigEntry(archive);
  const int fd = ::open(State().big.c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::int64_t total = 0;
    while (total < entry.size) {
      // The limit keeps the last read inside the entry, away from the zip structures that follow
      // it.
      const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(entry.size - total, state.range(0)));
      // The offset is passed explicitly, so no file position carries over between iterations.
      const ssize_t count = ::pread(fd, buffer.data(), want, static_cast<off_t>(entry.offset + total));
      // Covers both end of file and an error, including a descriptor that failed to open; the
      // total then falls short and the run is reported as an error.
      if (count <= 0) break;
      total += count;
    }
    if (total != kBigSize) state.SkipWithError("short read");
    benchmark::DoNotOptimize(buffer.data());
  }
  ::close(fd);
  state.SetBytesProcessed(state.iterations() * kBigSize);
}
BENCHMARK(BM_ReadEntry_Pread)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Files& files = State();
  // The process id keeps simultaneous runs out of each other's folders.
  files.folder = fs::temp_directory_path() / ("bundle_system_bench." + std::to_string(::getpid()));
  fs::create_directories(files.folder);
  files.index = (files.folder / "index.zip").string();
  files.big = (files.folder / "big.zip").string();
  int result = 0;
  try {
    // Both archives are complete before any benchmark runs, so writing them is never timed.
    WriteIndexArchive(files.index);
    WriteBigArchive(files.big);
    benchmark::Initialize(&argc, argv);
    if (!benchmark::ReportUnrecognizedArguments(argc, argv)) benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "BundleSystemBench: %s\n", e.what());
    result = 1;
  }
  // Placed after the catch so that the archives are also deleted when writing them threw.
  fs::remove_all(files.folder);
  return result;
}
