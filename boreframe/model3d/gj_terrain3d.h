#pragma once
// CGjTerrain3D: the ground surface of a project in the 3D model (type 84), a triangle mesh made by the
// model's terrain adder from triangles in model coordinates. It may carry an image (a map or an aerial
// photograph) as its texture and a set of contour lines with elevation labels, traced over the terrain
// points by a value field of the toolkit (CChang) that the terrain owns. Two process-wide switches choose
// what is drawn: g_nTerrainDispMode (surface, contours, both or nothing) and g_nTerrainDispType (non-zero:
// the surface in elevation colour bands).
//
// Contours (CreateContour): levels every `step` = (zmax - zmin) / 25 of the field's elevation range, a
// step above 1 cut to its whole part, from the whole part of zmin - 1 until a level reaches zmax + step;
// every fifth level counted from the first is a major line (thick, dark, larger labels). Drawing lifts
// the lines kContourLift display units above the surface and labels every line of three points or more
// at its middle segment, turned along it, with the process-wide GL font.
//
// The terrain is not written to the model text file: the main program builds it again from the project.
//
// A terrain holds its triangles in one of two forms, both read through TriangleCount and Corner. The
// terrain read from the project's points keeps them itself: a table of the model's point components and
// three indexes into it per triangle. A terrain holds millions of triangles, which as components of their
// own would cost some 300 bytes each; the points stay components, so that the model's point tools (moving
// points) work on the terrain as on any model. A terrain made from a list of triangle components refers to
// those components (pointer, id and number, in the given order), as the mesh's lists do; they stay the
// model's, so that another object made on the same triangles (a water table) keeps them.

#include <cstdint>
#include <vector>

#include "boreframe/boreframe_export.h"
#include "boreframe/model3d/geo_kinds.h"
#include "platform/core/large_pages.h"
#include "scenecore/components/basic_kinds.h"
#include "widgetry/fpoint.h"

class CChang;
class CGLImage;

/// A terrain's table of triangles: three point indexes each (CStratomillData::AddTerrain of a table).
using TerrainCornerTable = std::vector<int32_t, platform::LargePageAllocator<int32_t>>;

/// One traced contour line of the terrain.
struct tagContourLine {
  float fTextHeight = 0.0f;                  ///< height of its elevation label (model units)
  float fLineWidth = 1.0f;                   ///< 3 for a major line, 1 for a minor one
  float fColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};  ///< red, green, blue, alpha
  float fLevel = 0.0f;                       ///< elevation of the line
  std::vector<CFPoint> aryPoint;             ///< the polyline in model coordinates; closed lines end on
                                             ///< their first point
};

/// What the terrain draws (g_nTerrainDispMode).
enum TerrainDispMode : int {
  kTerrainSurface = 0,   ///< the surface only
  kTerrainContour = 1,   ///< the contour lines only
  kTerrainBoth = 2,      ///< surface and contour lines
  kTerrainNothing = 4    ///< nothing (as any other value)
};

/// Display mode of every terrain surface (TerrainDispMode); 0 at start. The main program's terrain panel
/// sets it.
extern BOREFRAME_API int g_nTerrainDispMode;
/// Non-zero: terrain surfaces are drawn in elevation colour bands instead of their colour or image; 0 at
/// start.
extern BOREFRAME_API int g_nTerrainDispType;

class BOREFRAME_API CGjTerrain3D : public CGjTriMesh {
 public:
  /// The elevation range is divided into this many steps.
  static constexpr int kLevelDivisions = 25;
  /// Most contour levels a terrain traces: a range too flat for kLevelDivisions steps of its own at this
  /// count gets a wider step.
  static constexpr int kMaxLevels = 1000;
  /// Every this many levels, counted from the first, is a major line.
  static constexpr int kMajorEvery = 5;
  /// The label size unit is the smaller plan span of the mesh extent divided by this.
  static constexpr double kLabelUnitDivisor = 300.0;
  /// Label heights in label size units.
  static constexpr float kMajorTextUnits = 5.0f;
  static constexpr float kMinorTextUnits = 3.5f;
  /// Line widths of major and minor lines.
  static constexpr float kMajorLineWidth = 3.0f;
  static constexpr float kMinorLineWidth = 1.0f;
  /// Grey of major and minor lines (red, green and blue alike).
  static constexpr float kMajorGrey = 0.1f;
  static constexpr float kMinorGrey = 0.3f;
  /// Contour lines are drawn this far (display units) above the surface, so that they are not hidden in it.
  static constexpr float kContourLift = 0.1f;
  /// Labels are drawn narrower than the font's own width by this factor.
  static constexpr float kLabelWidthFactor = 0.7f;
  /// Decimals of a label.
  static constexpr int kLabelPrecision = 0;

  /// No image, no tracer, no contours.
  CGjTerrain3D();
  /// As above, owned by `owner` (the creator sets the view port link).
  explicit CGjTerrain3D(CKvCADDataBase* owner);
  /// Deletes the image, the tracer and every contour line (the mesh deletes its texture).
  ~CGjTerrain3D() override;
  CGjTerrain3D(const CGjTerrain3D&) = delete;
  CGjTerrain3D& operator=(const CGjTerrain3D&) = delete;

