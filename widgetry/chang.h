#pragma once
// CChang: the toolkit's value field over a triangulated plan: points that carry an elevation and further
// value columns, triangles over the points, the column shown and the vertical scale a 3D view applies, the
// elevation range its filler sets, and the contour tracer (TraceOne, and Trace that draws chosen levels into
// a drawing: chang_trace.cpp).
//
// Tracing: the field is the piecewise linear interpolation of the shown column over the triangles. The
// contour of a level is where that interpolation equals the level: one segment per triangle whose corners
// lie on both sides of it, joined across shared edges into polylines. A point whose value equals the level
// counts as above it (symbolic perturbation), so every triangle gives none or one segment, a flat triangle
// at the level gives none, and a line through such a point passes it once.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "platform/core/large_pages.h"
#include "platform/core/win_types.h"
#include "widgetry/fcoor.h"
#include "widgetry/frect.h"
#include "widgetry/toolkit_records.h"
#include "widgetry/widgetry_export.h"

/// One traced contour line: its points in order, each at the traced level (z). A line that closes on
/// itself (round a summit or a pit) ends on a copy of its first point; any other starts and ends on a
/// boundary edge of the triangles.
typedef std::vector<CDengGaoDian> CChangLine;

class CDC;
class CBitmap;
class CBase_SGT;

/// One contour level that CChang::Trace draws: its value, the pen width of its lines (the constant width
/// of their polylines, in drawing units), the height of its labels and its colour (an AutoCAD colour index;
/// 0 draws in the drawing's default colour).
struct WIDGETRY_API CDengGaoZhi {
  float m_fValue = 0.0f;
  float m_fWidth = 0.0f;
  float m_fTextHeight = 0.0f;
  int32_t m_nColor = 0;
};

/// The points or the triangles of a field, read like the toolkit's CArray. A terrain field holds millions
/// of them: from a megabyte up the storage comes from large pages (platform::LargePageAllocator), where a
/// first touch costs one fault per large page instead of one per small page.
template <class T>
class CChangArray {
 public:
  int GetSize() const { return static_cast<int>(m_data.size()); }
  T& operator[](int i) {
    assert(i >= 0 && i < GetSize());
    return m_data[static_cast<size_t>(i)];
  }
  const T& operator[](int i) const {
    assert(i >= 0 && i < GetSize());
    return m_data[static_cast<size_t>(i)];
  }
  /// Appends one entry. \return its index.
  int Add(const T& entry) {
    m_data.push_back(entry);
    return GetSize() - 1;
  }
  /// Empties the array and frees its storage.
  void RemoveAll() { std::vector<T, platform::LargePageAllocator<T>>().swap(m_data); }
  /// Makes room for `count` entries in all, so that adding up to them moves nothing.
  void Reserve(size_t count) { m_data.reserve(count); }

 private:
  std::vector<T, platform::LargePageAllocator<T>> m_data;
};

class WIDGETRY_API CChang {
 public:
  CChangArray<CChangNode> m_aNode;  ///< the points, numbered from 1 in this order
  CChangArray<CChangTri> m_aTri;    ///< triangles of 1-based point numbers
  int32_t m_nShowColumn = 0;   ///< the value column shown (0: the elevation)
  float m_fZScale = 1.0f;      ///< vertical scale of a 3D view
  float m_fZMax = 0.0f;        ///< largest elevation of the points, set by whoever fills the field
  float m_fZMin = 0.0f;        ///< smallest elevation of the points, set likewise
  int32_t m_nMode = 0;         ///< trace mode: how Trace draws the lines (kTracePolylines, else segments);
                               ///< TraceOne does not read it
  float m_fValueFactor = 1.0f; ///< factor the field's users apply to values they label; tracing does not
                               ///< read it
  std::vector<CChangLine> m_aLine;  ///< the lines of the last TraceOne
  std::vector<CDengGaoZhi> m_aDengGaoZhi;  ///< the levels Trace draws, in the order added
  int32_t m_bShowLabel = 0;   ///< first display switch: non-zero labels every drawn line with its level
  int32_t m_bSmoothLine = 0;  ///< second display switch: non-zero marks the drawn polylines curve-fit, so
                              ///< that a viewer smooths them; 0 draws them as traced
  int32_t m_nDecimals = 2;    ///< decimals of the labels: 0, 1 or 2, any other value 3

 private:
  CBitmap* m_pImage = nullptr;  ///< the last rendered cloud picture
 public:

  CChang() = default;
  /// Copies the field; the rendered image stays with the original.
  CChang(const CChang& other);
  CChang& operator=(const CChang& other);
  virtual ~CChang();

  /// Appends a point. \return its 1-based number.
  int AddNode(const CChangNode& node) { return m_aNode.Add(node) + 1; }
  /// Appends a triangle of 1-based point numbers. \return its index.
  int AddTri(int32_t a, int32_t b, int32_t c) { return m_aTri.Add(CChangTri(a, b, c)); }
  /// Makes room for `nodes` points and `tris` triangles in all, for a caller that knows the counts before
  /// it adds them.
  void Reserve(size_t nodes, size_t tris) {
    m_aNode.Reserve(nodes);
    m_aTri.Reserve(tris);
  }
  int GetNodeNum() const { return m_aNode.GetSize(); }
  int GetTriNum() const { return m_aTri.GetSize(); }
  /// Point number n (1-based), or null when there is none.
  const CChangNode* GetNode(int n) const { return n >= 1 && n <= m_aNode.GetSize() ? &m_aNode[n - 1] : nullptr; }
  /// The value of the shown column at point number n (1-based); 0 for a missing point.
  float GetShownValue(int n) const {
    const CChangNode* p = GetNode(n);
    return p != nullptr ? p->GetValue(m_nShowColumn) : 0.0f;
  }
  /// Empties points, triangles and traced lines; the shown column, the scale, the range and the two
  /// users' values stay.
  void Clear() {
    m_aNode.RemoveAll();
    m_aTri.RemoveAll();
    m_aLine.clear();
  }

