#pragma once
// CKvGeoInfoBase: one survey project in memory: where it came from, its strata, boreholes, samples, faults,
// terrain points and foundations, the site outline, the layer-code maps, the import settings, the linking
// rule, the linking records and the modelling settings. It owns everything it lists and hands out plain
// pointers, valid until the list is cleared. Each program keeps exactly one for its whole run; the main
// program derives its project object from it.
//
// Coordinates: model coordinates are survey coordinates minus the plan origin (m_dX0, m_dY0), which
// belongs to this object and is stored in its project line.

#include <cstdio>
#include <functional>
#include <vector>

#include "boreframe/boreframe_export.h"
#include "boreframe/building/link_records.h"
#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_fault.h"
#include "boreframe/data/geo_sample.h"
#include "boreframe/data/geo_settings.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/data/layer_code_map.h"
#include "partbench/stepped_foundation.h"
#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "scenecore/components/dpoint.h"
#include "widgetry/geo_polygon.h"

class CADODatabase;
class CBase_SGT;
class CGjDiCeng3D;
class CWnd;
struct tagGeoOutLineZK;
class CKVSBObject3D;
class CStratomillData;
namespace building_detail {
class SeamSet;
}
struct tagGeoPouMianUnit;
namespace DataType {
struct _sZK;
struct _sLinkRegionPrism;
}  // namespace DataType
class CGjTerrain3D;
class CGjTriMesh;
namespace Stagework {
class CTriGenerator;
}
namespace OldType {
class CKvBox3D;
class CGeoVector;
}

class BOREFRAME_API CKvGeoInfoBase {
 public:
  /// A borehole within this plan distance of a point stands at that point.
  static constexpr double kSameBoreholeDistance = 0.001;
  /// The largest interpolation density (m_nChaZhiDensity) a model is built with. The interpolated surfaces
  /// get about `density` triangles each, and a build's time and memory grow with the density and the number
  /// of contacts between strata: the example site (42 boreholes, 9 strata) takes about 9 s and 0.55 GB at
  /// 10,000, 20 s and 1.1 GB at 20,000 and 90 s and 4.3 GB at 50,000, and runs for minutes past 4 GB above
  /// 88,000, where the surfaces' 0.5 m edge floor holds (it makes every larger density the same); generated
  /// sites of a hundred boreholes with four or five strata take 2 to 4 s and 0.2 to 0.35 GB at 10,000. The
  /// options dialog takes no larger density, levelling raises the density no further, and Form3DModel
  /// refuses a larger one (read from a model file, which holds any whole number up to 1e9) before it starts.
  static constexpr int kMaxChaZhiDensity = 10000;
  /// Form3DModel's refusal of a density above kMaxChaZhiDensity: "%d" the density, then the bound.
  static const char* const kChaZhiDensityTooLarge;

  CKvGeoInfoBase();
  /// ClearDiCeng, ClearZuanKong, ClearQuYang, ClearFault, ClearTerrain, ClearZKTri, ClearJiChu, in this
  /// order.
  virtual ~CKvGeoInfoBase();
  CKvGeoInfoBase(const CKvGeoInfoBase&) = delete;
  CKvGeoInfoBase& operator=(const CKvGeoInfoBase&) = delete;

  /// The project records, in this order: project line "%s,%ld,%s,%lf,%lf,%lf\n" (source text without any
  /// password, project number, project name, origin x, y, z); strata (count line and stratum records);
  /// "%d,%d\n" (spare number, count) and the borehole records; samples; outline (count line and
  /// "%lf,%lf,%lf\n" per vertex); faults; settings line "%lf,%d,%d,%d\n" (outline distance, interpolation
  /// method, linking method, linked); the linking rule; the linking edges ("%d\n" count, per edge
  /// "%d,%d,%d\n" and one "%d\n" per triangle index); the linking triangles ("%d\n" count, per triangle
  /// "%d,%d,%d,%d\n" and one "%d,%d\n" per (stratum, prism) pair). Texts are escaped (record_text.h).
  /// \return 0 on a null stream, else 1.
  virtual int Save_Data(FILE* fp);
  /// Empties the boreholes, samples, strata, faults, linking records, terrain points and foundations,
  /// forgets the current linking triangle, then reads the records written by Save_Data (every stratum in
  /// full, as of the current version). The outline is emptied before its vertices are added; the layer-code
  /// maps are left as they were. \return 0 on a null stream, else 1.
  virtual int Load_Data(FILE* fp);

