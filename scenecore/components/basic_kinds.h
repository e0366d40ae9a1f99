#pragma once
// The six basic kinds of 3D component: point (type 1), line (2), triangle (16), polygon (17), triangle mesh
// (48) and closed triangle solid (64). Each computes its derived values and extent and draws itself by the
// protocol of CGouJian3D.
//
// Geometry changes (a point's position or value, a triangle's corners or normal) made through the setters,
// assignments, record readers and temporary matrices are noted in the geometry stamp (geometry_stamp.h);
// a direct write to one of these public fields must call scenecore::NoteGeometryChange() itself.
//
// A kind refers to other components twice over: by pointer, for work in memory, and by the pairs (number,
// id) of the referenced components, for the text records. The creator fills both. None of the kinds owns
// what it refers to: points and triangles are components of the same database. Text records restore only
// the (number, id) pairs; binding the pointers is the job of the file's reader. Null pointers in a
// reference list are skipped by the extents, derived values and drawing.
//
// Text records: each kind writes the two base lines (CGouJian3D::SaveData), then its own lines; integers
// "%d", doubles "%lf" and float fields widened, six decimals; a list is its count line "%d" and one
// "%d,%d" line (number, id) per entry:
//   point          x,y,z,value,nx,ny,nz
//   line           startNO,startID,endNO,endID,midx,midy,midz,length
//   triangle       NO0,ID0,NO1,ID1,NO2,ID2 / cx,cy,cz,nx,ny,nz,d,alpha
//   polygon        corner list / cx,cy,cz,nx,ny,nz,d,alpha
//   triangle mesh  triangle list / outline point list / texture path,texture name / cx,cy,cz,alpha
//   triangle solid triangle list / cx,cy,cz,alpha,volume
// Areas are not written. A list's count is the length of its number list (the id list runs parallel).

#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "scenecore/components/component_pool.h"
#include "scenecore/components/geometry_stamp.h"
#include "scenecore/components/goujian3d.h"
#include "scenecore/scenecore_export.h"

class CGjTri3D;

// ---------------------------------------------------------------------------------------------------------
/// Point component (type 1). Draws as a point: size 6 hot, 5 selected, 3 red otherwise.
class SCENECORE_API CGjPoint3D : public CGouJian3D {
 public:
  /// Position (0, 0, 0), value 0, normal 0, no triangles.
  CGjPoint3D();
  /// As above with m_pDataBase = owner; the viewport link stays null (the creator sets it).
  explicit CGjPoint3D(CKvCADDataBase* owner);
  ~CGjPoint3D() override;
  /// The base part, then the position only.
  CGjPoint3D& operator=(const CGjPoint3D& other);

  /// The box of the point itself.
  void CalExtent() override;
  /// The position.
  CDPoint GetCentroid() override;
  int QueryBasicType() override;
  int SaveData(FILE* fp) override;
  int LoadData(FILE* fp) override;
  /// With a temporary matrix T: the position becomes T applied to it, a world matrix is made (identity)
  /// when there is none, and the world matrix becomes T after it. T stays. \return 1.
  int ApplyTempMatrix() override;
  /// Render mode applies the temporary matrix when present; selection mode applies none.
  void DrawGL(UINT mode, double* offset, double* scale, int reserved, int highlight) override;

  double GetX() const { return m_Point.x; }
  double GetY() const { return m_Point.y; }
  double GetZ() const { return m_Point.z; }
  double GetV() const { return m_dValue; }
  void SetX(double v) { m_Point.x = v; scenecore::NoteGeometryChange(); }
  void SetY(double v) { m_Point.y = v; scenecore::NoteGeometryChange(); }
  void SetZ(double v) { m_Point.z = v; scenecore::NoteGeometryChange(); }
  void SetV(double v) { m_dValue = v; scenecore::NoteGeometryChange(); }

  CDPoint m_Point;                            ///< position
  double m_dValue;                            ///< value carried by the point
  double m_dNormal[3];                        ///< vertex normal (CKvCADDataBase::CalPointNormal)
  /// Triangles using the point (appended by each triangle); the storage comes from the component pool.
  CArray<CGjTri3D*, CGjTri3D*, scenecore::PooledAllocator<CGjTri3D*>> m_aryTri;
  int m_nIndex;                               ///< scratch number for exporters (0 until they set it)
};

// ---------------------------------------------------------------------------------------------------------
/// Line component (type 2) between two point components. Draws as a segment: width 5 hot, 3 selected,
/// 2 blue otherwise.
class SCENECORE_API CGjLine3D : public CGouJian3D {
 public:
  CGjLine3D();
  explicit CGjLine3D(CKvCADDataBase* owner);
  ~CGjLine3D() override;
  /// The base part, then every member of the line.
  CGjLine3D& operator=(const CGjLine3D& other);