  /// 84.
  int QueryBasicType() override;
  /// The box of every triangle's corners.
  void CalExtent() override;
  /// Centroid: the mean of the triangles' centroids; area: the sum of their areas (as a triangle component
  /// works them out). Without triangles both stay as they are.
  void OnCalcParameters() override;

  /// The terrain's points: point components of the owning model, each a corner of a triangle (the table's
  /// points, or the corners of the triangle components it refers to in the order first met).
  const std::vector<CGjPoint3D*>& Points() const { return m_vecPoint; }
  /// How many triangles the terrain has: the referred triangle components, then the table's rows.
  size_t TriangleCount() const { return static_cast<size_t>(m_aryTri.GetSize()) + TableTriangleCount(); }
  /// Corner c (0..2) of triangle k (below TriangleCount).
  CGjPoint3D* Corner(size_t k, int c) const {
    const size_t referred = static_cast<size_t>(m_aryTri.GetSize());
    if (k < referred) return m_aryTri[static_cast<int>(k)]->m_pPt[c];
    return TableCorner(k - referred, c);
  }
  /// Every point normal of the terrain's points: the unit sum of the normals of its triangles at the
  /// point, in the triangles' order (0 where they sum to nothing), as the model works out the normals of
  /// points under triangle components.
  void CalPointNormal();

  /// Deletes the tracer held so far and takes ownership of `chang` (null: none). The contour lines stay.
  void SetChang(CChang* chang);
  /// Rebuilds the contour lines from the tracer: its mode value is set to 1 and its value factor to 0, and
  /// every level of the sequence above (TraceOne of each) gives its lines, in the tracer's order. Where the
  /// walk from the first level past the top of the range would take more than kMaxLevels levels, the step
  /// is widened so that it takes at most that many.
  /// \retval 0 there is no tracer (the old lines stay)
  /// \retval 1 done; a tracer whose range is flat, inverted or not finite (no step above 0) gives no lines,
  ///         and the level sequence stops where adding the step no longer changes a level
  int CreateContour();
  /// Deletes every contour line and empties the list.
  void ClearContour();

  /// Makes the texture from the image file m_strTexture (terrain_draw.cpp), in the current GL context: the
  /// old texture is deleted, a new GL name made, the file loaded into a new image (24 bits per pixel, red
  /// first) and uploaded at its own size, power of two or not, with tight rows.
  /// \retval 1 the texture is made
  /// \retval 0 an empty path, no such file, a file that cannot be loaded (the image is deleted) or an image
  ///         without pixels; the texture is then deleted (after the last case by the mesh's drawing), so
  ///         the surface is drawn in its colour or bands and the next drawing tries again
  int CreateTexture() override;

  /// Draws the terrain (terrain_draw.cpp). Nothing while hidden (status 2). Display mode 0 or 2: the
  /// mesh's elevation-colour switch follows g_nTerrainDispType and the mesh draws itself in `mode` (so the
  /// surface is picked only where it is drawn). Display mode 1 or 2 with a tracer, GL_RENDER only: every
  /// contour line in its width and colour, lifted by kContourLift, unlit and untextured, under the
  /// temporary and world matrices; its label ("%.0f" of the level) at the start of segment n / 2 of a line
  /// of n >= 3 points, turned along that segment. All GL state it changes is restored.
  void DrawGL(UINT mode, double* offset, double* scale, int reserved, int highlight) override;

  CGLImage* m_pImage;                      ///< the loaded texture image; owned (null)
  CChang* m_pChang;                        ///< the contour tracer; owned from SetChang on (null)
  std::vector<tagContourLine*> m_vecContour;  ///< the traced contour lines; owned

 protected:
  size_t SurfaceTriangleCount() const override;
  void SurfaceCorners(size_t k, const CGjPoint3D* corner[3]) const override;

 private:
  /// The model's adders fill the references and the table, and its text writer writes the table's rows.
  friend class CStratomillData;

  // The referred triangle components: read through TriangleCount and Corner, filled only by the model's
  // triangle-list adder.
  using CGjTriMesh::m_aryTri;
  using CGjTriMesh::m_aryTriID;
  using CGjTriMesh::m_aryTriNO;

  /// The table's rows.
  size_t TableTriangleCount() const { return m_vecCorner.size() / 3; }
  /// Corner c (0..2) of the table's row k.
  CGjPoint3D* TableCorner(size_t k, int c) const {
    return m_vecPoint[static_cast<size_t>(m_vecCorner[3 * k + static_cast<size_t>(c)])];
  }

  /// The contour lines and their labels, in display coordinates.
  void DrawContours(const double* offset, const double* scale);

  /// The points: point components of the owning model, each a corner of a triangle; not owned.
  std::vector<CGjPoint3D*> m_vecPoint;
  /// The table: three indexes into m_vecPoint per triangle, in the triangles' corner order.
  TerrainCornerTable m_vecCorner;
};