  /// Delete every stratum, borehole, sample, fault or foundation through its virtual destructor and empty
  /// the list.
  void ClearDiCeng();
  void ClearZuanKong();
  void ClearQuYang();
  void ClearFault();
  void ClearJiChu();
  /// Free every terrain point and empty the list.
  void ClearTerrain();
  /// Delete every linking triangle, then every linking edge, and empty both lists. The current linking
  /// triangle pointer is left as it is: callers that clear the records set it to none.
  void ClearZKTri();

  /// The stratum at list position `index`; null when the index is negative or past the end.
  CKvGeoDiCeng* GetDiCeng(int index) const;
  /// Index of the first main stratum (ZCBH = zcbh, YCBH <= 0) of the strata; -1 when none.
  int GetMainLayer(int zcbh) const;
  /// Slot 3 of the sample nearest to (x, y, z) in space, the first in list order among equally near ones;
  /// 0.0 when there are no samples.
  double CalQuYangValue(double x, double y, double z) const;
  /// With `restore` non-zero every stratum gets its saved numbers back. With 0 every stratum saves its
  /// numbers, then each stratum in list order that is not a main layer and whose main number has no main
  /// stratum becomes a main layer of its own (YCBH and CYCBH 0), and every other stratum whose ZCBH is at
  /// or above its ZCBH moves down one main number.
  void DiCengBianHao(int restore);

  /// One parameter (code `code`) of the stratum numbered (zcbh, ycbh, cycbh) in the survey database's
  /// x_SheJi (survey_import.h GetDiCengZhiBiao); the container's own data take no part.
  /// \return the value, or -0.1 when the survey has none (or not as a number)
  static double GetDiCengZhiBiao(CADODatabase& connection, long project, int zcbh, int ycbh, int cycbh, int code);

  /// Index of the first borehole in list order whose plan distance to (x, y) is less than
  /// kSameBoreholeDistance; -1 when none.
  int FindZuanKongAt(double x, double y) const;
  /// Index of the borehole nearest to (x, y) in plan, the first in list order among equally near ones;
  /// -1 when there are no boreholes.
  int GetNearestZuanKong(double x, double y) const;

  // ---- 3D model (boreframe/model3d): stratum conversions and booleans, fault surfaces -------------------

  /// A := A minus B through the solid boolean. A is replaced (its old triangles deleted, the new ones of
  /// kind 0) only when the boolean answers 1 and its result has faces; B is never changed.
  /// \retval 1 A replaced  \retval 0 the result is empty (A unchanged)  \retval -1 the boolean failed
  int ZhuSubYa(std::vector<tagGeoTri*>& a, const std::vector<tagGeoTri*>& b);
  /// A := A united with B; results as ZhuSubYa.
  int ZhuPlusZhu(std::vector<tagGeoTri*>& a, const std::vector<tagGeoTri*>& b);
  /// Adds every non-null triangle to the empty solid as a face (corners in order) after setting its
  /// octree bound to the triangles' box; an accepted face's vertices take the corner values.
  void TriAryToKVSBObject3D(const std::vector<tagGeoTri*>& tris, CKVSBObject3D& solid);
  /// Deletes the list's triangles, then appends one triangle per face of the solid (corners, values, kind 0).
  void KVSBObject3DToTriAry(const CKVSBObject3D& solid, std::vector<tagGeoTri*>& tris);
  /// Adds every member triangle of the stratum solid to the empty solid, octree bound = the solid's extent.
  void GeoDiCengToKVSBObject3D(CGjDiCeng3D& dc, CKVSBObject3D& solid);
  /// The faces as new triangles of the model (corners rounded to single precision, AddTri with this
  /// project), gathered into one new stratum solid, or with `jichu` non-zero into a foundation body.
  /// \return the new solid (the foundation body's stratum-solid part), null without a model
  CGjDiCeng3D* KVSBObject3DToGeoDiCeng(const CKVSBObject3D& solid, CStratomillData* model, int jichu);
  /// The box as twelve outward faces added to the empty solid (octree bound = the box).
  void Box3DToKVSBObject3D(const OldType::CKvBox3D& box, CKVSBObject3D& solid);
  /// Rebuilds the model's fault surfaces: removes every fault surface (type 82), then adds the surface of
  /// every fault of this project from its fault points, unclipped. Nothing for a null model.
  void FormFaultData(CStratomillData* model);

  // ---- 3D model (boreframe/model3d): boreholes at any point, cutting surfaces and solids by a plane -------

