// LZ4 unwrap of a 64 MiB image beside liblz4's block decoder on the same block and beside the lz4 tool.
#include "package/LZ4Util.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kImageSize = std::size_t{64} << 20;

struct Image {
  Bytes raw;      // the 64 MiB image: table-like text, compressible as binary tables are
  Bytes wrapped;  // LZ4Util::CompressHC of it
  fs::path folder;
  std::string toolFile;  // the image compressed by the lz4 tool in its own format
};

Image& State() {
  static Image image = [] {
    Image made;
    static const char* words[] = {"id\t", "name\t", "Hero_", "level\t", "\n", "1024", "attack", "defence", "0.75\t", "3\t"};
    std::mt19937 random(11);
    made.raw.reserve(kImageSize);
    while (made.raw.size() < kImageSize) {
      const char* word = words[random() % 10];
      made.raw.insert(made.raw.end(), word, word + std::strlen(word));
    }
    made.raw.resize(kImageSize);
    made.wrapped = Core::LZ4Util::CompressHC(made.raw);
    made.folder = fs::temp_directory_path() / "lz4util_bench";
    fs::create_directories(made.folder);
    const fs::path plain = made.folder / "image.bin";
    std::ofstream(plain, std::ios::binary).write(reinterpret_cast<const char*>(made.raw.data()), static_cast<std::streamsize>(made.raw.size()));
    made.toolFile = (made.folder / "image.lz4").string();
    const std::string command = "lz4 -9 -q -f '" + plain.string() + "' '" + made.toolFile + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("lz4 tool failed: " + command);
    fs::remove(plain);
    return made;
  }();
  return image;
}

void Report(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kImageSize));
}

// The wrap's whole cost: header checks, the output allocation and the block decode.
void BM_LZ4UtilDecompress(benchmark::State& state) {
  const Image& image = State();
  for (auto _ : state) {
    Bytes out = Core::LZ4Util::Decompress(image.wrapped);
    benchmark::DoNotOptimize(out.data());
  }
  Report(state);
}
BENCHMARK(BM_LZ4UtilDecompress)->Unit(benchmark::kMillisecond);

// The same block through liblz4 directly, into an output allocated once.
void BM_LZ4DecompressSafe(benchmark::State& state) {
  const Image& image = State();
  Bytes out(kImageSize);
  const char* block = reinterpret_cast<const char*>(image.wrapped.data() + 8);
  const int size = static_cast<int>(image.wrapped.size() - 8);
  for (auto _ : state) {
    const int got = LZ4_decompress_safe(block, reinterpret_cast<char*>(out.data()), size, static_cast<int>(out.size()));
    if (got != static_cast<int>(kImageSize)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.data());
  }
  Report(state);
}
BENCHMARK(BM_LZ4DecompressSafe)->Unit(benchmark::kMillisecond);

// The same, into an output allocated for each call (uninitialised) as any decoder returning a new
// array must: the fresh pages the kernel hands out are part of the price.
void BM_LZ4DecompressSafeFreshOutput(benchmark::State& state) {
  const Image& image = State();
  const char* block = reinterpret_cast<const char*>(image.wrapped.data() + 8);
  const int size = static_cast<int>(image.wrapped.size() - 8);
  for (auto _ : state) {
    std::unique_ptr<char[]> out(new char[kImageSize]);
    const int got = LZ4_decompress_safe(block, out.get(), size, static_cast<int>(kImageSize));
    if (got != static_cast<int>(kImageSize)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.get());
  }
  Report(state);
}
BENCHMARK(BM_LZ4DecompressSafeFreshOutput)->Unit(benchmark::kMillisecond);

// The lz4 tool on the same image in its own format: process start, file read, decode, write to /dev/null.
void BM_Lz4ToolDecompress(benchmark::State& state) {
  const Image& image = State();
  const std::string command = "lz4 -d -q -c '" + image.toolFile + "' > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("lz4 -d failed");
  Report(state);
}
BENCHMARK(BM_Lz4ToolDecompress)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
