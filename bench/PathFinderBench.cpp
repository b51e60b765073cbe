// Grid path finding on 512 x 512 and 1,024 x 1,024 grids with random obstacles, beside a textbook A* on
// std::priority_queue written here: the same grids, ends and step costs in the same run, with the ratio of the
// times per search and the allocations per search after warm-up, counted by this program's operator new.
//
// The finder's time includes its smoothing and its barrier predicate calls through a callback; the textbook one
// reads the grid directly and does not smooth. The smoothing alone is timed on the textbook's paths.
#include "core/PathFinder.h"

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchMain.h"
#include "core/CallBack.h"
#include "core/PathFloyd.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kDensity = 0.3;  // share of inner cells blocked
constexpr int kPairs = 16;        // start and end pairs per grid, searched in turn

struct Cell {
  int x = 0;
  int y = 0;
};

// A square grid with its border blocked and random inner obstacles, and ends far apart on free cells.
struct Map {
  int side = 0;
  std::vector<std::uint8_t> blocked;  // side * side, row-major; 1 blocked
  std::vector<std::pair<Cell, Cell>> pairs;

  bool Blocked(int x, int y) const {
    return x < 0 || y < 0 || x >= side || y >= side || blocked[static_cast<std::size_t>(y) * side + x] != 0;
  }

  static const Map& Get(int side) {
    static std::map<int, Map> maps;
    auto found = maps.find(side);
    if (found != maps.end()) return found->second;
    Map& map = maps[side];
    map.side = side;
    map.blocked.resize(static_cast<std::size_t>(side) * side);
    std::mt19937 random(static_cast<unsigned>(side));
    std::bernoulli_distribution wall(kDensity);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        map.blocked[static_cast<std::size_t>(y) * side + x] =
            x == 0 || y == 0 || x == side - 1 || y == side - 1 || wall(random);
    // Starts in the left tenth, ends in the right tenth: searches across the whole map.
    std::uniform_int_distribution<int> near(1, side / 10), far(side - side / 10, side - 2), any(1, side - 2);
    auto freeCell = [&](std::uniform_int_distribution<int>& column) {
      for (;;) {
        const Cell cell{column(random), any(random)};
        if (!map.Blocked(cell.x, cell.y)) return cell;
      }
    };
    for (int i = 0; i < kPairs; ++i) map.pairs.push_back({freeCell(near), freeCell(far)});
    return map;
  }
};

// The textbook algorithm: g costs, parents and closed flags in arrays over the grid, an open list on
// std::priority_queue that takes a new entry at every improvement and skips stale ones when popped. Same step
// costs and heuristic as the finder. Its arrays and queue storage are kept from search to search.
class TextbookAStar {
 public:
  // The path from start to end, start first, in `path`; false when there is none.
  bool Find(const Map& map, Cell start, Cell end, std::vector<Cell>& path) {
    const std::size_t cells = static_cast<std::size_t>(map.side) * map.side;
    g.assign(cells, kUnreached);
    parent.assign(cells, -1);
    closed.assign(cells, 0);
    open.Clear();
    path.clear();
    const int from = start.y * map.side + start.x;
    const int to = end.y * map.side + end.x;
    g[static_cast<std::size_t>(from)] = 0;
    open.push({Cost(start.x - end.x, start.y - end.y), from});
    while (!open.empty()) {
      const int cell = open.top().second;
      open.pop();
      if (closed[static_cast<std::size_t>(cell)]) continue;
      closed[static_cast<std::size_t>(cell)] = 1;
      if (cell == to) {
        for (int at = to; at != -1; at = parent[static_cast<std::size_t>(at)])
          path.push_back({at % map.side, at / map.side});
        std::reverse(path.begin(), path.end());
        return true;
      }
      const int x = cell % map.side;
      const int y = cell / map.side;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
          if (dx == 0 && dy == 0) continue;
          const int nx = x + dx;
          const int ny = y + dy;
          if (map.Blocked(nx, ny)) continue;
          const int next = ny * map.side + nx;
          if (closed[static_cast<std::size_t>(next)]) continue;
          const int cost = g[static_cast<std::size_t>(cell)] + (dx != 0 && dy != 0 ? 141 : 100);
          if (cost >= g[static_cast<std::size_t>(next)]) continue;
          g[static_cast<std::size_t>(next)] = cost;
          parent[static_cast<std::size_t>(next)] = cell;
          open.push({cost + Cost(nx - end.x, ny - end.y), next});
        }
    }
    return false;
  }

 private:
  static constexpr int kUnreached = 1 << 30;
  static int Cost(int dx, int dy) { return static_cast<int>(100.0 * std::sqrt(double(dx) * dx + double(dy) * dy)); }

  using Entry = std::pair<int, int>;  // (f cost, cell)
  struct Queue : std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> {
    void Clear() { c.clear(); }  // keeps the storage
  };

  std::vector<int> g;                // per cell; kUnreached until reached
  std::vector<int> parent;           // per cell; -1 for none
  std::vector<std::uint8_t> closed;  // per cell; 1 once expanded
  Queue open;
};

std::map<std::string, double>& SecondsPerSearch() {
  static std::map<std::string, double> seconds;
  return seconds;
}