  /// A new borehole at (x, y), model coordinates, owned by the caller. Inside the site outline: a copy of
  /// the borehole standing there (FindZuanKongAt) with its main and sub layer lists rebuilt, else the
  /// model's virtual borehole there (GetVirtualZK); without a model, and outside the outline, a copy of
  /// the nearest borehole (GetNearestZuanKong) with empty derived lists. Null when the project has no
  /// boreholes and no model answers.
  CKvGeoZuanKong* GetZuanKong(CStratomillData* model, double x, double y);
  /// Splits the surface's triangles by the plane (normal n through p; the ring cut, nothing capped):
  /// the pieces on the side n points to are appended to `first`, the others to `second`, as new body
  /// triangles (values 0, kind 0) owned by the caller. Nothing for a null surface.
  void CutQuMianByPlane(CGjTriMesh* surface, OldType::CGeoVector& n, CGeoVertex& p, std::vector<tagGeoTri*>& first,
                        std::vector<tagGeoTri*>& second);
  /// Adds to `solid` the part of the stratum solid's bound box grown by 10 on every side that lies on the
  /// side n points away from (the side CutQuMianByPlane puts in `second`): the box cut and capped by the
  /// plane, its side faces broken at the cap's points so that it closes edge by edge. Adds nothing when
  /// the cut leaves a ring uncapped, and the whole box or nothing when the plane misses it.
  void FormBox(CGjDiCeng3D* dc, CKVSBObject3D* solid, OldType::CGeoVector& n, CGeoVertex& p);

  // ---- Liquefaction zoning map (model3d/liquefaction_map.cpp) -------------------------------------------

  /// Draws the liquefaction grades of the boreholes' indexes into the builder as filled solids (colours
  /// 130, 140, 150, 160 for "不液化", "轻微液化", "中等液化", "严重液化"), every plan coordinate moved by
  /// (dx, dy), then the legend right of the boreholes. Way 0: the boreholes with an index are triangulated
  /// and each triangle split into a cell about each corner in that borehole's grade. Any other way: the site
  /// outline is meshed with about `density` triangles (1 for 0 or below), the index interpolated at the
  /// nodes by the multiquadric (inverse-distance weighting where it cannot solve its system) and every
  /// triangle cut along the grade limits. A clockwise outline is reversed first and stays so. A failed
  /// mesh tells "剖分失败！" and draws nothing. Nothing without a builder.
  void DrawYeHuaTu(CBase_SGT* sgt, double dx, double dy, int way, int density);

  double m_dX0;              ///< plan origin x of the model (0)
  double m_dY0;              ///< plan origin y (0)
  double m_dZ0;              ///< origin z (0)
  double m_dScale;           ///< plan drawing units per metre of the second program's plan; not stored (1.0)
  int m_bSqlServer;          ///< 1 when the project comes from the survey server database (0)
  CString m_strSource;       ///< survey database path or server connection text ("")
  int m_nGCSY;               ///< the survey project's number; -1 none chosen
  CString m_strGCMC;         ///< the survey project's name ("")
  int m_nZKCount;            ///< spare number stored before the borehole count: the number of surveyed
                             ///< boreholes, set by the main program (0)
  int m_nSchema;             ///< survey schema 0, 1 or 2 that the import reads (0)
  CDCMap m_cDCMap;           ///< layer-code maps
  CString m_strAppPath;      ///< the program's own folder, ending in '/' ("")
  std::vector<CKvGeoDiCeng*> m_vecDiCeng;         ///< strata, owned; position = stratum index
  std::vector<CKvGeoDiCengQuYang*> m_vecQuYang;   ///< samples, owned
  std::vector<CKvGeoZuanKong*> m_vecZuanKong;     ///< boreholes, owned; position = borehole index
  std::vector<CKvGeoFault*> m_vecFault;           ///< faults, owned
  std::vector<CDPoint*> m_vecTerrain;             ///< terrain points, owned
  std::vector<CKv3DJiChu*> m_vecJiChu;            ///< stepped foundations of the main program, owned
  CGeoPolygon m_cOutline;    ///< site outline in plan
  int m_nChaZhiDensity;      ///< density of the interpolated stratum surfaces (100)
  double m_dOutlineDist;     ///< outline distance (facet angle) passed to the stratum-outline search (5.0)
  int m_nChaZhiMethod;       ///< surface interpolation: 0 spline, 1 radial basis, 2 inverse distance (0)
  CGjTerrain3D* m_pTerrain;  ///< the 3D model's terrain surface, set by the main program; not owned (none)
  CImportSetup m_cImportSetup;               ///< import settings
  CKvGeoAutoLianCengRule m_cLianCengRule;    ///< automatic linking rule
  int m_nLinkMethod;         ///< 0 prisms through the strata-linking library; else two-borehole sections (0)
  int m_bLinked;             ///< 1 once strata linking has run (0)
  BYTE m_bSubLayerBody;      ///< model building unites sub-layer prisms and cuts them out while non-zero (1)
  std::vector<tagGeoEdgeZK*> m_vecEdgeZK;  ///< linking edges, owned
  std::vector<tagGeoTriZK*> m_vecTriZK;    ///< linking triangles, owned
  tagGeoTriZK* m_pCurTriZK;  ///< the linking triangle whose prisms linking records; points into m_vecTriZK