  /// Traces the contour of `level` into m_aLine (emptied first): every polyline of the field where the
  /// shown column's linear interpolation equals the level. Lines come in the order the triangles first
  /// meet them; open lines first run from an end. Crossing points are computed from the edge's two end
  /// points alone, so the triangles on both sides of an edge share one point. Triangles with a corner
  /// number outside 1..GetNodeNum(), a repeated corner or a value that is not a number are passed over; a
  /// line whose points all coincide is dropped. A level that is not a finite number traces nothing.
  /// \return the number of lines
  int TraceOne(float level);
  /// For each of `levels` (any order), the indices in ascending order of the triangles whose corners lie
  /// on both sides of it by TraceOne's rule: the triangles TraceOne(level) gives a segment. One pass over
  /// the triangles serves every level, so a long sequence of levels does not scan the field once each.
  std::vector<std::vector<int>> CrossingTriangles(const std::vector<float>& levels) const;
  /// TraceOne over the given triangles only (indices into m_aTri, ascending): with the triangles
  /// CrossingTriangles gave for `level` it traces the same lines as TraceOne(level). \return the number of
  /// lines
  int TraceOne(float level, const std::vector<int>& triangles);
  int GetLineNum() const { return static_cast<int>(m_aLine.size()); }

  // --- Contour lines into a drawing (chang_trace.cpp) -------------------------------------------------
  /// Trace modes (m_nMode) that Trace reads.
  static constexpr int kTraceSegments = 1;   ///< every segment of a line a LINE entity
  static constexpr int kTracePolylines = 2;  ///< every line one polyline
  /// Appends a level for Trace: its value, pen width, label height and colour (CDengGaoZhi).
  /// \return the number of levels
  int AddDengGaoZhi(float value, float width, float textHeight, int color);
  /// Traces every level of m_aDengGaoZhi (TraceOne) and draws its lines into the drawing in the level's
  /// colour on the drawing's current layer. In trace mode kTracePolylines (m_nMode) each line is one
  /// polyline at the level's elevation whose constant width is the level's pen width, closed lines closed
  /// and curve-fit when m_bSmoothLine is set; in any other mode each segment is a LINE of that pen width.
  /// With m_bShowLabel set each line gets its level as text ("%.<decimals>f", m_nDecimals) of the level's
  /// label height, at the middle of its length and turned along the line there (never upside down), when
  /// the line is at least `labelRoom` times as long as the label (the label's length taken as its
  /// characters times its height); shorter lines stay unlabelled. The drawing's colour is left as it was.
  /// m_aLine holds the lines of the last level afterwards. Nothing is drawn into a null drawing.
  /// \return the number of lines drawn
  int Trace(CBase_SGT* drawing, float labelRoom);
  /// The label of a level with `decimals` decimals (0, 1 or 2; any other value 3).
  static CString LevelLabel(double value, int decimals);

  // --- The field's values, colours and pictures (chang_field.cpp) -----------------------------------------
  // Values are the shown column interpolated linearly over the triangles (in plan). Colours run over a
  // scale of 127 steps from the smallest to the largest value of the points (blue, cyan, green, yellow,
  // red); a field whose values are all equal is coloured with the first step.

  /// The plan extent of the points (the empty rectangle without points).
  CFRect GetFRect() const;
  /// The smallest and largest value of the shown column over the points (both 0 without points).
  void GetMinMaxZ(float& min, float& max) const;
  /// The colour of the value's step on the scale (values outside the range take the end steps).
  COLORREF GetIndexColor(float value) const;
  /// The step (0 to 126) of a value between min and max; 0 for a flat range.
  static int GetColorIndex(float value, float min, float max);
  /// The colour of step i (0 to 126).
  static COLORREF GetStepColor(int i);
  /// 1 when the plan point lies in a triangle of the field (its edges included).
  int PointInChang(float x, float y) const;
  /// The interpolated value at the plan point; 0 outside the field.
  float Get_Value(float x, float y) const;
  /// Renders the cloud image of the field for the view transform into `image` (made a memory context
  /// compatible with `target`, holding a picture owned by the field until the next rendering): one pixel
  /// per device pixel of the field's extent (model units = field units x unitScale), each sampled at its
  /// centre, in the colour of its value, black outside the field. Sides longer than 2048 pixels are
  /// sampled at 2048 pixels (the picture is stretched when shown). width and height get the picture's
  /// size (0 for an empty field or transform).
  void DrawBaseMap(CDC* target, CDC* image, const CFCoor* coor, int& width, int& height, float unitScale);
  /// Draws the legend into rect of the context: ten colour boxes from the largest value down, each with
  /// its value times m_fValueFactor printed "%.2f" in white beside it, on the context's background.
  virtual void DrawLegend(CDC* pDC, const CRect& rect, const CFCoor* coor);
  /// Line i (0-based). \pre 0 <= i < GetLineNum()
  const CChangLine& GetLine(int i) const { return m_aLine[static_cast<size_t>(i)]; }
};
