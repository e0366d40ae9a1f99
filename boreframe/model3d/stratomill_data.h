#pragma once
// CStratomillData: the container of one 3D geological model. It is the component database of scenecore
// (owning container with grouped undo, per-type tables, octree, extent, display offset and scales) that
// knows the geology kinds: it builds points, lines, triangles and geology objects from geometry and
// registers them under new ids, shares points between the components it builds, gives points the sample
// values of a project, switches display states, gathers the strata present in the model, and holds the
// current cutting plane, the current excavation and an imported building scene. It writes and reads the
// model text file (".gom").
//
// Registration of every new component: made bound to this model; given the frame link's active view port
// when there is one; filled; id := GetNextID(type), status 0, number := the id's sequence; AddGouJian. A
// component whose id the container refuses is deleted and the adder returns null.
//
// Point sharing: AddPoint reuses the registered point with the lowest id whose coordinates each differ
// from the new position by less than kDuplicateTolerance (strict). The points are kept in a hash grid
// (point_index.h) that follows every addition and deletion, undo and redo included; code that moves point
// components calls InvalidatePointIndex afterwards.
//
// Coordinates: the model works in model coordinates and never adds or subtracts the plan origin. Code that
// needs the view's display transform takes it from GetDisplayTransform.
//
// Model text file (".gom"): the header "StratomillData1.0"; the sections "##Node", "##Line", "##Tri",
// "##TriMesh", "##地层" (types 1, 2, 16, 48, 80), each a count line and the components' own records, last
// gathered first; then the settings marker "1", "%d,%lf,%lf" (value display switch, smallest and largest
// point value) and "%lf,%lf,%lf,%lf,%lf,%lf" (display offset, then axis scales).

#include <cstdio>
#include <memory>
#include <vector>

#include "boreframe/boreframe_export.h"
#include "boreframe/model3d/building_scene.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/gj_terrain3d.h"
#include "boreframe/model3d/point_index.h"
#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/cad_database.h"
#include "widgetry/geo_vector.h"

class CGjDiCeng3D;
class CGjFault3D;
class CGjTerrain3D;
class CKvRandomSource;
class CGjJiChu3D;
class CGjShuiWei;
class CGjZuanKong3D;
class CKvGeoZuanKong;
class CHoleAny;
class CKvGeoDiCeng;
class CKvGeoInfoBase;
class CKvMatrix44;
class CGeoPolygon;
struct tagGeoTri;
namespace OldType {
class CKvBox3D;
class CKvPlane3D;
}
namespace model3d {
struct SolidRuns;
}

class BOREFRAME_API CStratomillData : public CKvCADDataBase {
 public:
  /// Metres per axis, strict: a micrometre, so rounding joins a shared corner while layers 1e-5 thin keep two.
  static constexpr double kDuplicateTolerance = 1e-6;
  /// Header line of the model text file.
  static constexpr const char* kFileHeader = "StratomillData1.0";
  /// Line buffer of the model text file's own lines.
  static constexpr int kFileLineSize = 500;

  /// Empty model; value display off, value range (DBL_MIN, DBL_MAX) as (largest, smallest), no excavation.
  CStratomillData();
  /// ClearAnyHole, then the scene and the database.
  ~CStratomillData() override;

  // ---- Model text file (model_text_file.cpp) --------------------------------------------------------

  /// Writes the model text file. \return 0 for a null stream, else 1.
  virtual int SaveData(FILE* fp);
  /// Reads a model text file into this model (added to what it holds).
  /// \retval 1 the file was read to its end (records that failed were discarded)
  /// \retval 0 null stream; a first line without the header (message "模型数据文件格式不正确!"); a
  ///         section keyword line without its word or a missing, unreadable or negative count line (the
  ///         components read so far stay registered)
  /// A record fails (the component is discarded, reading goes on) when its own reader fails, when its id
  /// has another type byte than the section's or a zero sequence, or when the model holds that id already.
  /// Only a settings marker of 1 replaces the settings; the component records' GL texture names are not
  /// kept (the names belong to another GL context).
  virtual int LoadData(FILE* fp);

  // ---- Tables -----------------------------------------------------------------------------------------

  /// Refills the gathered array of the type with the type's table, in table order (ascending ids).
  void FormGjAry(unsigned char type);
  /// FormGjAry of the type, then DeleteGouJian of each gathered component, first to last.
  void ClearGj(unsigned char type);
  /// Deletes the excavation (its end points and solid with it) and sets m_pHoleAny to null.
  void ClearAnyHole();

  // ---- Points -----------------------------------------------------------------------------------------