 protected:
  // ---- Model building: stratum bodies from prisms (building/prism_union.cpp) ----------------------------
  //
  // Body triangles take their orientation from the prisms' corner order: with the corners counter-clockwise
  // in plan every face points out of the body. Triangle kinds (tagGeoTri::nMark): 0 top, 1 bottom, 2 side.

  /// Turns the stratum's main prisms into triangles appended to its main body (m_vecDCBody; the list is not
  /// cleared). Method 0: the prisms are first split along their sides wherever a prism of any stratum
  /// begins or ends on that line (so neighbouring strata meet at shared corners), then each prism's top
  /// and bottom, and the walls that remain where the prisms' sides
  /// meet on one plan segment (covered from one side only: equal sides of neighbours leave nothing, a
  /// layer whole on one side and split by a lens on the other leaves the wall of the gap); any other
  /// method: per group of prisms connected through shared sides, interpolated top and bottom surfaces
  /// closed by walls (GenerateQuMianFromPrisms with this density and kind 0); where groups meet, their
  /// surfaces run straight along the shared segment and the walls there are resolved as for method 0.
  /// Either way the body is made conforming: every edge ends at the points of the faces that use it.
  /// Null prisms are skipped. \return 1
  int UnionPrisms(CKvGeoDiCeng* stratum, int method, int density);
  /// The same for the sub prisms into the sub body (kind 1) ...
  int UnionSubPrisms(CKvGeoDiCeng* stratum, int method, int density);
  /// ... and for the in-sub prisms into the in-sub body (kind 2).
  int UnionInSubPrisms(CKvGeoDiCeng* stratum, int method, int density);
  /// Moves remain[index] and every remaining prism connected to it through shared sides (both tops and both
  /// bottoms of a side equal within 0.001, in either direction) into `group`, in discovery order: each
  /// prism takes the first remaining prism that shares a side with it, everything connected to that one,
  /// then again the first remaining prism sharing a side with it, until none is left.
  void FindRelatePrismOne(int index, std::vector<CKvGeoPrism*>& remain, std::vector<CKvGeoPrism*>& group);

  // ---- Model building: interpolated stratum surfaces (building/stratum_surface.cpp) ----------------------

  /// Builds the body of one prism group over its plan outline: the outline (chained from the group's outer
  /// top edges, starts[i] -> ends[i]; the edges used are removed from both arrays) is meshed with outline
  /// edges about L = floor(sqrt(2 A / density)) long (at least 0.5; up to seven attempts with L, L + 1, ...),
  /// the top and bottom heights at the mesh points (the group's inner corners among them) are interpolated
  /// from the prism corners with the project's method (inverse distance where that method cannot solve its
  /// system or is unknown), a bottom above the top meets the top, and walls close the body along the
  /// outline. A group whose area limit L * L / 2 exceeds the mesher's 10000 is meshed in plan coordinates
  /// divided by a power of two. Outer edges covered in part by another outer edge of the group are cut
  /// there, and pieces running both ways dropped, before the outline is chained. Further closed edge
  /// loops of the group (a ring-shaped group) become holes of the mesh, walled like the outline; the loop of
  /// largest area is the outline. A group that touches itself at a corner, or whose corners at one place
  /// differ in height, has its boundary traced in plan and split into simple loops instead: one surface per
  /// counter-clockwise loop, with the clockwise loops inside it as holes. Appends to the main body for kind
  /// 0, the sub body for 1, else the in-sub body. Messages: "插值密度不能为0!" for a density of 0 or below
  /// (nothing added), "剖分失败!" when all seven attempts at a surface failed, after which the group's
  /// straight prisms stand in for its surfaces, so no part of the stratum is lost; a degenerate outline (two
  /// points or fewer, area below 0.001) gives nothing, silently.
  virtual void GenerateQuMianFromPrisms(CKvGeoDiCeng* stratum, std::vector<CKvGeoPrism*>& group,
                                        CArray<CDPoint>& starts, CArray<CDPoint>& ends, int density, int kind);
  /// Chains the directed edge `index` (starts[index] -> ends[index]) and every edge connected to it into
  /// `outline`, growing it at the front from the edge's start and at the back from its end, and removes the
  /// edges used. Called with the outline holding the first edge's two points, it leaves the closed loop
  /// through that edge with its first point repeated at the end. Points are equal within 0.001.
  void FindRelatePrismOutLine(int index, CArray<CDPoint>& starts, CArray<CDPoint>& ends, CArray<CDPoint>& outline);
  /// Runs the triangulation front end for GenerateQuMianFromPrisms. \return Generator's result
  virtual int RunSurfaceMesher(Stagework::CTriGenerator& generator);

