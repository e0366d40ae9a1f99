#pragma once
// CGjDiCeng3D: the 3D body of one stratum (or of one piece of a stratum) in a geological model. It owns no
// geometry: it refers to triangle components of the same model, to the stratum definition of the project
// it belongs to, and keeps its display state (textures, two-sided lighting), an octree over its triangles
// built on first use, and derived data: extent, centroid, surface area and the outline rings of its
// planar faces. Its basic type is 80. The water table and the foundation body derive from it.
//
// Text record (after the two base lines of CGouJian3D), doubles "%lf":
//   "%d,%lf,%lf,%lf,%lf,%d,%d,%d,%d,%d"  stratum index, centroid x, y, z, area, two-sided switch, texture
//                                         switch, texture name, overlay texture name, tag
//   "%lf,%lf,%lf,%lf,%lf,%lf"            overlay box xmin, ymin, zmin, xmax, ymax, zmax
//   "%d"                                 n, the number of member triangles
//   n lines "%d,%d"                      number, then id of each member triangle
// A solid read back holds the (number, id) pairs only: no triangle pointers, no stratum link. The two GL
// texture names of the record belong to the GL context that made them, which is gone: a solid read back
// starts with both names 0 and makes its texture again when drawn.

#include <cstdio>
#include <memory>
#include <vector>

#include "boreframe/boreframe_export.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/outline_rings.h"
#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/box3d.h"
#include "scenecore/components/component_pool.h"

class CKvGeoDiCeng;
namespace OldType {
class CKvOctaTree;
}
namespace model3d {
struct SolidBatches;
}

class BOREFRAME_API CGjDiCeng3D : public CGouJian3D {
 public:
  /// Half-width in plan of the box that GetZArray queries around its vertical line.
  static constexpr double kZArrayHalfWidth = 1.0;
  /// How far the vertical test segment reaches beyond the extent, up and down.
  static constexpr double kZArrayReach = 1.0;

  /// Defaults (IniMe), no owner.
  CGjDiCeng3D();
  /// Defaults, owned by `owner` (the base then links the owner's active view port).
  explicit CGjDiCeng3D(CKvCADDataBase* owner);
  /// Deletes the octree, the stratum texture (GL, when it has a name) and the outline rings. The member
  /// triangles stay in the model.
  ~CGjDiCeng3D() override;
  /// The base part, then the three member lists (triangles, ids, numbers); nothing else.
  CGjDiCeng3D& operator=(const CGjDiCeng3D& other);

  /// Stratum index -1, no stratum link, two-sided, texture switch and both texture names 0, no octree,
  /// tag -1, area 0.
  void IniMe();

  /// The union of the member triangles' extents; without members min = +DBL_MAX and max = -DBL_MAX.
  void CalExtent() override;
  /// Area: the sum of the members' areas; centroid: the mean of their centroids (unchanged without members).
  void OnCalcParameters() override;
  CDPoint GetCentroid() override;
  /// 80 (the derived kinds answer their own type).
  int QueryBasicType() override;
  /// Writes the record (see the file's top). \return 0 for a null stream or a failed base record, else 1.
  int SaveData(FILE* fp) override;
  /// Reads the record. \return 1 when every line was there with all its fields and the count was not
  /// negative; 0 for a null stream, a failed base record, a missing, short or unparsable line or a
  /// negative count (the solid is then partly read and is discarded by its reader). Pairs are read one by
  /// one, so a count larger than the file holds fails at the file's end without allocating for it.
  int LoadData(FILE* fp) override;
  /// 0 without a temporary matrix, else 1; no triangle moves (they are shared model components).
  int ApplyTempMatrix() override;

  double GetArea() const { return m_dArea; }

  /// Replaces the octree by one over the extent (single precision) with the platform's octree depth and
  /// ratio, holding every member triangle under its extent; its item count is the member count.
  void CreateOctaTree();
  /// Without an octree `out` is left untouched. Otherwise `out` is emptied and receives every triangle
  /// held by the octree nodes that meet the box (single precision).
  void GetInterBox(const OldType::CKvBox3D& box, std::vector<CGjTri3D*>& out);
  /// Appends (unsorted, without clearing) the elevations where the vertical line through (x, y) crosses
  /// member triangles: candidates from the octree (built here on first use) in a box of x +- 1, y +- 1
  /// over the extent's z range, each tested with the segment from zmax + 1 down to zmin - 1.
  void GetZArray(double x, double y, std::vector<double>& out);
  /// Enclosed volume: the sum of P0 . (P1 x P2) over the members, divided by 6. Positive when the
  /// triangles face outwards.
  double GetVolumn();