  /// The registered point with the lowest id whose x, y and z each differ from the position by less than
  /// kDuplicateTolerance, or null.
  CGjPoint3D* FindDuplicatePoint(double x, double y, double z);
  /// The same at the point's position (a registered point finds itself or a point of lower id).
  CGjPoint3D* FindDuplicatePoint(CGjPoint3D* p);
  /// Forgets the point index; the next search rebuilds it from the point table. Call after moving points.
  void InvalidatePointIndex();
  /// Makes room in the point index for `points` points, for a caller about to add about that many.
  void ReservePoints(size_t points) { m_cPointIndex.Reserve(points); }

  // ---- Adders (adders.cpp): each returns the new registered component, null when its id was refused ---

  /// A new point at the position, without searching. With a project whose import settings ask for
  /// samples, the point's value is the project's CalQuYangValue there, and the value range widens to it.
  CGjPoint3D* AddPointDirect(const CDPoint& pt, CKvGeoInfoBase* geo);
  /// FindDuplicatePoint at the position (returned unchanged), else AddPointDirect.
  CGjPoint3D* AddPoint(const CDPoint& pt, CKvGeoInfoBase* geo);
  /// A line between two points made through AddPoint.
  CGjLine3D* AddLine(const CDPoint& a, const CDPoint& b, CKvGeoInfoBase* geo);
  /// A triangle on three corners made through AddPoint, in the order a, b, c; every corner gets status 2.
  CGjTri3D* AddTri(const CDPoint& a, const CDPoint& b, const CDPoint& c, CKvGeoInfoBase* geo);
  /// A triangle on three points the caller has registered in this model, in the order a, b, c; every
  /// corner gets status 2. AddTri is this on the corners AddPoint gives. \return null when a corner is
  /// null or the triangle's id was refused.
  CGjTri3D* AddTriOn(CGjPoint3D* a, CGjPoint3D* b, CGjPoint3D* c);
  /// A polygon on the points in order; their status is not changed.
  CGjPolygon3D* AddPoly(const std::vector<CGjPoint3D*>& pts);
  /// A mesh of the triangles, with the points as its outline, skipping a point equal to the one before it;
  /// those points get status 2.
  CGjTriMesh* AddTriMesh(const std::vector<CGjTri3D*>& tris, const std::vector<CGjPoint3D*>& pts);
  /// A stratum solid of the triangles, in the given order.
  CGjDiCeng3D* AddDiCeng3D(const std::vector<CGjTri3D*>& tris);
  /// A water-table surface of the triangles: two-sided, colour (0.5, 0.5, 1.0).
  CGjShuiWei* AddShuiWei(const std::vector<CGjTri3D*>& tris);
  /// A foundation body of the triangles.
  CGjJiChu3D* AddJiChu3D(const std::vector<CGjTri3D*>& tris);
  /// A borehole column of the borehole, coloured by the project's strata (zuankong3d.cpp); its columns
  /// are built when the model registers it.
  CGjZuanKong3D* AddZuanKong3D(CKvGeoZuanKong* zk, CKvGeoInfoBase* geo);
  /// The surface of the project's fault i from body triangles (each through AddTri with the project), its
  /// boundary rings found. Null for a null project or an index outside its fault list.
  CGjFault3D* AddFault3D(int i, const std::vector<tagGeoTri*>& tris, CKvGeoInfoBase* geo);
  /// The surface of the project's fault i from its fault points: for each pair of neighbouring points the
  /// strip between their tops and their down-dip bottom points (CKvGeoJLD::GetXYD), as the triangles
  /// (T(j), B(j), B(j+1)) and (T(j), B(j+1), T(j+1)). With `clip` non-zero the strips are clipped by the
  /// vertical planes through the edges of the project outline, keeping the inner side of every edge
  /// whatever the outline's orientation. A fault of fewer than two points gives a surface without
  /// triangles. Null for a null project or an index outside its fault list.
  CGjFault3D* AddFault3D(int i, CKvGeoInfoBase* geo, int clip);

  // ---- Terrain surface (gj_terrain3d.cpp) and the terrain clipping test (terrain_clip.cpp) ------------