  // ---- Model building: automatic strata linking (building/auto_linking.cpp, building/linking_outline.cpp) --
 public:
  /// Links the strata over the Delaunay triangulation of the linking boreholes' plan positions. A linking
  /// borehole at the plan position of an earlier one takes no part. With a window, and `review` non-zero,
  /// the user is asked whether to review the triangles (CDlgProcessPmTri), and a progress window runs over
  /// the window; with a null window nothing is asked or shown but the failure messages. After the checks
  /// every prism, body triangle, linking triangle and edge is discarded, then each kept triangle (its
  /// boreholes in the reverse of the triangulator's clockwise order) becomes a linking triangle with its
  /// edges, its prisms (ZKLianCengPrism for linking method 0, else ZKLianCeng_2To3) and its pairs. The
  /// layer numbers are renumbered for the run and restored after it. The first boundary ring of the linking
  /// triangles becomes the outline (collar elevations as z) and the project is marked linked.
  /// \return 1 linked; 0 on a failure: collinear or too few boreholes, no triangle, every triangle rejected
  ///         (the project untouched), or no boundary ring (records rebuilt, outline and flag kept)
  ///
  /// The old linking is kept aside while the new one is made and goes only when the run is over: a run
  /// stopped by an exception (memory running short) puts it back, prisms, bodies, records, outline, layer
  /// numbers, the boreholes' layer lists and the linked flag as they were. `withNewLinking`, when given,
  /// runs once the new records stand (a run that links, or one that ends without a boundary ring): an
  /// exception it lets out puts the old linking back too, so a caller's next step (a model made from the
  /// new linking, shown) belongs to the same whole.
  int FormPrismLianCeng(CWnd* parent, int review, const std::function<void()>& withNewLinking = {});
  /// Appends the boundary rings of the triangles to `rings` as new records owned by the caller, in the
  /// order they are completed: each starts from the first boundary side left, taken in triangle order and
  /// side order (b0, b1), (b1, b2), (b2, b0). Nothing for an empty list.
  virtual void FormOutLine(const std::vector<tagGeoTriZK*>& tris, std::vector<tagGeoOutLineZK*>& rings) const;
  /// Rebuilds the borehole's main-layer and sub-layer lists from the project's strata (nothing for null).
  void ProcessZKZhuAndYa(CKvGeoZuanKong* zk);

  // ---- Model building: linking one borehole triangle (building/prism_from_regions.cpp) ------------------
  //
  // Layer codes are the text "%d-%d-%d" of a stratum's main, sub and sub-sub numbers; they are the only link
  // between the strata-linking library's records and the strata of this project.
 public:
  /// Links boreholes a, b, c (positions in the borehole list, the triangle's order) through the strata-linking
  /// library and turns every region of the returned tree that names a stratum into prisms: main prisms in
  /// that stratum, sub prisms (the regions directly inside one of its pieces) and in-sub prisms (its own
  /// pieces inside those). Every main prism's (stratum, position) pair goes to the current linking triangle
  /// when one is set. Nothing is made when an index names no borehole. The library keeps the boreholes in
  /// library-wide objects: one call at a time, never from two threads. \return 1
  int ZKLianCengPrism(int a, int b, int c);
  /// Fills `record` from the borehole: name, collar, x, y, then one layer per layer record in order (code of
  /// its stratum, top, bottom, thickness top - bottom, attitude); layers are appended. A layer record that
  /// names no stratum of the project is left out. \return 0 for a null borehole (record untouched), else 1
  int TranZkType(const CKvGeoZuanKong* zk, DataType::_sZK& record) const;
  /// The first stratum whose three numbers are those of the code, which must be exactly three signed
  /// decimal integers joined by '-' ("1--1-0" is 1, -1, 0), blanks allowed around each number; any other
  /// text names no stratum. \return the stratum index, or -1
  int GetDCIndex(const CString& code) const;
  /// The first stratum with exactly these numbers. \return its index, or -1
  int GetDCIndex(int zcbh, int ycbh, int cycbh) const;
  /// Walks the layers of two boreholes from the top down and decides at each step whether the two current
  /// layers join or one of them thins out between the boreholes. With a model every step's section
  /// triangles become a two-sided stratum solid of the model (no units are made); otherwise, with a list,
  /// section units are appended to it (the caller owns and deletes them). A null borehole or one without
  /// layer records gives nothing.
  void ZKLianCeng(CKvGeoZuanKong* first, CKvGeoZuanKong* second, CStratomillData* model,
                  std::vector<tagGeoPouMianUnit*>* units);

