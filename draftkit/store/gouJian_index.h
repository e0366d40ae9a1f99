#pragma once
// The component store's spatial index: the plane is cut into square cells of 8000 drawing units on
// multiples of 8000, each cell listing the components whose primitives touch it widened by a margin.
// Components wait in a pool until the store next needs the index and are then placed in one batch with
// one growth of the cell layout.
//
// Cells are kept sparse: the layout (extent, columns, rows and the cell numbers it gives) grows as a
// dense grid would, but a cell object exists only once a component is placed in it, and the cells near a
// rectangle are computed from the rectangle. Queries and row collections answer what a dense grid answers,
// while one far point costs nothing for the empty space between it and the rest. Cell numbers are 64-bit.

#include <cstdint>
#include <map>
#include <set>

#include "draftkit/draftkit_export.h"
#include "platform/core/collections.h"
#include "widgetry/fpoint.h"
#include "widgetry/fregion.h"
#include "widgetry/frect.h"

class CDC;
class CFCoor;
class CGouJianEx;

/// Set by the store while a completion has many components to place: completion then shows its progress
/// in the frame's status bar.
DRAFTKIT_API extern int g_bIndexWaiting;

/// One cell of the index.
class DRAFTKIT_API CGouJianGrid {
 public:
  CGouJianGrid();
  CGouJianGrid(const CGouJianGrid& other);
  CGouJianGrid& operator=(const CGouJianGrid& other);
  virtual ~CGouJianGrid();

  /// Number and component map of the other cell (this map emptied first); the square is not copied.
  void CopyData(const CGouJianGrid& other);
  /// Centre of the cell's square (z = 0).
  CFPoint GetCenter() const;
  /// Draws every primitive of every component in the cell.
  void DrawGrid(CDC* dc, CFCoor* coor);
  /// Appends the cell's components in ascending id order.
  void RetrieveAll(CList<CGouJianEx*, CGouJianEx*>& out) const;
  void RetrieveAll(CArray<CGouJianEx*, CGouJianEx*>& out) const;
  /// The cell has no file form: both do nothing.
  void ReadFile(char* /*name*/) {}
  void WriteFile(char* /*name*/) {}

  int64_t m_nSeq;                              ///< column + row x columns from the lower left cell
  CFRect m_rcGrid;                             ///< the cell's square
  std::map<DWORD, CGouJianEx*> m_mapGouJian;   ///< components placed in the cell, by id (not owned)
};

/// The spatial index of one store. It never owns components.
class DRAFTKIT_API CGouJianIndex {
 public:
  /// Side of a cell in drawing units.
  static constexpr float kCellSize = 8000.0f;

  CGouJianIndex();
  CGouJianIndex(const CGouJianIndex&) = delete;
  CGouJianIndex& operator=(const CGouJianIndex&) = delete;
  virtual ~CGouJianIndex();

  /// Placement and query margin: ten times the least node distance of the settings.
  static float Margin();

  /// Enters the component into the pool by id.
  void AddToPool(CGouJianEx* gj);
  /// Removes the component from the pool and from every cell that holds it. Cells it leaves empty stay.
  void RemoveGouJian(CGouJianEx* gj);
  /// Appends up to n pending components (ascending id) to the array. \return the array's size.
  int TakePool(CArray<CGouJianEx*, CGouJianEx*>& out, int n);
  /// Places the components of the array (filling their primitive lists first, growing the cell layout
  /// once) and removes them from the pool. Components that are not pending are left alone.
  void Complete(CArray<CGouJianEx*, CGouJianEx*>& batch);
  /// Puts the components into the pool and completes the whole pool.
  void AddAndComplete(CArray<CGouJianEx*, CGouJianEx*>& batch);
  /// Completes every pending component.
  void CompletePool();

  /// The components of the cells near the rectangle, each once, ascending id (the map output is added
  /// to, not emptied). \return the output's size. A superset of the components touching the rectangle.
  int QueryRect(const CFRect& rect, CList<CGouJianEx*, CGouJianEx*>& out);
  int QueryRect(const CFRect& rect, std::map<DWORD, CGouJianEx*>& out);
  int QueryRect(const CFRect& rect, CArray<CGouJianEx*, CGouJianEx*>& out);
  /// The same with the region's bounding rectangle.
  int QueryRegion(const CFRegion& region, CList<CGouJianEx*, CGouJianEx*>& out);
  int QueryRegion(const CFRegion& region, std::map<DWORD, CGouJianEx*>& out);
  int QueryRegion(const CFRegion& region, CArray<CGouJianEx*, CGouJianEx*>& out);
  /// Empties the map and fills it with the components of the type whose sort point lies in one of the
  /// row's cells widened by the margin. \return the map's size.
  int CollectRow(int64_t row, BYTE type, std::map<DWORD, CGouJianEx*>& out);

  /// For every component of the current store whose primitives touch the rectangle: taken out of the list
  /// when it is there, appended otherwise. \return the list's size.
  int ToggleHits(const CFRect& rect, CList<CGouJianEx*, CGouJianEx*>& list);

  /// Draws the cells (dotted white squares with their numbers) and the extent (dotted red).
  void DrawIndexGrid(CDC* dc, CFCoor* coor);
  /// Draws every primitive of the components in the cell of that number.
  void DrawCell(int64_t number, CDC* dc, CFCoor* coor);
  /// Writes the cells and the placed components to "IndexResult.Txt" in the work folder (overwritten).
  /// \return 1 written, 0 when the file cannot be made.
  int DumpToFile();

  /// Number of the cell holding the point, -1 outside the extent.
  int64_t CellOf(float x, float y) const;

  /// 1 when the component waits in the pool.
  int IsPending(CGouJianEx* gj) const;
  /// 1 when the component is held by at least one cell.
  int IsPlaced(CGouJianEx* gj) const;
  /// Numbers of the cells that hold the component, ascending.
  std::set<int64_t> CellsOf(CGouJianEx* gj) const;

  CFRect m_rcIndex;                                              ///< extent of the layout, on multiples of 8000
  int64_t m_nCols;                                               ///< cell columns
  int64_t m_nRows;                                               ///< cell rows
  std::map<int64_t, CGouJianGrid*> m_mapGrid;                    ///< the cells made so far, by number; owned
  std::map<CGouJianEx*, std::set<CGouJianGrid*>> m_mapGjGrids;   ///< placed components and their cells
  std::map<DWORD, CGouJianEx*> m_mapPool;                        ///< pending components by id

 private:
  // Widens the layout to cover the rectangle and renumbers the cells made so far.
  void Grow(float x0, float y0, float x1, float y1);
  // Places one pending component in the cells its primitives touch.
  void Place(CGouJianEx* gj);
  // Calls f(number, column, row, x, y) for each candidate cell of the rectangle (x, y its lower left
  // corner in the layout), whether it has been made or not.
  template <typename F>
  void ForCandidates(const CFRect& rect, F f) const;
  // The existing cells among the rectangle's candidates.
  void CandidateCells(const CFRect& rect, std::set<CGouJianGrid*>& cells) const;
  void Gather(const CFRect& rect, std::map<DWORD, CGouJianEx*>& out) const;
};