  /// A terrain surface (type 84) of the triangles: it refers to each non-null one by pointer, id and number,
  /// in the given order (a triangle given twice twice), and their corners are its points in the order first
  /// met. The triangle components stay the model's, untouched, so that other objects made on them keep
  /// them. Null, and nothing registered, for a triangle that is not this model's or lacks a corner, or a
  /// refused id.
  CGjTerrain3D* AddTerrain(const std::vector<CGjTri3D*>& tris);
  /// A terrain surface (type 84) of a table: `points` (point components of this model) become its points
  /// and `corners` (three indexes into them per triangle) its triangles. Every point is hidden, as a
  /// triangle component hides its corners. Null, and nothing registered, for a null point, a corner count
  /// that is not a multiple of three or an index outside the points.
  CGjTerrain3D* AddTerrain(std::vector<CGjPoint3D*> points, TerrainCornerTable corners);
  /// The terrain clipping test: clips the first stratum solid (table order) of stratum index 0 by a ground
  /// block whose top undulates a little above it (ground_block.h). Corner points of the solid that lie at
  /// the collar elevation of any of the project's boreholes (CKvGeoZuanKong::kCollarTolerance) are lifted above the
  /// block while the solid is copied into a boolean solid, then put back; the block and the copy are
  /// intersected. Only when the boolean answers 1 with a result that has faces does a new stratum solid
  /// of the result take the old one's place: it gets the old one's stratum index and link, colour,
  /// two-sided and texture switches, and, when the project's terrain surface holds an image and a GL
  /// texture, that texture as its overlay spread over the block's box; the old solid is deleted and the
  /// model extent recomputed. Nothing happens for a null project or a model without such a solid. The
  /// random term of the block comes from `random`, or from the library's own generator (never reseeded)
  /// when it is null.
  void AddTerrain(CKvGeoInfoBase* geo, CKvRandomSource* random = nullptr);

  // ---- Display states and strata ------------------------------------------------------------------

  /// Sets the status of every component of the type.
  void SetGouJianState(int type, BYTE status);
  /// Stratum solids to status 4 when on, else 0.
  void ProcessAlfa(int on);
  /// Water-table surfaces to 0 when on, else 2.
  void ProcessShuiWeiShow(int on);
  /// Borehole columns to 0 when on, else 2.
  void ProcessZuanKongShow(int on);
  /// Every stratum solid whose index names a stratum of the project: status 2 when that stratum is off,
  /// else 4 when it is translucent, else 0. Solids naming no stratum keep their status.
  void ProcessVisible(CKvGeoInfoBase* geo);
  /// The stratum definitions of the stratum solids, one entry per definition, ordered by the solids'
  /// stratum index (equal indexes in the order met). `out` is emptied first.
  void FindDiCengAry(std::vector<CKvGeoDiCeng*>& out);
  /// FindOutLine of every stratum solid with the angle (degrees), with a progress window over the frame
  /// link ("搜索地层外轮廓...").
  void FindDiCengOutLine(double angleDeg);
  /// DeleteTexture of every stratum solid, so that the textures are made again at the next drawing.
  void DeleteTextureDC();
  void ProcessDiCengText();

  /// The display offset and axis scales of the frame link's active view port; offset 0 and scales 1 when
  /// the model has no frame link or the frame no view port.
  void GetDisplayTransform(double offset[3], double scale[3]) const;

  // ---- Cutting planes (cutting_planes.cpp), excavations (excavations.cpp), analyses (model_analyses.cpp) ---
  //
  // The cutting plane is the rectangle m_PlaneCorner (model coordinates, drawing order 0-1-2-3; its plane
  // runs through corners 0, 1 and 3), set up from the model extent. The drawings do nothing outside
  // GL_RENDER (the plane and the excavation are never picked); they apply the axis scales only, with the
  // caller's current colour, and restore every GL state they change.
  //
  // The excavation (m_pHoleAny) is a closed boolean solid whose faces face outwards, whatever its kind,
  // also after ApplyMatrixToHoleAny; every set-up first discards the previous excavation.

  /// Vertical plane y = middle of the extent, 30 % margins in x and z.
  void IniPlane_ShuQie();
  /// Horizontal plane at elevation z, 10 % margins in x and y.
  void IniPlane_PingQie(double z);
  /// The plane rising from the low front edge to the high back edge of the extent grown by 10 %.
  void IniAnyPlane_Qie();
  /// Outline and filled quad of the rectangle. The horizontal plane also writes its elevation ("%.2f") at
  /// corners 1 and 3 with G_cGLFont, red when it lies outside [zmin, zmax], blue otherwise.
  void Draw_ShuXiangPingMian(UINT mode);
  void Draw_ShuiPingPingMian(UINT mode);
  void Draw_AnyPlaneMian(UINT mode);