 protected:
  /// Main prisms of the region when its code names a stratum (kind 1, a four-cornered lens, gives two from
  /// corners 0-1-2 and 0-2-3, every other kind one from 0-1-2, in the node's corner order), with their pairs
  /// and ground flags, then its sub prisms; then the same for every child in order.
  void CreatePrismByReg(int a, int b, int c, const DataType::_sLinkRegionPrism& region);
  /// Sub prisms of the region's stratum: the prisms of every child that names a stratum (carrying the
  /// child's stratum index), then the in-sub prisms below every child.
  void CreateSubPrismByReg(int a, int b, int c, const DataType::_sLinkRegionPrism& region);
  /// In-sub prisms of `stratum`: the prisms of every child of `child` whose code is `code` exactly.
  void CreateInSubPrismByReg(CKvGeoDiCeng* stratum, CString code, int a, int b, int c,
                             const DataType::_sLinkRegionPrism& child);

  // ---- Model building: two-borehole sections (building/section_linking.cpp) ------------------------------

  /// Links the triangle a, b, c by its three sections: units of (a, b), (b, c) and (c, a), matched in the
  /// three rotations of the lists, each match becoming prisms of the layer's stratum; every unit is deleted
  /// at the end.
  void ZKLianCeng_2To3(int a, int b, int c);
  /// For every unit U of l1 in order: its partner in l2 (first number = U's second number) and in l3 (second
  /// number = U's first number), both with U's two stratum indices; the match becomes prisms, and U and its
  /// partners are deleted and removed when a partner was found.
  void Unite_PouMianUnit_All(std::vector<tagGeoPouMianUnit*>& l1, std::vector<tagGeoPouMianUnit*>& l2,
                             std::vector<tagGeoPouMianUnit*>& l3, int a, int b, int c);
  /// The prisms of one unit and its partners (either may be null) in U's stratum, with their pairs; nothing
  /// when U names no stratum or has no partner.
  void Unite_PouMianUnit(const tagGeoPouMianUnit* u, const tagGeoPouMianUnit* u2, const tagGeoPouMianUnit* u3,
                         int a, int b, int c);
  /// Exchanges the two numbers, sides and values of the unit; the stratum indices stay.
  void Swap_PouMianUnit(tagGeoPouMianUnit* unit) const;

  // ---- Model building: main-layer and sub-layer linking walks (building/layer_walks.cpp) -----------------
  //
  // A third way of linking one borehole triangle a, b, c (positions in the borehole list): the main-layer
  // lists and then the sub-layer lists of the three boreholes are walked from the top down. Every step
  // consumes the current layer of one, two or all three boreholes, and becomes a prism in the main prism
  // list of the consumed stratum (AddPrism with a, b, c), its (stratum, position) pair going to the current
  // linking triangle. A sub layer that one or two of the boreholes lack closes at pinch-out corners placed
  // by the linking rule m_cLianCengRule. Prisms are only appended: the caller clears the lists first, sets
  // the current linking triangle and keeps the boreholes' main-layer and sub-layer lists current
  // (ProcessZKZhuAndYa), as automatic linking does.
 public:
  /// The first layer record of the borehole (all its layers, top first) whose stratum is a main stratum of
  /// main number `zcbh`. \return the record, or null (also for a null borehole)
  CKvGeoZuanKongDC* GetZKMainLayer(CKvGeoZuanKong* zk, int zcbh) const;
  /// \return the number of layer records of the borehole whose stratum is a sub stratum of main number
  ///         `zcbh` (0 for a null borehole)
  int GetYaInZhuZK(CKvGeoZuanKong* zk, int zcbh) const;
  /// \return the index of the first borehole whose name equals `name` exactly (letter case counts), or -1
  int GetZuanKanFromBH(CString name) const;