  /// The box of the two ends.
  void CalExtent() override;
  /// Midpoint (single precision) and length of the two ends.
  void OnCalcParameters() override;
  /// The midpoint.
  CDPoint GetCentroid() override;
  int QueryBasicType() override;
  int SaveData(FILE* fp) override;
  int LoadData(FILE* fp) override;
  void DrawGL(UINT mode, double* offset, double* scale, int reserved, int highlight) override;

  CGjPoint3D* GetStartPt() const { return m_pStartPt; }
  CGjPoint3D* GetEndPt() const { return m_pEndPt; }

  CGjPoint3D* m_pStartPt;  ///< start point; null
  int m_nStartNO;          ///< number of the start point; -1
  int m_nStartID;          ///< id of the start point; -1
  CGjPoint3D* m_pEndPt;    ///< end point; null
  int m_nEndNO;            ///< -1
  int m_nEndID;            ///< -1
  float m_fMid[3];         ///< midpoint
  double m_dLength;        ///< length
};

// ---------------------------------------------------------------------------------------------------------
/// Triangle component (type 16) over three point components. Draws nothing itself: meshes and solids
/// draw their triangles.
class SCENECORE_API CGjTri3D : public CGouJian3D {
 public:
  CGjTri3D();
  explicit CGjTri3D(CKvCADDataBase* owner);
  ~CGjTri3D() override;
  /// The base part, then every member of the triangle.
  CGjTri3D& operator=(const CGjTri3D& other);

  /// The box of the three corners.
  void CalExtent() override;
  /// Plane (unit normal and constant, CKvSpaceMath::PlaneFromPoints), area by projection onto the
  /// dominant coordinate plane, centroid, and the triangle appended to each corner's triangle list (so it
  /// must run once per triangle: the database runs it when the triangle is first added). Corners that give
  /// no plane (every normal component at most 1e-5) give area 0. Does nothing while a corner is null.
  void OnCalcParameters() override;
  /// The centroid.
  CDPoint GetCentroid() override;
  int QueryBasicType() override;
  int SaveData(FILE* fp) override;
  int LoadData(FILE* fp) override;

  /// The plane, area and centroid of a triangle on the corners a, b, c, worked out as OnCalcParameters
  /// does for its corners. `d` is left as it was where the corners give no plane.
  static void Measure(const CDPoint& a, const CDPoint& b, const CDPoint& c, double normal[3], double& d,
                      double& area, float centroid[3]);

  /// Corner i, with i clamped to 0..2.
  CGjPoint3D* GetPt(int i) const { return m_pPt[i < 0 ? 0 : (i > 2 ? 2 : i)]; }
  /// The area: positive when the corners run counter-clockwise seen from the side the dominant normal
  /// component points to.
  double GetArea() const { return m_dArea; }
  /// Copies the unit normal.
  void GetNormal(double out[3]) const {
    out[0] = m_dNormal[0], out[1] = m_dNormal[1], out[2] = m_dNormal[2];
  }

  CGjPoint3D* m_pPt[3];  ///< corners in order; null
  int m_nPtNO[3];        ///< corner numbers; -1
  int m_nPtID[3];        ///< corner ids; -1
  float m_fCentroid[3];  ///< centroid
  double m_dNormal[3];   ///< unit normal of the plane through the corners
  double m_dPlaneD;      ///< plane constant: normal . X + d = 0
  double m_dArea;        ///< area
};

// ---------------------------------------------------------------------------------------------------------
/// Polygon component (type 17): a closed outline of point components. Draws its edges: width 3 hot, 2
/// selected, 1 blue otherwise; fewer than three corners draw nothing.
class SCENECORE_API CGjPolygon3D : public CGouJian3D {
 public:
  CGjPolygon3D();
  explicit CGjPolygon3D(CKvCADDataBase* owner);
  ~CGjPolygon3D() override;

  /// The box of all corners.
  void CalExtent() override;
  /// With three corners or more: the plane through corner 0, corner 1 and the last corner, the area by
  /// the triangle's dominant-axis rule over all corners, the centroid as the mean of the corners (summed
  /// in single precision). With fewer corners nothing is computed.
  void OnCalcParameters() override;
  CDPoint GetCentroid() override;
  int QueryBasicType() override;
  int SaveData(FILE* fp) override;
  int LoadData(FILE* fp) override;
  void DrawGL(UINT mode, double* offset, double* scale, int reserved, int highlight) override;

  CArray<CGjPoint3D*, CGjPoint3D*> m_aryPt;  ///< corners in order; the outline closes back to the first
  CArray<int, int> m_aryPtNO;                ///< corner numbers, parallel to m_aryPt
  CArray<int, int> m_aryPtID;                ///< corner ids, parallel to m_aryPt
  float m_fCentroid[3];                      ///< centroid
  double m_dNormal[3];                       ///< unit normal
  double m_dPlaneD;                          ///< plane constant
  double m_dArea;                            ///< area

