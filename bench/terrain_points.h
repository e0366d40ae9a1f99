#pragma once
// The terrain point file the terrain benchmarks read: a jittered 1 m grid of gently waving elevations at
// survey-sized coordinates, with every twentieth point repeated later in the file (the duplicate search has
// work to do).

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace bench {

constexpr double kTerrainX0 = 512000.0;  // survey-sized plan origin of the file
constexpr double kTerrainY0 = 3012000.0;
constexpr int kTerrainRepeatEvery = 20;  // every twentieth point appears once more

/// Writes the point file of n distinct points (plus n / kTerrainRepeatEvery repeats) into /tmp.
/// \return its path (the caller removes it), empty when it could not be made
inline std::string TerrainPointFile(int n) {
  char name[] = "/tmp/terrain_bench_XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return std::string();
  close(fd);
  FILE* fp = std::fopen(name, "w");
  if (fp == nullptr) return std::string();
  std::mt19937_64 gen(20261214u + static_cast<unsigned>(n));
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(n));
  char line[96];
  for (int k = 0; k < n; ++k) {
    const double x = kTerrainX0 + (k % side) + jitter(gen), y = kTerrainY0 + (k / side) + jitter(gen);
    const double z = 20.0 + 5.0 * std::sin(x * 0.01) * std::cos(y * 0.013) + jitter(gen);
    std::snprintf(line, sizeof line, "%.3f,%.3f,%.3f\n", x, y, z);
    lines.emplace_back(line);
  }
  for (int k = 0; k < n; ++k) {
    std::fputs(lines[static_cast<size_t>(k)].c_str(), fp);
    if (k % kTerrainRepeatEvery == kTerrainRepeatEvery - 1)
      std::fputs(lines[static_cast<size_t>(k - kTerrainRepeatEvery / 2)].c_str(), fp);
  }
  std::fclose(fp);
  return name;
}

}  // namespace bench