// Runs `search(pair)` once per iteration over the map's pairs in turn, after one untimed round of every pair;
// reports allocations per search and the paths found, and records the time per search under `name`. With
// `mustNotAllocate` an allocation in the timed searches fails the benchmark.
template <class Search>
void Measure(benchmark::State& state, const std::string& name, const Map& map, bool mustNotAllocate,
             Search&& search) {
  for (const auto& pair : map.pairs) search(pair);
  std::int64_t found = 0;
  std::size_t next = 0;
  const auto before = BenchSupport::allocations.load(std::memory_order_relaxed);
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    found += search(map.pairs[next]) ? 1 : 0;
    next = (next + 1) % map.pairs.size();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const auto counted = BenchSupport::allocations.load(std::memory_order_relaxed) - before;
  const auto searches = static_cast<double>(state.iterations());
  state.counters["allocs_per_search"] = benchmark::Counter(static_cast<double>(counted) / searches);
  state.counters["found_share"] = benchmark::Counter(static_cast<double>(found) / searches);
  SecondsPerSearch()[name + "/" + std::to_string(map.side)] = seconds / searches;
  if (mustNotAllocate && counted != 0) state.SkipWithError("allocated after warm-up");
}

// The textbook's answer for every pair of a map: whether a path exists, and the path.
const std::vector<std::vector<Cell>>& TextbookPaths(const Map& map) {
  static std::map<int, std::vector<std::vector<Cell>>> paths;
  auto& mine = paths[map.side];
  if (mine.empty()) {
    TextbookAStar textbook;
    for (const auto& [start, end] : map.pairs) textbook.Find(map, start, end, mine.emplace_back());
  }
  return mine;
}

void BM_PathFinder(benchmark::State& state) {
  const Map& map = Map::Get(static_cast<int>(state.range(0)));
  const auto& expected = TextbookPaths(map);
  const auto blocked = Core::CallBackBool<int, int>([&map](int x, int y) { return map.Blocked(x, y); });
  Core::PathFinder finder;
  for (std::size_t i = 0; i < map.pairs.size(); ++i) {
    const auto& [start, end] = map.pairs[i];
    const bool found = !finder.FindPath(float(start.x), float(start.y), float(end.x), float(end.y), blocked).empty();
    if (found != !expected[i].empty()) return state.SkipWithError("the finder and the textbook disagree on a path");
  }
  Measure(state, "finder", map, true, [&](const std::pair<Cell, Cell>& pair) {
    const auto& path = finder.FindPath(float(pair.first.x), float(pair.first.y), float(pair.second.x),
                                       float(pair.second.y), blocked);
    benchmark::DoNotOptimize(path.data());
    return !path.empty();
  });
}

void BM_TextbookAStar(benchmark::State& state) {
  const Map& map = Map::Get(static_cast<int>(state.range(0)));
  TextbookAStar textbook;
  std::vector<Cell> path;
  Measure(state, "textbook", map, false, [&](const std::pair<Cell, Cell>& pair) {
    const bool found = textbook.Find(map, pair.first, pair.second, path);
    benchmark::DoNotOptimize(path.data());
    return found;
  });
}

// The finder's smoothing alone, on copies of the textbook's unsmoothed paths.
void BM_Smoothing(benchmark::State& state) {
  const Map& map = Map::Get(static_cast<int>(state.range(0)));
  const auto blocked = Core::CallBackBool<int, int>([&map](int x, int y) { return map.Blocked(x, y); });
  std::deque<Core::PathNode> nodes;
  std::vector<std::vector<Core::PathNode*>> raw;
  for (const auto& cells : TextbookPaths(map)) {
    if (cells.empty()) continue;
    auto& path = raw.emplace_back();
    for (const Cell& cell : cells) {
      Core::PathNode& node = nodes.emplace_back();
      node.x = cell.x;
      node.y = cell.y;
      path.push_back(&node);
    }
  }
  if (raw.empty()) return state.SkipWithError("no path to smooth");
  std::vector<Core::PathNode*> work;
  work.reserve(static_cast<std::size_t>(map.side) * 4);
  std::size_t next = 0;
  double points = 0;
  for (auto _ : state) {
    work.assign(raw[next].begin(), raw[next].end());
    Core::PathFloyd::FloydOptimization(work, blocked);
    points += static_cast<double>(raw[next].size());
    next = (next + 1) % raw.size();
  }
  state.counters["points_in"] = benchmark::Counter(points / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_PathFinder)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextbookAStar)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Smoothing)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

void PrintRatios() {
  const auto& seconds = SecondsPerSearch();
  for (const char* side : {"512", "1024"}) {
    const auto ours = seconds.find(std::string("finder/") + side);
    const auto theirs = seconds.find(std::string("textbook/") + side);
    if (ours == seconds.end() || theirs == seconds.end()) continue;
    std::printf("%s x %s: finder %.3f ms per search, textbook %.3f ms, ratio %.2fx\n", side, side,
                ours->second * 1e3, theirs->second * 1e3, ours->second / theirs->second);
  }
}

}  // namespace

int main(int argc, char** argv) { return BenchSupport::RunThen(argc, argv, PrintRatios); }