 protected:
  /// The base part, then the three corner lists, centroid, normal, plane constant and area.
  CGjPolygon3D& operator=(const CGjPolygon3D& other);
  /// Corner i with i clamped to 0..count - 1. \pre the corner list is not empty.
  CGjPoint3D* GetPt(int i) const;
  double GetArea() const { return m_dArea; }
  void GetNormal(double out[3]) const {
    out[0] = m_dNormal[0], out[1] = m_dNormal[1], out[2] = m_dNormal[2];
  }
};

// ---------------------------------------------------------------------------------------------------------
/// Triangle-mesh component (type 48): a shaded surface made of triangle components, lit with the
/// material of its colour, textured, or coloured by height bands; hot or selected it also draws its
/// outline points as a closed loop (width 4 hot, 2 selected).
class SCENECORE_API CGjTriMesh : public CGouJian3D {
 public:
  /// Height bands of the height colouring: band k (0 at the bottom) takes AutoCAD colour (20 - k) * 10.
  static constexpr int kHeightBands = 19;

  CGjTriMesh();
  explicit CGjTriMesh(CKvCADDataBase* owner);
  /// Deletes the texture (DeleteTexture), then frees the lists.
  ~CGjTriMesh() override;
  /// The base part, then the triangle list with its id and number lists.
  CGjTriMesh& operator=(const CGjTriMesh& other);

  /// The union of the triangles' extents.
  void CalExtent() override;
  /// Centroid: the mean of the triangles' centroids; area: the sum of their areas. Without triangles
  /// both stay as they are.
  void OnCalcParameters() override;
  CDPoint GetCentroid() override;
  int QueryBasicType() override;
  int SaveData(FILE* fp) override;
  /// Reads the mesh record. The texture name read is not kept: a name belongs to the GL context it was
  /// made in, so a mesh read back starts with m_uTexture 0 and makes its texture again when drawn.
  int LoadData(FILE* fp) override;
  /// Render mode: temporary (when present) then world matrix; selection mode: the world matrix.
  void DrawGL(UINT mode, double* offset, double* scale, int reserved, int highlight) override;

  /// Makes the texture a kind shows (kinds derived from the mesh load theirs here). This kind makes
  /// none. \return 1 when the texture state is usable (drawing calls DeleteTexture on 0).
  virtual int CreateTexture();
  /// Deletes the GL texture m_uTexture when it is not 0 and sets it to 0. Needs the GL context current.
  virtual void DeleteTexture();

  double GetArea() const { return m_dArea; }

  CArray<CGjTri3D*, CGjTri3D*> m_aryTri;           ///< triangles of the mesh
  CArray<int, int> m_aryTriID;                     ///< their ids, parallel to m_aryTri
  CArray<int, int> m_aryTriNO;                     ///< their numbers, parallel to m_aryTri
  CArray<CGjPoint3D*, CGjPoint3D*> m_aryOutLine;   ///< outline points
  CArray<int, int> m_aryOutLineID;                 ///< their ids
  CArray<int, int> m_aryOutLineNO;                 ///< their numbers
  CString m_strTexture;                            ///< path of the texture image (GBK)
  unsigned int m_uTexture;                         ///< GL texture in use; 0 none
  int m_bHeightColor;                              ///< non-zero: colour vertices by height band, unlit
  CDPoint m_Centroid;                              ///< centroid
  double m_dArea;                                  ///< total area

 protected:
  /// The triangles the surface draws: how many, and the three corner points of triangle k (a triangle with
  /// a null corner is not drawn). The mesh's own are its triangle components; a kind that keeps its
  /// triangles otherwise gives them here.
  virtual size_t SurfaceTriangleCount() const;
  virtual void SurfaceCorners(size_t k, const CGjPoint3D* corner[3]) const;
};

// ---------------------------------------------------------------------------------------------------------
/// Closed triangle-solid component (type 64). Area and volume are set by whoever builds the solid. Draws
/// nothing itself.
class SCENECORE_API CGjTriSolid : public CGouJian3D {
 public:
  CGjTriSolid();
  explicit CGjTriSolid(CKvCADDataBase* owner);
  ~CGjTriSolid() override;
  /// The base part only.
  CGjTriSolid& operator=(const CGjTriSolid& other);

  /// The union of the triangles' extents.
  void CalExtent() override;
  CDPoint GetCentroid() override;
  int QueryBasicType() override;
  int SaveData(FILE* fp) override;
  int LoadData(FILE* fp) override;

  double GetArea() const { return m_dArea; }
  double GetVolumn() const { return m_dVolumn; }

  CArray<CGjTri3D*, CGjTri3D*> m_aryTri;  ///< triangles of the closed surface
  CArray<int, int> m_aryTriID;            ///< their ids
  CArray<int, int> m_aryTriNO;            ///< their numbers
  float m_fCentroid[3];                   ///< centroid
  double m_dArea;                         ///< surface area
  double m_dVolumn;                       ///< volume
};