  /// Deletes the stratum texture in GL when it has a name, and sets the name to 0.
  void DeleteTexture();
  /// Makes the stratum texture (diceng_draw.cpp) in the current GL context:
  ///  - no stratum link or no image on it: m_bTexture := 0, \return 0;
  ///  - m_bTexture := the stratum's texture mode; mode 0: the old texture is deleted, \return 0;
  ///  - otherwise the old texture is replaced by a new GL name; an image without pixels (an unreadable
  ///    file left it empty) \return 0 with that name kept, which the render pass deletes;
  ///  - the texture is TextureSize(largest extent span) texels square, the image tiled over it: texel
  ///    (row i, column j) is image pixel (row i mod image height, column j mod image width), the image's
  ///    own size bounding every read, uploaded as GL_RGB with GL_UNPACK_ALIGNMENT 1. \return 1.
  int CreateTexture();
  /// Side of the stratum texture for a solid whose largest extent span is `span`: 256 below 50 units,
  /// 512 below 100, 1024 from 100 on (a negative or non-finite span counts as 0).
  static int TextureSize(double span);
  /// Value-colouring band (1..20) of point value v in the model's range: trunc((max - |v|) x 19 /
  /// (max - min) + 1) clamped to 1..20; band 1 when max equals min (or the range is not finite). Its
  /// AutoCAD colour index is band x 10.
  static int ValueBand(double v, double max, double min);

  /// Draws the solid (diceng_draw.cpp). Nothing while hidden (status 2) or while its stratum is switched
  /// off. GL_SELECT: its pick name and the member triangles, unlit and untextured. GL_RENDER: a missing
  /// texture is made first when texturing is on and value colouring off (a failed one is deleted and the
  /// solid drawn in its colour); then lit in its colour, translucent (status 4 or the stratum's translucent
  /// switch: blending, alpha m_dAlpha, depth writes off), textured, or coloured by the model's point values
  /// (band colours, grey for negative values, unlit); then the overlay texture pass over the triangles
  /// that are not steep. Every normal is the triangle's, except that a linked stratum whose auto-normal
  /// switch is on sends none. All GL state it changes is restored. The render pass keeps its triangles in
  /// vertex arrays between drawings and makes them again whenever a member, a corner, a normal, a value
  /// (with value colouring), the look, the extent, the overlay box or the display transform has changed.
  /// Members, corners, normals and values are looked at again only after the geometry stamp has moved
  /// (scenecore/components/geometry_stamp.h): a direct write to those fields must note the change.
  void DrawGL(UINT mode, double* offset, double* scale, int reserved, int highlight) override;

  /// The render pass's vertex arrays and what they were made from; null before the first render.
  const model3d::SolidBatches* DrawnBatches() const { return m_pBatches.get(); }

  /// Rebuilds the outline rings with the angle threshold in degrees (outline_rings.h).
  /// \return the number of rings; 0 (nothing done) without member triangles.
  int FindOutLine(double angleDeg);
  /// Deletes every ring and empties the list.
  void ClearOutLine();

  int m_nDiCengIndex;                   ///< stratum index in the project's list (-1)
  int m_nTag;                           ///< saved; the section panels keep their linking edge in it (-1)
  CKvGeoDiCeng* m_pDiCeng;              ///< the stratum definition; not owned, not saved (null)
  // The three member lists take their storage from the component pool: a section model has some hundred
  // thousand panels of two triangles each.
  /// Member triangles; components of the model, not owned. A change made to the list directly must be
  /// noted (scenecore::NoteGeometryChange) before the next drawing.
  scenecore::PooledVector<CGjTri3D*> m_vecTri;
  scenecore::PooledVector<int> m_vecTriID;      ///< their ids, same order
  scenecore::PooledVector<int> m_vecTriNO;      ///< their numbers, same order
  OldType::CKvOctaTree* m_pOctaTree;    ///< octree over the members, owned; null until built
  int m_bTwoSide;                       ///< non-zero: both faces drawn with two-sided lighting (0)
  int m_bTexture;                       ///< texture switch, refreshed from the stratum's texture mode (0)
  unsigned int m_nTexture;              ///< GL name of the stratum texture; 0 none
  unsigned int m_nSurfaceTexture;       ///< GL name of the overlay texture draped from above; 0 none; not owned
  OldType::CKvBox3D m_boxSurface;       ///< box over which the overlay texture is spread
  std::vector<tagOutLineRing*> m_vecOutLine;  ///< outline rings, owned
  CDPoint m_ptCentroid;                 ///< mean of the members' centroids
  double m_dArea;                       ///< sum of the members' areas

 protected:
  /// The triple product of member i, 0 for an index outside the list or a null member.
  double GetVolumeTetrahedron(int i);

 private:
  /// The render pass's vertex arrays, made empty on first use.
  model3d::SolidBatches& Batches();
  /// The render pass's vertex arrays and what they were made from; null until the first render.
  std::unique_ptr<model3d::SolidBatches> m_pBatches;
};
