#pragma once
// The closed test solids the boolean benchmarks share: an indexed triangle mesh with outward faces, and
// icospheres of any subdivision.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace bench_meshes {

// An indexed triangle mesh, outward faces.
struct Mesh {
  std::vector<std::array<double, 3>> points;
  std::vector<std::array<int, 3>> faces;
};

// Icosphere of radius r about c, subdivided `levels` times (20 * 4^levels faces), turned about the
// z axis by `turn` radians so that the two operands share no symmetry.
Mesh Sphere(int levels, double r, const std::array<double, 3>& c, double turn) {
  const double t = (1.0 + std::sqrt(5.0)) / 2.0;
  Mesh m;
  m.points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
              {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  m.faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
             {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
             {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  for (auto& p : m.points) {
    const double len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    for (double& v : p) v /= len;
  }
  for (int l = 0; l < levels; ++l) {
    std::map<std::pair<int, int>, int> mid;
    const auto middle = [&](int a, int b) {
      const auto key = std::make_pair(std::min(a, b), std::max(a, b));
      const auto it = mid.find(key);
      if (it != mid.end()) return it->second;
      std::array<double, 3> p;
      for (int k = 0; k < 3; ++k) p[k] = m.points[a][k] + m.points[b][k];
      const double len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      for (double& v : p) v /= len;
      m.points.push_back(p);
      return mid[key] = static_cast<int>(m.points.size()) - 1;
    };
    std::vector<std::array<int, 3>> next;
    for (const auto& f : m.faces) {
      const int ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
      next.push_back({f[0], ab, ca});
      next.push_back({f[1], bc, ab});
      next.push_back({f[2], ca, bc});
      next.push_back({ab, bc, ca});
    }
    m.faces.swap(next);
  }
  const double cs = std::cos(turn), sn = std::sin(turn);
  for (auto& p : m.points) {
    const double x = p[0] * cs - p[1] * sn, y = p[0] * sn + p[1] * cs;
    p = {c[0] + r * x, c[1] + r * y, c[2] + r * p[2]};
  }
  return m;
}

}  // namespace bench_meshes