  /// Square shaft of side a: vertical through the extent's plan centre from bottom b to zmax + 3, corners
  /// at 180, 90, 0 and 270 degrees (radius a x 0.707105).
  void IniRectHole_Qie_SX(double a, double b);
  /// Circular shaft of radius a (18 corners) from bottom b to zmax + 3.
  void IniRoundHole_Qie_SX(double a, double b);
  /// Free hole of radius r (18 corners): vertical through the extent's centre, as long as the extent's
  /// diagonal.
  void IniHoleAny(double r);
  /// Tunnel of section kind (0 circle of radius a, 1 square of half side a, 2 slot of half width a over
  /// twice the model height) along the path. Sections stand upright. A bend's ring lies on the bisector
  /// of its two legs in plan and is widened there (by at most kTunnelMaxWiden), so each leg keeps its
  /// full section; on a straight run the rings are the first ring moved along. Fewer than two path points
  /// leave no excavation; an unknown kind leaves one with its path and no solid.
  void IniHoleHor(int kind, double a, const std::vector<OldType::CGeoVector>& path);
  /// Foundation pit: the prism over the plan polygon from bottom b to zmax + 3. The polygon is in world
  /// coordinates (model coordinates plus the view port's display offset); the offset is subtracted (0
  /// without frame link or view port). A polygon of fewer than three corners or no area leaves no
  /// excavation. The caller's polygon is not changed.
  void IniJiKeng(const CGeoPolygon& polygon, double b);
  /// Transforms the ring, the end points and the solid by the matrix. The solid is rebuilt from its moved
  /// faces, so their normals, its bound box and its vertex index follow. Nothing without a solid.
  void ApplyMatrixToHoleAny(const CKvMatrix44& m);
  void ApplyMatrixToHole(const CKvMatrix44& m);
  /// The mean of the solid's vertices; `out` unchanged without excavation, solid or vertex.
  void GetHoleAnyCenter(CGeoVertex& out);
  /// Does nothing.
  void GetHoleBC(CGeoVertex& out);
  /// Always 1.
  int IsHoleInBox(const OldType::CKvBox3D& box);
  /// The excavation's faces, lit with their stored normals, in the current colour.
  void Draw_HoleAny(UINT mode);
  void Draw_RectHole_SX(UINT mode);
  void Draw_RoundHole_SX(UINT mode);

  /// Fills the (empty) borehole with the layers a vertical line through (x, y), model coordinates, meets
  /// in the stratum solids: per solid its crossings sorted and paired from below (crossings of one solid
  /// closer than kCrossingMerge whose faces face the same way count once: a shared edge or vertex), a pair
  /// thicker than 1e-5 one layer; the collar is the highest pair top (DBL_MIN when none); layers top first.
  void GetVirtualZK(double x, double y, CKvGeoZuanKong* zk);
  /// Every stratum's volume := the sum of its solids' volumes in this model (solids naming no stratum of
  /// the project are left out), with a progress window.
  void CalModelVolumn(CKvGeoInfoBase* geo);
  /// Cut and fill of levelling the polygon (world coordinates, see IniJiKeng) to elevation h: triangulated
  /// by the project's interpolation density (which a large area raises and stores back), each triangle
  /// asked for the virtual borehole at its centroid. Cut is added to the strata's volumes; a triangle off
  /// the model adds nothing.
  /// \return the fill volume; 0 for an area below 0.001 (or no project); -1 after "剖分失败！" when the
  ///         polygon cannot be triangulated, or when the project's density or the one the area needs is
  ///         above CKvGeoInfoBase::kMaxChaZhiDensity (the density then unchanged)
  double CalTianWaFang(CKvGeoInfoBase* geo, const CGeoPolygon& polygon, double h);

  /// Plain ratio: widest ring at a bend (1 / cos of half the turn grows without bound), reached near 169 degrees.
  static constexpr double kTunnelMaxWiden = 10.0;
  /// Metres in elevation: CGeoVertex's point tolerance, so passages through a shared edge or vertex are one.
  static constexpr double kCrossingMerge = 1e-5;

  // ---- Section drawing (section_drawing.cpp), exports and the building import (model_export.cpp) -----
  //
  // Exports write world coordinates: model coordinates plus the view port's display offset (0 without a
  // frame link or view port). Colours are the AutoCAD colour index of each solid's stratum in the project
  // (colour 7 for a solid naming no stratum of it).

  /// The section drawing of the model cut by the plane: the cut faces of the strata hatched in their
  /// colours, foundation bodies in grey, fault traces in red with their names, the legend of the strata
  /// met, and a plan grid with the boreholes (horizontal plane) or distance and elevation scales. Built
  /// in memory, shown through Show_DXF and deleted. Nothing for a null plane.
  void OutCutPouMian(OldType::CKvPlane3D* plane, CKvGeoInfoBase* geo);

