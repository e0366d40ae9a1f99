// Boundary rings of a set of linking triangles: the sides that no other triangle shares, chained into
// closed rings of boreholes.

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <utility>

#include "boreframe/building/linking_outline.h"
#include "boreframe/data/geo_info_base.h"

namespace {

using Side = std::pair<int, int>;

/// Side k of the triangle: (b0, b1), (b1, b2) or (b2, b0).
Side SideOf(const tagGeoTriZK& t, int k) { return {t.nZK[k], t.nZK[(k + 1) % 3]}; }

/// Grows the ring at one end: scans the work list from its start for a side touching `end`, appends (or
/// prepends) its other borehole, removes the side and starts the scan again, until a scan finds nothing.
void Extend(std::deque<int>& ring, std::deque<Side>& work, bool atBack) {
  bool found = true;
  while (found && !work.empty()) {
    found = false;
    const int end = atBack ? ring.back() : ring.front();
    for (auto it = work.begin(); it != work.end(); ++it) {
      int next;
      if (it->first == end)
        next = it->second;
      else if (it->second == end)
        next = it->first;
      else
        continue;
      if (atBack)
        ring.push_back(next);
      else
        ring.push_front(next);
      work.erase(it);
      found = true;
      break;
    }
  }
}

}  // namespace

void CKvGeoInfoBase::FormOutLine(const std::vector<tagGeoTriZK*>& tris, std::vector<tagGeoOutLineZK*>& rings) const {
  // Boundary sides, in triangle order and side order, with the triangle's direction: a side is inside
  // where another triangle has a side on the same pair of boreholes (either order). For each pair, the
  // first two triangles having it tell whether one other than a given triangle does.
  std::deque<Side> work;
  const size_t n = tris.size();
  const auto pairKey = [](const Side& s) {
    return (static_cast<long long>(std::min(s.first, s.second)) << 32) +
           static_cast<long long>(static_cast<unsigned>(std::max(s.first, s.second)));
  };
  std::unordered_map<long long, std::pair<size_t, size_t>> holders;  // first two triangles, n for none
  for (size_t i = 0; i < n; ++i) {
    if (tris[i] == nullptr) continue;
    for (int k = 0; k < 3; ++k) {
      auto it = holders.emplace(pairKey(SideOf(*tris[i], k)), std::make_pair(i, n)).first;
      if (it->second.first != i && it->second.second == n) it->second.second = i;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const tagGeoTriZK* ti = tris[i];
    if (ti == nullptr) continue;
    for (int k = 0; k < 3; ++k) {
      const std::pair<size_t, size_t>& h = holders.at(pairKey(SideOf(*ti, k)));
      const bool interior = h.first != i || h.second != n;
      if (!interior) work.push_back(SideOf(*ti, k));
    }
  }

  while (!work.empty()) {
    const Side first = work.front();
    work.pop_front();
    std::deque<int> ring = {first.second, first.first};
    Extend(ring, work, true);
    Extend(ring, work, false);
    if (ring.size() < 3) continue;
    if (ring.front() == ring.back()) {
      ring.pop_front();
    } else {
      // The walk ran into itself: keep the closed part, from the first visit of its last borehole on.
      while (!ring.empty() && ring.front() != ring.back()) ring.pop_front();
      if (ring.size() <= 2) continue;
    }
    tagGeoOutLineZK* out = new tagGeoOutLineZK;
    out->vecZK.assign(ring.begin(), ring.end());
    rings.push_back(out);
  }
}
