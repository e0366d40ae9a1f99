#pragma once
// CDxfPainterGLOption: the switches and counts that govern what the DXF painter draws and how, and the
// process-wide G_cPainterGLOption that the painter and the DXF windows read. The options are edited in the
// toolkit's input table (SetUpOptionParam); nothing stores them in a file, so every run starts with the
// defaults. Changes take effect at the next build of a DXF window's display lists.

#include <cstdint>

#include "scenecore/scenecore_export.h"

/// Bitmap resource of the tip under the segment-count rows: a coarse and a smooth arc side by side.
constexpr unsigned int kPainterSegmentTipBitmap = 1001;

class SCENECORE_API CDxfPainterGLOption {
 public:
  /// Ways of showing texts (m_nTextMode).
  enum TextMode { kTextShapeFont = 0, kTextOutlineFont = 1, kTextBitmap = 2 };
  /// Ways of showing 3D faces (m_n3DFaceMode).
  enum FaceMode { kFaceOutline = 0, kFaceFilled = 1 };
  /// Limits of the segment counts in the option table.
  static constexpr int kMinSegments = 3;
  static constexpr int kMaxSegments = 1000;

  /// The defaults: simplify 0, anti-alias 0, points 1, lines 1, line types 0, arcs 1 with 10 segments,
  /// circles 1 with 20 segments, polylines 1, texts 0 in mode 0, 3D faces 1 in mode 0.
  CDxfPainterGLOption();
  CDxfPainterGLOption(const CDxfPainterGLOption&) = default;
  /// Copies all fourteen fields.
  CDxfPainterGLOption& operator=(const CDxfPainterGLOption& other);

  /// Shows the option table "绘图选项参数设置" (check rows, the two segment counts, the text mode, the text
  /// scale G_RatioText, the 3D-face mode) on a working copy of the fields. A segment-count row can be edited
  /// only when its kind is switched on as the table opens; otherwise it shows "---". The text scale row is
  /// bound to G_RatioText itself.
  /// \return the table's result: 1 (OK) after the edited values replaced this object's, anything else with
  ///         the fields unchanged.
  int SetUpOptionParam();

  int32_t m_bSimplifyOnMove;  ///< draw only the drawing's box while the camera is dragged
  int32_t m_bAntiAlias;       ///< 1: smoothed, blended lines 1.2 wide; 0: depth test and lines 0.5 wide
  int32_t m_bShowPoint;       ///< draw points
  int32_t m_bShowLine;        ///< draw lines
  int32_t m_bShowLineType;    ///< stipple lines drawn in immediate mode with their line type
  int32_t m_bShowArc;         ///< draw arcs
  int32_t m_nArcSegments;     ///< segments per arc and per bulge arc of a polyline
  int32_t m_bShowCircle;      ///< draw circles
  int32_t m_nCircleSegments;  ///< segments per circle
  int32_t m_bShowPolyline;    ///< draw polylines
  int32_t m_bShowText;        ///< draw texts
  int32_t m_nTextMode;        ///< TextMode
  int32_t m_bShow3DFace;      ///< draw 3D faces
  int32_t m_n3DFaceMode;      ///< FaceMode
};

/// The options of every DXF painter and DXF window of the process. UI thread only.
extern SCENECORE_API CDxfPainterGLOption G_cPainterGLOption;
