#pragma once
// The layered test models the cut benchmarks share: the closed body between two wavy surfaces over a
// square grid, faces outward.

#include <array>
#include <utility>
#include <vector>

namespace bench_slabs {

/// The closed body between surfaces k and k + 1 (`surface(k, x, y)` gives the elevation of surface k) over
/// a grid of `grid` x `grid` square cells of side `cell` from the origin: the top and bottom triangles of
/// every cell and the walls round the grid, counter-clockwise seen from above, all facing outwards.
template <class Point, class Surface>
std::vector<std::array<Point, 3>> Body(int k, int grid, double cell, const Surface& surface) {
  std::vector<std::array<Point, 3>> t;
  auto top = [&](int i, int j) { return Point(cell * i, cell * j, surface(k, cell * i, cell * j)); };
  auto bot = [&](int i, int j) { return Point(cell * i, cell * j, surface(k + 1, cell * i, cell * j)); };
  for (int i = 0; i < grid; ++i)
    for (int j = 0; j < grid; ++j) {
      t.push_back({top(i, j), top(i + 1, j), top(i + 1, j + 1)});
      t.push_back({top(i, j), top(i + 1, j + 1), top(i, j + 1)});
      t.push_back({bot(i, j), bot(i + 1, j + 1), bot(i + 1, j)});
      t.push_back({bot(i, j), bot(i, j + 1), bot(i + 1, j + 1)});
    }
  std::vector<std::pair<int, int>> ring;
  for (int i = 0; i < grid; ++i) ring.emplace_back(i, 0);
  for (int j = 0; j < grid; ++j) ring.emplace_back(grid, j);
  for (int i = grid; i > 0; --i) ring.emplace_back(i, grid);
  for (int j = grid; j > 0; --j) ring.emplace_back(0, j);
  for (size_t r = 0; r < ring.size(); ++r) {
    const auto a = ring[r], b = ring[(r + 1) % ring.size()];
    t.push_back({bot(a.first, a.second), bot(b.first, b.second), top(b.first, b.second)});
    t.push_back({bot(a.first, a.second), top(b.first, b.second), top(a.first, a.second)});
  }
  return t;
}

}  // namespace bench_slabs