  /// One DXF file of 3D faces of every stratum solid's triangles. \return the writer's answer: 1 written,
  /// 0 when the file could not be created or written.
  int OutPutModelDXF(const CString& path, CKvGeoInfoBase* geo);
  /// One DXF file per stratum, "<folder>/<ZCBH>-<YCBH>-<CYCBH>.dxf", holding the faces of all its solids
  /// (solids naming no stratum are left out). Tells "输出成功！" when every file was written, else
  /// "未成功输出全部地层模型！" (also when there was nothing to write) followed by a line for each file that
  /// could not be written ("保存文件失败：<path>（<reason>）"); each file is written whole or not at all.
  /// \return 1 all written, else 0
  int OutPutDCModelDXF(const CString& folder, CKvGeoInfoBase* geo);
  /// The 3DS file of one mesh per stratum solid (bodies from Form3DSBodies). \return the writer's answer:
  /// 0 when a body is refused (a solid beyond 65,535 points or faces) or the file cannot be written.
  int OutPutModel3DS(const CString& path, CKvGeoInfoBase* geo);
  /// The 3DS writer's byte block (export_3ds.h) of every stratum solid, in table order. While the model's
  /// points fit one 3DS mesh every block lists all of them, numbered in point-table order; beyond that
  /// each block lists only the points its solid uses, renumbered in that order. Triangles with a missing
  /// corner are left out. Each point's m_nIndex is left at its model-wide number.
  void Form3DSBodies(std::vector<std::vector<unsigned char>>& bodies);
  /// Points one 3DS mesh can hold.
  static constexpr int kMax3DSPoints = 65535;
  /// Asks the building's scale and offsets in the table "实体比例和偏移" and loads the 3DS file into the
  /// scene placed by them, then moves it by the display offset (x, y) when the model has a frame link.
  /// \return 1 loaded; 0 cancelled (the scene unchanged) or the file could not be read
  int Ini3DSObj(const char* path);
  /// Draws the building scene with the model's axis scales.
  void Draw_3DSObj(UINT mode);

  /// The drawing pass. While the model draws its solids together (SetSolidsDrawnTogether), its render
  /// pass draws the stratum solids of the plain look in runs (solid_runs.h): every pixel as the solids
  /// drawn one by one give it, in far fewer GL calls. A model with borehole columns draws them in runs of
  /// their own in its render pass, together or not (column_runs.h). Otherwise, and for selection (each
  /// solid keeps its pick name), the base's pass.
  void DrawGL(UINT mode) override;
  /// Whether the render pass draws the plain stratum solids together: for a model of very many small
  /// solids (the linking-section panels). Off for a new model.
  void SetSolidsDrawnTogether(bool together) { m_bSolidsTogether = together; }
  bool SolidsDrawnTogether() const { return m_bSolidsTogether; }
  /// The runs of the last render pass and what they were made from; null before the first one.
  const model3d::SolidRuns* DrawnRuns() const { return m_pRuns.get(); }

  int m_bShowValue;                   ///< value (water-content) display switch (0)
  double m_dValueMax;                 ///< largest point value given (DBL_MIN)
  double m_dValueMin;                 ///< smallest point value given (DBL_MAX)
  OldType::CGeoVector m_PlaneCorner[4];  ///< corners of the current cutting plane, in drawing order
  CHoleAny* m_pHoleAny;               ///< the current excavation, owned; null
  CLoad3DSToSBObj m_3DSScene;         ///< the imported building scene

 protected:
  /// The base's filing, then the point index follows the new point.
  void OnAddGouJian(CGouJian3D* pGouJian) override;
  /// The base's removal, then the point index forgets the point.
  void OnDelGouJian(CGouJian3D* pGouJian) override;
  /// Every component is gone: the point index is forgotten too.
  void OnInitMe() override { InvalidatePointIndex(); }

 private:
  /// Registration steps 2, 4 and 5 for a filled component of the type, which is the model's once the
  /// container holds it. \return false when the container refused it (it is then deleted, as it is when
  /// memory runs short before the container holds it).
  bool Register(std::unique_ptr<CGouJian3D> gj, BYTE type);
  /// Register for an adder: \return the component registered, or nullptr.
  template <class T>
  T* Registered(std::unique_ptr<T> gj, BYTE type) {
    T* made = gj.get();
    return Register(std::move(gj), type) ? made : nullptr;
  }
  /// A component of the table's type read from the stream, registered; discarded when it fails.
  void LoadRecord(FILE* fp, BYTE type);

  CPointIndex m_cPointIndex;
  bool m_bPointIndexValid;  ///< false: rebuild the index before the next search
  bool m_bSolidsTogether = false;  ///< see SetSolidsDrawnTogether
  std::unique_ptr<model3d::SolidRuns> m_pRuns;  ///< the render pass's runs; made on first use
};
