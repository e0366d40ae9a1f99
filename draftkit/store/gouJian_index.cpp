// The store's spatial index: a sparse layout of 8000-unit cells, the pool of components waiting to be
// placed, rectangle queries, row collection for numbering, and the drawing and dump of the cells for checking them by eye.
#include "draftkit/store/gouJian_index.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "draftkit/services/frame_services.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/goujian_ex.h"
#include "draftkit/store/graph_entity.h"
#include "draftkit/store/tq_database.h"
#include "platform/core/encoding.h"
#include "platform/ui/dc.h"
#include "widgetry/fcoor.h"
#include "widgetry/work_path.h"

// Nonzero makes Complete report its progress through g_pFrame; without a frame it has no effect.
int g_bIndexWaiting = 0;

namespace {

constexpr double kCell = CGouJianIndex::kCellSize;
// Cell indices stay far inside 64 bits whatever the coordinates (floats reach 3.4e38).
constexpr double kIndexLimit = 1e15;

// Truncation toward zero, held to the index range.
int64_t Trunc(double v) {
  // Converting NaN to an integer is undefined, so it is mapped to 0 before the clamp.
  if (std::isnan(v)) return 0;
  v = std::max(-kIndexLimit, std::min(kIndexLimit, v));
  return static_cast<int64_t>(std::trunc(v));
}

CFRect Normalized(CFRect r) {
  r.Normalize();
  return r;
}

CFRect Widened(const CFRect& r, float by) { return CFRect(r.x1 - by, r.y1 - by, r.x2 + by, r.y2 + by); }

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CGouJianGrid

CGouJianGrid::CGouJianGrid() : m_nSeq(0) {}

CGouJianGrid::CGouJianGrid(const CGouJianGrid& other) : m_nSeq(0) { CopyData(other); }

CGouJianGrid& CGouJianGrid::operator=(const CGouJianGrid& other) {
  CopyData(other);
  return *this;
}

CGouJianGrid::~CGouJianGrid() = default;

// Only the component pointers are copied; both cells then refer to the same components and own
// none of them.
void CGouJianGrid::CopyData(const CGouJianGrid& other) {
  if (this == &other) return;
  m_nSeq = other.m_nSeq;
  m_mapGouJian = other.m_mapGouJian;
}

// Grow finds a cell's new number through this point, because the middle of a square stays clear of
// cell borders where rounding could pick a neighbour.
CFPoint CGouJianGrid::GetCenter() const {
  return CFPoint((m_rcGrid.x1 + m_rcGrid.x2) / 2.0f, (m_rcGrid.y1 + m_rcGrid.y2) / 2.0f, 0.0f);
}

void CGouJianGrid::DrawGrid(CDC* dc, CFCoor* coor) {
  for (const auto& entry : m_mapGouJian) {
    CDrawGraph* graph = entry.second->GetDrawGraph();
    for (int i = 0; i < graph->GetCount(); ++i) graph->GetAt(i)->Draw(dc, coor);
  }
}

void CGouJianGrid::RetrieveAll(CList<CGouJianEx*, CGouJianEx*>& out) const {
  for (const auto& entry : m_mapGouJian) out.AddTail(entry.second);
}

void CGouJianGrid::RetrieveAll(CArray<CGouJianEx*, CGouJianEx*>& out) const {
  for (const auto& entry : m_mapGouJian) out.Add(entry.second);
}

// ---------------------------------------------------------------------------------------------------------
// CGouJianIndex

CGouJianIndex::CGouJianIndex() : m_rcIndex(0.0f, 0.0f, 0.0f, 0.0f), m_nCols(0), m_nRows(0) {}

// The index owns its cells, and each one appears once in m_mapGrid. The components belong to
// others and are not deleted.
CGouJianIndex::~CGouJianIndex() {
  for (auto& entry : m_mapGrid) delete entry.second;
}

// With the default node distance of 50 this is 500 units. It is read afresh at each call, so
// components already placed keep the cells they got under an earlier distance.
float CGouJianIndex::Margin() { return 10.0f * static_cast<float>(g_cTqProfile.m_nMinNodeDist); }

// The pool is keyed by id: a second component with the same id takes the place of the first.
void CGouJianIndex::AddToPool(CGouJianEx* gj) {
  if (gj != nullptr) m_mapPool[gj->m_dwGouJianID] = gj;
}

// Finds the cells through m_mapGjGrids and not by geometry, so it also works after the component
// has moved. Its id must still be the one it was placed under, and the call has to come before the
// component is deleted, because the maps hold plain pointers. Cells left empty remain in the
// layout.
void CGouJianIndex::RemoveGouJian(CGouJianEx* gj) {
  if (gj == nullptr) return;
  auto pending = m_mapPool.find(gj->m_dwGouJianID);
  // The pointer is compared as well, so another component waiting under the same id is not
  // dropped.
  if (pending != m_mapPool.end() && pending->second == gj) m_mapPool.erase(pending);
  auto placed = m_mapGjGrids.find(gj);
  if (placed == m_mapGjGrids.end()) return;
  for (CGouJianGrid* cell : placed->second) {
    auto it = cell->m_mapGouJian.find(gj->m_dwGouJianID);
    if (it != cell->m_mapGouJian.end() && it->second == gj) cell->m_mapGouJian.erase(it);
  }
  m_mapGjGrids.erase(placed);
}

// The components taken stay in the pool until Complete erases them. The answer is the size of the
// whole array, including anything it held before.
int CGouJianIndex::TakePool(CArray<CGouJianEx*, CGouJianEx*>& out, int n) {
  int taken = 0;
  for (auto it = m_mapPool.begin(); it != m_mapPool.end() && taken < n; ++it, ++taken) out.Add(it->second);
  return out.GetSize();
}

// Numbers run along the rows from the lower left corner; a point outside gives -1. In a layout
// starting at (-8000, -8000) with 3 columns, (9000, 1000) is in column 2 and row 1, so its number
// is 2 + 1 * 3 = 5.
int64_t CGouJianIndex::CellOf(float x, float y) const {
  if (!Normalized(m_rcIndex).FpInFRect(x, y, 0.0f)) return -1;
  const CFRect r = Normalized(m_rcIndex);
  const int64_t column = Trunc((static_cast<double>(x) - r.x1) / kCell);
  const int64_t row = Trunc((static_cast<double>(y) - r.y1) / kCell);
  return column + row * m_nCols;
}

// Extends the layout to cover the given extent with room to spare. From the empty layout, an
// extent of 0 to 20000 by 0 to 5000 gives columns -1 to 4 and rows -1 to 2, that is -8000 to 32000
// by -8000 to 16000 with 5 columns and 3 rows. Once one side grows, the sides that did not need to
// grow move out by one cell too.
void CGouJianIndex::Grow(float x0, float y0, float x1, float y1) {
  const CFRect e = Normalized(m_rcIndex);
  int64_t c0 = Trunc((static_cast<double>(e.x1) - kCell) / kCell);
  int64_t c1 = Trunc((static_cast<double>(e.x2) + kCell) / kCell);
  int64_t r0 = Trunc((static_cast<double>(e.y1) - kCell) / kCell);
  int64_t r1 = Trunc((static_cast<double>(e.y2) + kCell) / kCell);
  bool grows = false;
  if (x0 < e.x1) c0 = Trunc((static_cast<double>(x0) - 2 * kCell) / kCell), grows = true;
  if (x1 > e.x2) c1 = Trunc((static_cast<double>(x1) + 2 * kCell) / kCell), grows = true;
  if (y0 < e.y1) r0 = Trunc((static_cast<double>(y0) - 2 * kCell) / kCell), grows = true;
  if (y1 > e.y2) r1 = Trunc((static_cast<double>(y1) + 2 * kCell) / kCell), grows = true;
  if (!grows) return;

  // The borders are whole multiples of the cell size, so squares made earlier still fit the new
  // layout. Rectangle and column count must both be set before the renumbering, since CellOf uses
  // them.
  m_rcIndex = CFRect(static_cast<float>(c0 * kCell), static_cast<float>(r0 * kCell), static_cast<float>(c1 * kCell),
                     static_cast<float>(r1 * kCell));
  m_nCols = c1 - c0;
  m_nRows = r1 - r0;
  // Each cell made so far takes the number of its centre in the new layout; its square stays.
  std::map<int64_t, CGouJianGrid*> renumbered;
  for (auto& entry : m_mapGrid) {
    CGouJianGrid* cell = entry.second;
    const CFPoint centre = cell->GetCenter();
    cell->m_nSeq = CellOf(centre.x, centre.y);
    renumbered[cell->m_nSeq] = cell;
  }
  // The cell objects themselves are kept, so the pointers in m_mapGjGrids stay valid; only numbers
  // change.
  m_mapGrid.swap(renumbered);
}

// Calls f with the number, column line and row line of each cell that the rectangle, widened by
// the margin, may touch, whether or not that cell has been made. Numbers count from the layout's
// corner, while the lines k and j count from the coordinate origin.
template <typename F>
void CGouJianIndex::ForCandidates(const CFRect& rect, F f) const {
  if (m_nCols <= 0 || m_nRows <= 0) return;
  const CFRect e = Normalized(m_rcIndex);
  CFRect q = Normalized(rect);
  // A rectangle beyond the layout collapses onto its border, so it still yields the border cells.
  q = CFRect(Clamp(q.x1, e.x1, e.x2), Clamp(q.y1, e.y1, e.y2), Clamp(q.x2, e.x1, e.x2), Clamp(q.y2, e.y1, e.y2));
  // The extra cell makes up for the truncation and the excluded upper end. With a margin of 500, x
  // from 7800 to 7900 becomes -700 to 16400, so k runs over 0 and 1: the second cell counts
  // because 7900 + 500 reaches past 8000.
  q = Widened(Widened(q, Margin()), kCellSize);
  // Cell lines by truncation toward zero; the loops visit the cells whose lower left corners lie in
  // [k0, k1) x [j0, j1) (in cells) and that lie in the layout.
  const int64_t c0 = std::llround(e.x1 / kCell), r0 = std::llround(e.y1 / kCell);
  const int64_t k0 = std::max(Trunc(q.x1 / kCell), c0), k1 = std::min(Trunc(q.x2 / kCell), c0 + m_nCols);
  const int64_t j0 = std::max(Trunc(q.y1 / kCell), r0), j1 = std::min(Trunc(q.y2 / kCell), r0 + m_nRows);
  if (k0 >= k1 || j0 >= j1) return;
  for (int64_t j = j0; j < j1; ++j)
    for (int64_t k = k0; k < k1; ++k) f((k - c0) + (j - r0) * m_nCols, k, j);
}

// Collects only cells that exist, over the same span as ForCandidates but counted from the
// layout's corner. The two spans have to stay alike, or queries would miss cells that Place
// filled.
void CGouJianIndex::CandidateCells(const CFRect& rect, std::set<CGouJianGrid*>& cells) const {
  if (m_mapGrid.empty() || m_nCols <= 0 || m_nRows <= 0) return;
  const CFRect e = Normalized(m_rcIndex);
  CFRect q = Normalized(rect);
  q = CFRect(Clamp(q.x1, e.x1, e.x2), Clamp(q.y1, e.y1, e.y2), Clamp(q.x2, e.x1, e.x2), Clamp(q.y2, e.y1, e.y2));
  q = Widened(Widened(q, Margin()), kCellSize);
  const int64_t c0 = std::llround(e.x1 / kCell), r0 = std::llround(e.y1 / kCell);
  const int64_t k0 = std::max(Trunc(q.x1 / kCell), c0) - c0, k1 = std::min(Trunc(q.x2 / kCell), c0 + m_nCols) - c0;
  const int64_t j0 = std::max(Trunc(q.y1 / kCell), r0) - r0, j1 = std::min(Trunc(q.y2 / kCell), r0 + m_nRows) - r0;
  if (k0 >= k1 || j0 >= j1) return;
  // Computed in double because the product of two large spans could overflow 64-bit integers.
  const double wanted = static_cast<double>(k1 - k0) * static_cast<double>(j1 - j0);
  if (wanted > static_cast<double>(m_mapGrid.size())) {
    // A rectangle spanning more cells than have been made: test the made cells instead.
    for (const auto& entry : m_mapGrid) {
      // Splits the number back into its parts: with 5 columns, number 7 is column 2 of row 1.
      const int64_t column = entry.first % m_nCols, row = entry.first / m_nCols;
      if (column >= k0 && column < k1 && row >= j0 && row < j1) cells.insert(entry.second);
    }
    return;
  }
  for (int64_t j = j0; j < j1; ++j)
    for (int64_t k = k0; k < k1; ++k) {
      // A lookup with find leaves the map as it is, so a query makes no empty cells.
      auto it = m_mapGrid.find(k + j * m_nCols);
      if (it != m_mapGrid.end()) cells.insert(it->second);
    }
}

// Enters the component in each candidate cell it touches. The layout must already cover its
// extent, because ForCandidates works only inside the layout.
void CGouJianIndex::Place(CGouJianEx* gj) {
  const CFRect extent = gj->GetFrect();
  const float margin = Margin();
  ForCandidates(extent, [&](int64_t number, int64_t k, int64_t j) {
    const CFRect square(static_cast<float>(k * kCell), static_cast<float>(j * kCell),
                        static_cast<float>((k + 1) * kCell), static_cast<float>((j + 1) * kCell));
    // The square is widened by the margin, so a component close to a border is entered on both
    // sides of it.
    if (!gj->IndexHitTest(Widened(square, margin), 0)) return;
    // A number not seen before yields a null slot, which is filled here; cells thus exist only
    // where a component was placed.
    CGouJianGrid*& cell = m_mapGrid[number];
    if (cell == nullptr) {
      cell = new CGouJianGrid;
      cell->m_nSeq = number;
      cell->m_rcGrid = square;
    }
    cell->m_mapGouJian[gj->m_dwGouJianID] = gj;
    // This map mirrors the cells' own lists; RemoveGouJian depends on the two agreeing.
    m_mapGjGrids[gj].insert(cell);
  });
}

// Moves the batch from the pool into the cells in two passes: the first fills graphs and gathers
// the total extent, the second places the components. Entries that are null or not waiting in the
// pool are skipped.
void CGouJianIndex::Complete(CArray<CGouJianEx*, CGouJianEx*>& batch) {
  std::vector<CGouJianEx*> pending;
  for (int i = 0; i < batch.GetSize(); ++i) {
    CGouJianEx* gj = batch[i];
    auto it = gj != nullptr ? m_mapPool.find(gj->m_dwGouJianID) : m_mapPool.end();
    if (it != m_mapPool.end() && it->second == gj) pending.push_back(gj);
  }
  const bool waiting = g_bIndexWaiting != 0 && g_pFrame != nullptr;
  const int n = static_cast<int>(pending.size());
  if (waiting) g_pFrame->ShowProgress(0);
  // Starting from the present layout means it never shrinks; as the first one is the point (0, 0),
  // the origin is always covered.
  CFRect r = m_rcIndex;
  for (int i = 0; i < n; ++i) {
    CGouJianEx* gj = pending[i];
    // The graph is filled before the extent is read, since components such as CGjText take their
    // extent from their primitives.
    if (!gj->m_bGraphFilled) {
      gj->DrawGraph(gj->GetDrawGraph());
      gj->m_bGraphFilled = 1;
    }
    r |= gj->GetFrect();
    if (waiting) g_pFrame->ShowProgress(static_cast<int>(static_cast<double>(i) / n * 100.0));
  }
  r.Normalize();
  // Growth comes before any placing, because it changes the cell numbers and sets the range in
  // which cells are looked for.
  Grow(r.x1, r.y1, r.x2, r.y2);
  if (waiting) g_pFrame->ShowProgress(0);
  for (int i = 0; i < n; ++i) {
    Place(pending[i]);
    if (waiting) g_pFrame->ShowProgress(static_cast<int>(static_cast<double>(i) / n * 100.0));
  }
  for (CGouJianEx* gj : pending) m_mapPool.erase(gj->m_dwGouJianID);
  if (waiting) g_pFrame->ShutDownProgress();
}

// Places everything that waits in the pool, including components added before this batch.
void CGouJianIndex::AddAndComplete(CArray<CGouJianEx*, CGouJianEx*>& batch) {
  for (int i = 0; i < batch.GetSize(); ++i) AddToPool(batch[i]);
  CompletePool();
}

void CGouJianIndex::CompletePool() {
  if (m_mapPool.empty()) return;
  CArray<CGouJianEx*, CGouJianEx*> all;
  TakePool(all, static_cast<int>(m_mapPool.size()));
  Complete(all);
}

// A component lying in several cells is kept once, by its id. The result is a set of candidates
// chosen by cell, with no test of the component against the rectangle, and components still in the
// pool are not found.
void CGouJianIndex::Gather(const CFRect& rect, std::map<DWORD, CGouJianEx*>& out) const {
  std::set<CGouJianGrid*> cells;
  CandidateCells(rect, cells);
  for (CGouJianGrid* cell : cells)
    for (const auto& entry : cell->m_mapGouJian) out.emplace(entry.first, entry.second);
}

// Appends to the list; the answer counts items that were already in it.
int CGouJianIndex::QueryRect(const CFRect& rect, CList<CGouJianEx*, CGouJianEx*>& out) {
  std::map<DWORD, CGouJianEx*> found;
  Gather(rect, found);
  for (const auto& entry : found) out.AddTail(entry.second);
  return out.GetCount();
}

int CGouJianIndex::QueryRect(const CFRect& rect, std::map<DWORD, CGouJianEx*>& out) {
  Gather(rect, out);
  return static_cast<int>(out.size());
}

int CGouJianIndex::QueryRect(const CFRect& rect, CArray<CGouJianEx*, CGouJianEx*>& out) {
  std::map<DWORD, CGouJianEx*> found;
  Gather(rect, found);
  for (const auto& entry : found) out.Add(entry.second);
  return out.GetSize();
}

namespace {
CFRect BoundsOf(const CFRegion& region) {
  CFRect r;
  for (int i = 0; i < region.GetSize(); ++i) {
    // The first point sets the rectangle, so that the initial values of r do not stretch the
    // bounds.
    if (i == 0)
      r = CFRect(region[i].x, region[i].y, region[i].x, region[i].y);
    else
      r.Include(region[i].x, region[i].y);
  }
  return r;
}
}  // namespace

// The query uses the region's bounding rectangle, so components outside the region itself can be
// among the results.
int CGouJianIndex::QueryRegion(const CFRegion& region, CList<CGouJianEx*, CGouJianEx*>& out) {
  return QueryRect(BoundsOf(region), out);
}

int CGouJianIndex::QueryRegion(const CFRegion& region, std::map<DWORD, CGouJianEx*>& out) {
  return QueryRect(BoundsOf(region), out);
}

int CGouJianIndex::QueryRegion(const CFRegion& region, CArray<CGouJianEx*, CGouJianEx*>& out) {
  return QueryRect(BoundsOf(region), out);
}

// Collects the components of one type whose sort point belongs to the given row of cells,
// replacing what out held.
int CGouJianIndex::CollectRow(int64_t row, BYTE type, std::map<DWORD, CGouJianEx*>& out) {
  out.clear();
  if (m_nCols <= 0 || row < 0) return 0;
  const float margin = Margin();
  // The numbers of a row are consecutive, so an ordered range covers it: with 5 columns, row 1 is
  // 5 to 9.
  const auto end = m_mapGrid.lower_bound((row + 1) * m_nCols);
  for (auto it = m_mapGrid.lower_bound(row * m_nCols); it != end; ++it) {
    const CFRect widened = Widened(it->second->m_rcGrid, margin);
    for (const auto& entry : it->second->m_mapGouJian) {
      CGouJianEx* gj = entry.second;
      if (gj->get_Gjlx() != type) continue;
      const CFPoint p = gj->GetSortPoint();
      // A tall component is entered in several rows; its sort point decides which one counts.
      // Within the margin of a border it can be collected for both rows.
      if (widened.FpInFRect(p.x, p.y, 0.0f)) out.emplace(entry.first, gj);
    }
  }
  return static_cast<int>(out.size());
}

// Goes through the whole database and not the cells, so components still waiting in the pool are
// tested too. A hit already in the list is taken out, any other is added, which makes a second
// call with the same rectangle undo the first.
int CGouJianIndex::ToggleHits(const CFRect& rect, CList<CGouJianEx*, CGouJianEx*>& list) {
  if (g_pCurDataBase == nullptr) return list.GetCount();
  CObjectUndoContainEx& all = g_pCurDataBase->GetContain();
  POSITION pos = all.GetHeadPosition();
  while (pos != nullptr) {
    CGouJianEx* gj = all.GetNext(pos);
    if (!gj->IndexHitTest(rect, 0)) continue;
    POSITION at = list.Find(gj);
    if (at != nullptr)
      list.RemoveAt(at);
    else
      list.AddTail(gj);
  }
  return list.GetCount();
}

void CGouJianIndex::DrawIndexGrid(CDC* dc, CFCoor* coor) {
  if (dc == nullptr || coor == nullptr) return;
  CBrush* oldBrush = static_cast<CBrush*>(dc->SelectStockObject(HOLLOW_BRUSH));
  CPen white(PS_DOT, 1, RGB(255, 255, 255));
  CPen* oldPen = dc->SelectObject(&white);
  const COLORREF oldText = dc->SetTextColor(RGB(255, 255, 255));
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  for (const auto& entry : m_mapGrid) {
    CRect r = coor->FPtoDP(entry.second->m_rcGrid);
    r.NormalizeRect();
    // Shrinking by a pixel keeps the outlines of neighbouring cells apart.
    r.DeflateRect(1, 1);
    dc->Rectangle(&r);
    CString number;
    number.Format("%lld", static_cast<long long>(entry.first));
    const CPoint centre = coor->FPtoDP(entry.second->GetCenter());
    dc->TextOut(centre.x, centre.y, number);
  }
  CPen red(PS_DOT, 1, RGB(255, 0, 0));
  dc->SelectObject(&red);
  CRect extent = coor->FPtoDP(m_rcIndex);
  extent.NormalizeRect();
  extent.InflateRect(2, 2);
  dc->Rectangle(&extent);
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldText);
  // The old pen returns before the local pens are destroyed, since GDI does not delete a pen that
  // is still selected.
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

void CGouJianIndex::DrawCell(int64_t number, CDC* dc, CFCoor* coor) {
  auto it = m_mapGrid.find(number);
  if (it != m_mapGrid.end()) it->second->DrawGrid(dc, coor);
}

// Replaces any earlier dump; answers 0 when the file cannot be opened.
int CGouJianIndex::DumpToFile() {
  widgetry::EnsureWorkPath();
  const CString path = G_strWorkPath + "IndexResult.Txt";
  FILE* f = std::fopen(platform::PathToNative(path).c_str(), "wt");
  if (f == nullptr) return 0;
  std::fprintf(f, "Index Result:\n");
  for (const auto& entry : m_mapGrid) {
    const CGouJianGrid* cell = entry.second;
    std::fprintf(f, "Grid Seq#%lld(%p), Num of GouJian:%d\n", static_cast<long long>(cell->m_nSeq),
                 static_cast<const void*>(cell), static_cast<int>(cell->m_mapGouJian.size()));
    int count = 0;
    for (const auto& gj : cell->m_mapGouJian)
      std::fprintf(f, "\tNo%5d:ID=%d,(Type=%d,\tBH=%d)\n", ++count, static_cast<int>(gj.second->m_dwGouJianID),
                   gj.second->get_Gjlx(), static_cast<int>(gj.second->m_dwGouJianNO));
  }
  // Placed components in ascending id order, each with its cells in ascending number.
  std::map<DWORD, CGouJianEx*> placed;
  // m_mapGjGrids is keyed by pointer, so it is sorted by id here to give a stable listing.
  for (const auto& entry : m_mapGjGrids) placed[entry.first->m_dwGouJianID] = entry.first;
  for (const auto& entry : placed) {
    CGouJianEx* gj = entry.second;
    std::fprintf(f, "GouJian To Grid(%p): Type=%d,\tBH=%d\n", static_cast<const void*>(gj), gj->get_Gjlx(),
                 static_cast<int>(gj->m_dwGouJianNO));
    for (int64_t number : CellsOf(gj)) std::fprintf(f, "\tIn grid: %lld\n", static_cast<long long>(number));
  }
  std::fclose(f);
  return 1;
}

// Another component waiting under the same id does not count, as the pointers are compared.
int CGouJianIndex::IsPending(CGouJianEx* gj) const {
  auto it = gj != nullptr ? m_mapPool.find(gj->m_dwGouJianID) : m_mapPool.end();
  return it != m_mapPool.end() && it->second == gj ? 1 : 0;
}

int CGouJianIndex::IsPlaced(CGouJianEx* gj) const { return m_mapGjGrids.count(gj) != 0 ? 1 : 0; }

// The numbers hold for the present layout only; Grow may change them, so they should not be kept
// across additions.
std::set<int64_t> CGouJianIndex::CellsOf(CGouJianEx* gj) const {
  std::set<int64_t> numbers;
  auto it = m_mapGjGrids.find(gj);
  if (it != m_mapGjGrids.end())
    for (CGouJianGrid* cell : it->second) numbers.insert(cell->m_nSeq);
  return numbers;
}
