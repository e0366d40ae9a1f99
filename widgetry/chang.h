#pragma once
// CChang: the toolkit's value field over a triangulated plan: points that carry an elevation and further
// value columns, triangles over the points, the column shown and the vertical scale a 3D view applies.
// Contour tracing over the field is added by the geology terrain work.

#include <cstdint>

#include "platform/core/collections.h"
#include "widgetry/toolkit_records.h"
#include "widgetry/widgetry_export.h"

class WIDGETRY_API CChang {
 public:
  CArray<CChangNode> m_aNode;  ///< the points, numbered from 1 in this order
  CArray<CChangTri> m_aTri;    ///< triangles of 1-based point numbers
  int32_t m_nShowColumn = 0;   ///< the value column shown (0: the elevation)
  float m_fZScale = 1.0f;      ///< vertical scale of a 3D view

  CChang() = default;
  CChang(const CChang&) = default;
  CChang& operator=(const CChang&) = default;
  virtual ~CChang() = default;

  /// Appends a point. \return its 1-based number.
  int AddNode(const CChangNode& node) { return m_aNode.Add(node) + 1; }
  /// Appends a triangle of 1-based point numbers. \return its index.
  int AddTri(int32_t a, int32_t b, int32_t c) { return m_aTri.Add(CChangTri(a, b, c)); }
  int GetNodeNum() const { return m_aNode.GetSize(); }
  int GetTriNum() const { return m_aTri.GetSize(); }
  /// Point number n (1-based), or null when there is none.
  const CChangNode* GetNode(int n) const { return n >= 1 && n <= m_aNode.GetSize() ? &m_aNode[n - 1] : nullptr; }
  /// The value of the shown column at point number n (1-based); 0 for a missing point.
  float GetShownValue(int n) const {
    const CChangNode* p = GetNode(n);
    return p != nullptr ? p->GetValue(m_nShowColumn) : 0.0f;
  }
  /// Empties points and triangles; the shown column and the scale stay.
  void Clear() {
    m_aNode.RemoveAll();
    m_aTri.RemoveAll();
  }
};
