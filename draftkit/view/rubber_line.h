#pragma once
// Rubber-band previews: what the next point of a command would make, drawn by the view with the XOR mix mode
// (so drawing a preview twice removes it). A preview keeps no points of its own: it reads the view's recorded
// input points and its current point. The owning command deletes it.

#include "draftkit/draftkit_export.h"

class CDC;
class CDtWorkEx;
class CTqViewKernel;

class DRAFTKIT_API CRubberLine {
 public:
  CRubberLine() = default;
  CRubberLine(const CRubberLine& other) = default;
  CRubberLine& operator=(const CRubberLine&) = default;
  virtual ~CRubberLine();
  /// Draws the preview with the pen, brush and mix mode selected in dc. mode is unused by the kinds here.
  /// \return 1 drawn, 0 too few recorded points (the base draws nothing).
  virtual int DrawRange(CTqViewKernel* pView, CDC& dc, int mode);

  CDtWorkEx* m_pWork = nullptr;
};

/// Polyline through the recorded points, then to the current point.
class DRAFTKIT_API CLineRubberLine : public CRubberLine {
 public:
  int DrawRange(CTqViewKernel* pView, CDC& dc, int mode) override;
};

/// Axis-parallel rectangle from the first recorded point to the current point.
class DRAFTKIT_API CRectRubberLine : public CRubberLine {
 public:
  int DrawRange(CTqViewKernel* pView, CDC& dc, int mode) override;
};

/// The selection window: solid when dragged to the right, dotted when dragged to the left.
class DRAFTKIT_API CRectSelectRubberLine : public CRubberLine {
 public:
  int DrawRange(CTqViewKernel* pView, CDC& dc, int mode) override;
};

/// Circle about the first recorded point through the current point.
class DRAFTKIT_API CCircleRubberLine : public CRubberLine {
 public:
  int DrawRange(CTqViewKernel* pView, CDC& dc, int mode) override;
};

/// Sector: centre, first radial point, arc to the current point's radial.
class DRAFTKIT_API CPieRubberLine : public CRubberLine {
 public:
  int DrawRange(CTqViewKernel* pView, CDC& dc, int mode) override;
};

/// A line to the current point after one point; after two, the arc through the two points and the current
/// point (nothing when the three points give no finite circle).
class DRAFTKIT_API CArcRubberLine : public CRubberLine {
 public:
  int DrawRange(CTqViewKernel* pView, CDC& dc, int mode) override;
};

/// Closed polygon: the recorded points, the current point and back to the first.
class DRAFTKIT_API CPolyRubberLine : public CRubberLine {
 public:
  int DrawRange(CTqViewKernel* pView, CDC& dc, int mode) override;
};
