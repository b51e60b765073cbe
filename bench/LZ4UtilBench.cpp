// LZ4 unwrap of a 64 MiB image beside liblz4's block decoder on the same block and beside the lz4 tool.
//
// The figure that counts is the unwrap against liblz4 decoding into a fresh, uninitialised array of its
// own (what any decoder returning a new array must pay for): the ratio of their medians is printed last.
#include "package/LZ4Util.h"

#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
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

constexpr int kPairs = 9;  // timed pairs of the side-by-side benchmark: the medians are of these

void Report(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kImageSize));
}

// The wrap's whole cost: header checks, the output allocation and the block decode (and the release).
void Unwrap(const Image& image) {
  Core::LZ4Util::Bytes out = Core::LZ4Util::Decompress(image.wrapped);
  benchmark::DoNotOptimize(out.data());
}

// The same block through liblz4 into an output allocated for the call, uninitialised, as any decoder
// returning a new array must: the fresh pages the kernel hands out are part of the price.
bool DecodeFresh(const Image& image) {
  const char* block = reinterpret_cast<const char*>(image.wrapped.data() + 8);
  const int size = static_cast<int>(image.wrapped.size() - 8);
  std::unique_ptr<char[]> out(new char[kImageSize]);
  const int got = LZ4_decompress_safe(block, out.get(), size, static_cast<int>(kImageSize));
  benchmark::DoNotOptimize(out.get());
  return got == static_cast<int>(kImageSize);
}

template <class F>
double SecondsOf(F run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::vector<double>& UnwrapSeconds() {
  static std::vector<double> seconds;
  return seconds;
}
std::vector<double>& FreshSeconds() {
  static std::vector<double> seconds;
  return seconds;
}

void BM_LZ4UtilDecompress(benchmark::State& state) {
  const Image& image = State();
  for (auto _ : state) Unwrap(image);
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

void BM_LZ4DecompressSafeFreshOutput(benchmark::State& state) {
  const Image& image = State();
  for (auto _ : state)
    if (!DecodeFresh(image)) state.SkipWithError("decode failed");
  Report(state);
}
BENCHMARK(BM_LZ4DecompressSafeFreshOutput)->Unit(benchmark::kMillisecond);

// The unwrap and the fresh liblz4 decode side by side, in turns and each going first every other time,
// so that drift of a busy machine falls on both; each iteration is one pair, its time the pair's.
void BM_UnwrapBesideFreshDecode(benchmark::State& state) {
  const Image& image = State();
  bool unwrapFirst = true;
  for (auto _ : state) {
    double unwrap = 0;
    double fresh = 0;
    bool decoded = true;
    const auto runUnwrap = [&] { unwrap = SecondsOf([&] { Unwrap(image); }); };
    const auto runFresh = [&] { fresh = SecondsOf([&] { decoded = DecodeFresh(image); }); };
    if (unwrapFirst) {
      runUnwrap();
      runFresh();
    } else {
      runFresh();
      runUnwrap();
    }
    unwrapFirst = !unwrapFirst;
    if (!decoded) state.SkipWithError("decode failed");
    UnwrapSeconds().push_back(unwrap);
    FreshSeconds().push_back(fresh);
    state.SetIterationTime(unwrap + fresh);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * static_cast<std::int64_t>(kImageSize));
}
BENCHMARK(BM_UnwrapBesideFreshDecode)->Unit(benchmark::kMillisecond)->Iterations(kPairs)->UseManualTime();

// The lz4 tool on the same image in its own format: process start, file read, decode, write to /dev/null.
void BM_Lz4ToolDecompress(benchmark::State& state) {
  const Image& image = State();
  const std::string command = "lz4 -d -q -c '" + image.toolFile + "' > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("lz4 -d failed");
  Report(state);
}
BENCHMARK(BM_Lz4ToolDecompress)->Unit(benchmark::kMillisecond)->UseRealTime();

void PrintRatio() {
  const std::vector<double>& ours = UnwrapSeconds();
  const std::vector<double>& theirs = FreshSeconds();
  if (ours.empty() || theirs.empty()) return;
  const double a = Median(ours);
  const double b = Median(theirs);
  std::printf("LZ4 unwrap of 64 MiB vs LZ4_decompress_safe into a fresh array: %.2fx (medians of %zu pairs: %.2f ms / "
              "%.2f ms)\n",
              a / b, ours.size(), a * 1e3, b * 1e3);
}

}  // namespace

int main(int argc, char** argv) { return BenchSupport::RunThen(argc, argv, PrintRatio); }