 protected:
  /// The main-layer walk on (a, b, c) when `withMain` is non-zero, then always the sub-layer walk.
  /// \return 1; 0, with nothing changed, when there is no current linking triangle, an index names no
  ///         borehole or a borehole of the three has no layer records
  int ZKLianCengNew(int a, int b, int c, int withMain);
  /// The main-layer walk: a prism per step, from the collars down, in the consumed main stratum; a step
  /// whose consumed main records all carry the sub-layer flag stores none. \return as ZKLianCengNew
  int ZKLianCengZhu(int a, int b, int c);
  /// The sub-layer walk: per step a prism whose corners at the boreholes without the consumed sub layer
  /// close at the surrounding levels, or the pinch-out prisms (FormPrismYaOneJM, FormPrismYaTwoJM) where
  /// such a borehole holds the enclosing main layer. \return as ZKLianCengNew
  int ZKLianCengYa(int a, int b, int c);
  /// May the layers of boreholes a and b, with these attitudes and current levels, be linked? Refused when
  /// both attitudes are valid and differ, or, while the rule's terrain condition is on, when the slope
  /// between the two levels (level difference in single precision over the plan distance) is steeper than
  /// the rule's maximum dip in degrees. Two boreholes at one plan position are refused at any level
  /// difference and allowed at none. \return 1 allowed, 0 refused (also when an index names no borehole)
  int EnableLianCeng(int a, const CKvGeoAttitude& attitudeA, double levelA, int b, const CKvGeoAttitude& attitudeB,
                     double levelB);
  /// The step decision for boreholes a and b when the third one's list is exhausted: an ended one is not
  /// consumed; otherwise the same strata are linked (both consumed, or only the one at the higher level
  /// when EnableLianCeng refuses, b on a tie) and of different strata the upper one is consumed.
  /// \param[out] useA, useB 1 for a consumed borehole, else 0 \return 1 when a layer is consumed
  int DealOutLianCeng(int a, int b, int endA, int endB, CKvGeoDiCeng* stratumA, CKvGeoDiCeng* stratumB,
                      CKvGeoZuanKongDC* layerA, CKvGeoZuanKongDC* layerB, double levelA, double levelB, int& useA,
                      int& useB);
  /// The step decision of the main-layer walk when the current layers of a and b have the same stratum and
  /// c's differs: sA, sB, sC their stratum indices, nC the length of c's main-layer list (nA and nB are not
  /// read), i, j, k the three positions, levelA and levelB the current levels of a and b.
  /// \param[out] useA, useB, useC 1 for a consumed borehole, else 0 \return 1 (a layer is consumed)
  int DealSameTwoLianCeng(int a, int b, int c, int sA, int sB, int sC, int nA, int nB, int nC, int i, int j, int k,
                          double levelA, double levelB, int& useA, int& useB, int& useC);
  /// The same decision on the sub-layer lists, where "holds" means from the current sub layer on.
  int DealSameTwoLianCengYa(int a, int b, int c, int sA, int sB, int sC, int nA, int nB, int nC, int i, int j,
                            int k, double levelA, double levelB, int& useA, int& useB, int& useC);

  // ---- Model building: pinch-out prisms of the sub-layer walk (building/pinch_prisms.cpp) -----------------
  //
  // A sub layer that a borehole holds and a neighbour lacks ends at a pinch-out point part of the way
  // towards the neighbour (the rule's distance ratio), at a level that follows the enclosing main layer by
  // the rule's pinch-out mode: 0 parallel to its top, 1 to its bottom, 2 to its middle line, 3 horizontal.

  /// The pinch-out level, towards `second`, of the layer record of `first` that spans top to bottom. A layer
  /// at its main layer's top (within 0.001) and not at its bottom follows the top while the rule's top
  /// handling is on; one at the bottom and not at the top follows the bottom while bottom handling is on.
  /// Below the ratio 0.99999 the wedge angle at the point must reach the rule's minimum angle: the ratio
  /// drops by 0.05 while it does not and the ratio is above 0.1.
  /// \param[in,out] ratio the wanted distance ratio in; the one used out
  /// \param[in,out] level a fallback in (kept by an unknown mode); the pinch-out level out
  /// \return 1; 0 when the layer's main stratum does not exist (or an argument is null): ratio and level
  ///         untouched
  int GetYaCengJianMianLevel_New(CKvGeoZuanKong* first, CKvGeoZuanKong* second, CKvGeoZuanKongDC* layer, double& ratio,
                                 double top, double bottom, double& level);
  /// The prism of a sub layer (record `layer`, top to bottom) that only a holds: corner 0 at a, corners 1
  /// and 2 at the pinch-out points towards b and c, or at b or c itself (ratio 1.0) when fullB or fullC is
  /// non-zero. Stored with (a, b, c) in the stratum's main prism list, its pair recorded.
  /// \return 1; 0, with nothing changed, when there is no current linking triangle, a borehole index is
  ///         invalid or its borehole has no layer records, or the layer or stratum is null
  int FormPrismYaTwoJM(int a, int b, int c, double top, double bottom, CKvGeoZuanKongDC* layer, CKvGeoDiCeng* stratum,
                       int stratumIndex, int fullB, int fullC);
  /// The two prisms of a sub layer that a and b hold and c lacks: (a, b, P_AC), then (b, P_BC, P_AC), with
  /// P_AC and P_BC the pinch-out points towards c; both stored with (a, b, c), their pairs recorded.
  /// \return as FormPrismYaTwoJM
  int FormPrismYaOneJM(int a, int b, int c, double topA, double bottomA, double topB, double bottomB,
                       CKvGeoZuanKongDC* layerA, CKvGeoZuanKongDC* layerB, CKvGeoDiCeng* stratum, int stratumIndex);
  /// The pinch-out level found by walking the section from `first` to `second` until `layer` (a sub layer
  /// of one of them) thins out alone: the thinning borehole's current top plus ratio times the difference
  /// to the other's current top (both in single precision).
  /// \return 1 found; 0 when the walk ends without it (level untouched) or an argument is null
  int GetYaCengJianMianLevel(CKvGeoZuanKong* first, CKvGeoZuanKong* second, CKvGeoZuanKongDC* layer, double ratio,
                             double& level);

  // ---- Model building: borehole completion and the model building driver -------------------------------
  //      (building/borehole_completion.cpp, building/model_driver.cpp)
 public:
  /// Completes the linking boreholes downward: those with at least one layer record are ordered deepest
  /// bottom first and each is extended from the ones completed before it (ExtendZK::ExtendZkByZks); the
  /// layers gained are written back to the borehole they were made from (by position, so boreholes of the
  /// same name each get their own), the last layer deepened and new layer records appended below it. A
  /// layer whose code is not three signed numbers naming a stratum is dropped. With a window a progress
  /// window runs over it. \return 1 when at least one borehole was completed, else 0 (project unchanged)
  int ExtendZks(CWnd* parent);
  /// Links the strata (FormPrismLianCeng with the window and 1), then builds the model (Form3DModel with
  /// the first five arguments); both always run. The last argument is not read. \return the AND of both
  int Generate3DModel(CStratomillData* model, int surface, int boolean, int density, CWnd* parent, int unused);

  /// Of the last Form3DModel run: prism groups whose interpolated surface could not be made (density 0 or
  /// below: the group has no body; the meshing failed: its straight prisms stand in), and stratum booleans
  /// that failed (each named in one closing message; the outer stratum keeps its body and the inner one
  /// gives way, so no ground is covered twice). Both 0 for a whole model built as asked.
  int m_nFailedSurfaces = 0;
  int m_nFailedBooleans = 0;

 protected:
  /// Turns the prisms of a linked project into stratum solids of `model` (a density above kMaxChaZhiDensity is
  /// refused with kChaZhiDensityTooLarge before anything is done): takes each prism corner within the model file's
  /// rounding (kFileSamePoint) of a borehole or a side of its linking triangle onto it, so that a project read from
  /// its file builds the model it was saved with (the corners are given back at the end); unites each stratum's
  /// prisms (straight; sub and in-sub prisms too while m_bSubLayerBody is set; with the sub layers merged, a stratum's
  /// pieces nested inside its sub pieces are united depth by depth, each losing only the sub pieces inside it), merges
  /// or subtracts the sub layers (every boolean before the first hand-over), with `surface` set and `density` above 0
  /// shapes the finished bodies of all strata onto interpolated contact surfaces together (surface_refinement.h;
  /// density 0 or below: each prism group's own surface refuses it as before), and hands each non-empty main body to
  /// the model as a stratum solid (index, colour and stratum set, one-sided). Where a difference fails, the inner
  /// stratum keeps only what lies outside the outer one (no solid when that fails too); where merging a stratum's
  /// nested pieces fails, they become a second solid of the stratum. Failed booleans are counted and named in one
  /// message box at the end. Layer numbers are renumbered for the booleans and restored.
  /// \return 1 when it ran; 0 for a null model ("模型数据为空!"), an unlinked project or a density above
  ///         kMaxChaZhiDensity (project and model untouched)
  int Form3DModel(CStratomillData* model, int surface, int boolean, int density, CWnd* parent);
  /// Writes one completed record back into borehole `zk`: the last layer deepened to the record's layer
  /// that reaches below it, the record's layers below that appended. \return 1 when the borehole changed
  int WriteBackExtendedZk(CKvGeoZuanKong* zk, const DataType::_sZK& record);

 private:
  int UnionPrismList(CKvGeoDiCeng* stratum, const std::vector<CKvGeoPrism*>& prisms, std::vector<tagGeoTri*>& body,
                     int method, int density, int kind);
  /// While an interpolated union runs: the segments where its groups meet, on which the groups leave their
  /// walls to the union (null otherwise).
  building_detail::SeamSet* m_pSeams = nullptr;
};
