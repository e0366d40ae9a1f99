#pragma once
// CAppGeoInfo: the main program's project object, the geology project container with the main program's
// models and options. Exactly one exists (g_pGeoInfo); the frame, the view, the workspace panels and the
// dialogs reach it directly. It owns the survey-borehole, model-borehole, terrain, foundation and
// linking-section models and the model tree (the built geological model and the models cut from it).

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/gj_terrain3d.h"
#include "platform/core/cstring.h"
#include "stratomill/general_tree.h"
#include "stratomill/stratomill_app_export.h"

class CADODatabase;
class CKvGeoDiCeng;
class CKvProgressWnd;
class CMainFrame;
class CStratomillData;
class IViewPort;
namespace OldType {
class CKvPlane3D;
}

struct tagGeoModelNode;
/// The model tree: one model node record per node.
using CModelTree = CGeneralTree<tagGeoModelNode*>;

/// One model of the model tree; freed (with its model and plane) by the project object.
struct STRATOMILL_API tagGeoModelNode {
  CStratomillData* m_pData = nullptr;          ///< the node's model, owned
  CString m_strName;                           ///< "地质模型" for the built model, else the cut's name
  OldType::CKvPlane3D* m_pPlane = nullptr;     ///< cutting plane of a plane-cut result, owned; else null
  CModelTree::Position m_itNode = nullptr;     ///< the record's own node in the model tree
};

class STRATOMILL_API CAppGeoInfo : public CKvGeoInfoBase {
 public:
  CAppGeoInfo();
  /// ClearModelTree, then deletes the survey-borehole, model-borehole, linking-section, terrain and
  /// foundation models in this order; the base frees the survey data.
  ~CAppGeoInfo() override;

  // ---- Model file ".g3d" (model_file.cpp; opening, writing aside and messages: model_file.h) -------------
  /// Writes the whole model file at the stream's position: version line, project line (origin m_dX0,
  /// m_dY0, m_dZ0; source text without any password), layer-code map, strata, boreholes, samples, outline,
  /// faults, settings line, linking rule, linking edges and triangles. Texts are escaped (record_text.h).
  /// Shows "正在保存数据..." while it writes; neither opens nor closes the stream. Write errors are left to
  /// the caller (ferror). \return 1, or 0 at once for a null stream
  int Save_Data(FILE* fp) override;
  /// Reads a model file of the current, the 2014 or the oldest form into a fresh project and validates it
  /// (every line complete, every linking index inside its list). A damaged, truncated or inconsistent file
  /// is refused with a message and the project stays exactly as it was. On success the project's survey
  /// data, faults, layer-code map, linking records and settings are replaced, terrain points, the model
  /// tree, the model-borehole and linking-section models are gone, the origin is set in the project and the
  /// view port, and the survey-borehole and linking-section models are rebuilt. The terrain and foundation
  /// models stay. \return 1 read, 0 refused (or a null stream)
  int Load_Data(FILE* fp) override;
  /// Load_Data, made whole with the caller's next step: the file's content and the survey-borehole model
  /// made from it are read and made aside, then exchanged with the project's in one step that cannot fail
  /// (SwapContent), and the old content is freed only after `withNewContent` (when given) has run. A read
  /// stopped by an exception (memory running short), or an exception out of `withNewContent`, leaves the
  /// project, its models and model tree as they were; the progress window closes either way.
  /// \return as Load_Data
  int ReadContent(FILE* fp, const std::function<void()>& withNewContent);
  /// Exchanges with `other` what a model file holds (survey data, faults, terrain points, layer-code map,
  /// outline, linking records, settings, rule, version and project line) and every model made from it (the
  /// survey-borehole, model-borehole and linking-section models with its request, the model tree with its
  /// current node, the current linking triangle). The borehole columns of the survey-borehole and
  /// model-borehole models refer to the project that holds them afterwards. The view port takes this
  /// project's origin and lets go of a model that left. Allocates nothing, so it cannot fail.
  void SwapContent(CAppGeoInfo& other) noexcept;

  // ---- Model tree and survey import (app_geo_info.cpp) ---------------------------------------------------
  /// Frees every model node record (with its model and plane) and empties the tree; m_pCurModelNode is
  /// left as it is.
  void ClearModelTree();
  /// Frees the record of the node at `pos` and, recursively, those of every node below it; the tree nodes
  /// stay.
  void FreeModelNodes(CModelTree::Position pos);
  /// Boreholes of one import closer than this in plan are one borehole: the later one is dropped.
  static constexpr double kDuplicateDistance = 1.0;
  /// Range of the import's progress window (the readers set and step their own ranges).
  static constexpr int kImportProgressRange = 20;

  /// The survey import of project `project` from the open connection (not closed here), through the
  /// reader of the data source: the server reader when m_bSqlServer is set, else the schema-2 reader or
  /// the reader of schemas 0 and 1. The project is read into fresh lists; only when the reader succeeds
  /// does it replace the survey side (boreholes, samples, strata, outline, layer-code maps; linking
  /// records, the survey-borehole, model-borehole and linking-section models and the model tree are
  /// dropped, and the view port shows no model). Then the plan origin becomes the centre of the outline's
  /// plan box (the view port's origin follows it), boreholes closer than kDuplicateDistance to an earlier
  /// one are dropped, and boreholes, samples and outline move to model coordinates. Faults and foundation
  /// components move by the change of origin, so that they keep their survey position, and the foundation
  /// model is rebuilt from the moved components (left as it is when the project has none); terrain points
  /// move the same way and the terrain model is formed again from them (FormTerrainModel). The readers
  /// show their own messages; the import shows none.
  /// When m_nTextureMode is not 0 the strata read get their texture images (LoadDiCengTexture with the
  /// import's progress window) before they replace the old ones.
  /// \return 1 on success; 0 without a connection or when the reader refused (the project unchanged)
  int LoadDiKan(CADODatabase* connection, long project);
  /// Rebuilds the survey-borehole model: one borehole column per borehole. When the old model was the
  /// view port's shown model the new one is. The extent is left to the caller. \return 1
  int FormZuanKongModel();
  /// The survey-borehole model of `boreholes` (one column each, laid out in this project's strata and drawn
  /// as this project's), made without touching the project. \return the model, owned by the caller
  std::unique_ptr<CStratomillData> MakeZuanKongModel(const std::vector<CKvGeoZuanKong*>& boreholes);
  /// A new empty model whose frame link is m_pFrame, owned by the caller.
  CStratomillData* NewModel() const;
  /// Deletes the model (null does nothing) and sets the pointer to null; the view port lets go of it first
  /// when it shows it. Dropping the linking-section model also drops a request to make it
  /// (FormPouMianModelWhenNeeded).
  void DropModel(CStratomillData*& model);
  /// Frees the model tree (ClearModelTree) and forgets the current node; the view port lets go first of a
  /// tree model it shows.
  void DropModelTree();

  // ---- Model forming (model_forming.cpp) -----------------------------------------------------------------
  /// Name of the built geological model's node.
  static constexpr const char* kGeoModelName = "地质模型";
  /// Water-table mesh spacing used where the derived one rounds down to 0.
  static constexpr double kMinShuiWeiSpacing = 0.5;
  /// Largest triangle area of the water-table mesh.
  static constexpr double kMaxShuiWeiTriangleArea = 10000.0;

  /// Builds the geological model "地质模型": its stratum solids (FormDiCengModel), the fault surfaces clipped
  /// to the site outline, and beside it a new model-borehole model with the borehole columns (hidden) and
  /// the water-table surface over the model's plan extent grown by 3 (shown while m_bShuiWei is set). The
  /// model is built first; only when that succeeds do the old model tree and model-borehole model go (the
  /// view port lets go of them before they are freed), and the new model becomes the only node.
  /// m_pCurModelNode becomes null. The caller shows the model.
  /// \return the new node's record; null without a frame, without strata or when the stratum solids were
  ///         refused (the tree, the model-borehole model and the shown model then stay as they were)
  tagGeoModelNode* FormGeoModel();
  /// The stratum solids of the geological model (Form3DModel with m_bChaZhi, m_bBoolean and the
  /// interpolation density, progress over m_pFrame), then, when m_bAddTerrain is set, the project has at
  /// least 3 terrain points and a terrain model, the terrain overlay (OverlayTerrain), tried whatever the
  /// solids gave; an overlay that answers 0 shows "叠加地形面失败！". \return Form3DModel's result
  int FormDiCengModel(CStratomillData* model);
  /// The water-table surface over the plan polygon into `model`: the polygon meshed with spacing
  /// ShuiWeiSpacing (kept in m_dShuiWeiStep), area limit ShuiWeiAreaLimit and minimum angle 30 degrees, its
  /// nodes' heights interpolated (the project's interpolation method) from the water levels of the
  /// boreholes that have one. \return 1 when a surface was added; 0 for an area below 0.001, no usable
  /// density, no borehole with a water level, a refused mesh, or an interpolation that did not give every
  /// node a height (no surface then, nothing added)
  int FormShuiWeiModel(CGeoPolygon& polygon, CStratomillData* model);
  /// Mesh spacing of a water-table polygon of `area` at interpolation density `density`:
  /// floor(sqrt(2 area / density)), kMinShuiWeiSpacing where that is 0. \return 0 for a density of 0 or below
  static double ShuiWeiSpacing(double area, int density);
  /// Largest triangle area of the water-table mesh at `spacing`: 2 spacing², at most kMaxShuiWeiTriangleArea.
  static double ShuiWeiAreaLimit(double spacing);
  /// Rebuilds the linking-section model and makes it the view port's shown model: for each linking edge,
  /// from the first linking triangle in its list, one two-sided panel (two triangles from the prism's
  /// corners at the edge's boreholes, or at a corner on the edge where the prism does not reach one of
  /// them) per main prism of the triangle, coloured as its stratum, translucent (status 4, opacity 0.6) for
  /// a main layer, with the edge's position in m_nTag; then one borehole column per borehole and the
  /// extent. Edges without a triangle, indices outside the project's lists and prisms that do not reach both
  /// ends of the edge give no panel. When the panels would need more ids of one kind than a model holds, it
  /// shows one message and leaves the records and the model there was as they were. The model is made aside
  /// (MakePouMianModel) and takes the old one's place only when whole: an exception while it is made
  /// (memory running short) leaves the model there was, shown or asked for, as it was.
  void FormPouMianModel();
  /// A linking-section model, or a request to make one, while it is out of the project.
  struct PouMianSlot {
    std::unique_ptr<CStratomillData> model;
    bool asked = false;
  };
  /// The linking-section model FormPouMianModel makes, made from the records without touching the project.
  /// \return the model, owned by the caller; null (after the one message) when it would need more ids of a
  ///         kind than a model holds
  std::unique_ptr<CStratomillData> MakePouMianModel();
  /// Exchanges the project's linking-section model and its request with `other`'s: the view port showing
  /// the project's model shows the one put in its place. Allocates nothing, so it cannot fail: a command
  /// puts a model made aside in place with it, and the old one back when its later steps fail.
  void SwapPouMianModel(PouMianSlot& other) noexcept;
  /// Drops the linking-section model and asks for it to be rebuilt (FormPouMianModel) when it is first
  /// needed: by PouMianModel, by FormPouMianModel or, through HasPouMianModel, by a command that rebuilds
  /// it where there is one. A model file read asks this way: the model is only shown with the section
  /// editor, and a file opened to build or look at models never needs it. Until it is made, the records it
  /// is made from stay as they were asked for: every command that changes the boreholes goes through
  /// OnBoreholesChange, and those that change the linking or the strata rebuild or drop the model.
  void FormPouMianModelWhenNeeded();
  /// The linking-section model, made now when it was asked for (the view port keeps showing what it
  /// showed). \return the model, owned by the project; null when there is none and none is asked for
  CStratomillData* PouMianModel();
  /// The linking-section model as made so far, nothing made here: for telling whether a model is it.
  /// \return the model, owned by the project; null when there is none or it is only asked for
  CStratomillData* MadePouMianModel() const { return m_pPouMianData; }
  /// Whether there is a linking-section model, made or asked for.
  bool HasPouMianModel() const { return m_pPouMianData != nullptr || m_bPouMianAsked; }
  /// Drops the linking-section model and a request to make it (DropModel).
  void DropPouMianModel() { DropModel(m_pPouMianData); }

  /// What a change of the boreholes does to the linking and so to the linking-section model; each step is
  /// named for when it is taken.
  enum class BoreholeChange {
    /// Taken before boreholes are added or their layers edited, the linking to stay: a model asked for is
    /// made now, from the boreholes the linking was made from; a made one stays as it is.
    kBeforeChangeKeepingLinking,
    /// Taken after boreholes were removed and the linking dropped: a model there is, made or asked for, is
    /// formed again (FormPouMianModel, shown in the view port) from what is left.
    kAfterLinkingDropped,
    /// Taken after the boreholes were completed and the linking and every model made from them went: the
    /// model and a request for it are dropped.
    kAfterModelsDropped,
  };
  /// The one step every command that changes the boreholes takes for the linking-section model, at the
  /// moment `change` names.
  void OnBoreholesChange(BoreholeChange change);
  /// Rebuilds the foundation model: one foundation body per foundation component, in list order (an empty
  /// body for a component without steps), each with its outline rings found at kJiChuOutlineAngle; then
  /// the extent. When the old model was the view port's shown model the new one is.
  void FormJiChuModel();
  /// Facet angle (degrees) of the foundation bodies' outline search.
  static constexpr double kJiChuOutlineAngle = 10.0;

  // ---- Cuts and excavations on the model (model_cuts.cpp) ------------------------------------------------
  //
  // Every cut leaves the cut node and its model as they are and appends two new nodes, "-1" then "-2", at
  // the end of the cut node's children, each with a new model; m_pCurModelNode becomes the "-2" node and
  // both result models get their extents. A plane cut puts in "-1" what lies on the far side of the plane
  // (the side its normal points away from) and in "-2" the near side, for stratum solids, fault surfaces
  // and foundation bodies alike; each plane-cut node keeps its own copy of the plane. An excavation or
  // imported-solid cut puts the removed part in "-1" and the remainder in "-2". A piece is kept when the
  // boolean gave it faces; a boolean that answered 0 (its cut stopped or its result does not close) is
  // counted in m_nFailedCutBooleans, so a partial cut can be told from a whole one; the cut then ends with
  // one message (kCutIncomplete) naming every part whose boolean failed (m_vecFailedCutParts).

  static constexpr const char* kShuQieName1 = "竖切-1";
  static constexpr const char* kShuQieName2 = "竖切-2";
  static constexpr const char* kPingQieName1 = "平切-1";
  static constexpr const char* kPingQieName2 = "平切-2";
  static constexpr const char* kAnyPlaneName1 = "平面切割-1";
  static constexpr const char* kAnyPlaneName2 = "平面切割-2";
  static constexpr const char* kHoleName1 = "开洞-1";
  static constexpr const char* kHoleName2 = "开洞-2";
  static constexpr const char* k3DSName1 = "任意开洞-1";
  static constexpr const char* k3DSName2 = "任意开洞-2";
  /// Facet angle (degrees) of the outline search of cut foundation bodies.
  static constexpr double kCutJiChuOutlineAngle = 10.0;

  /// Vertical cut by the plane of the node model's cutting rectangle (corners 0, 1, 2). With a foundation
  /// model and g_bJCSUB set, and the node being the first top-level node or the edition being the project
  /// edition (g_nXiangMu 2), the foundation solid (one face per triangle of the foundation model) is first
  /// subtracted from every stratum solid. With a foundation model the foundation bodies are split by the
  /// plane into the two results as well. Fault surfaces are split by the plane.
  /// \return 1; 0 with nothing changed for a null node or model, or a cutting rectangle without a plane
  int CutModel_ShuQie(tagGeoModelNode* node);
  /// Horizontal cut: stratum solids and fault surfaces split by the cutting rectangle's plane. Returns as
  /// CutModel_ShuQie.
  int CutModel_PingQie(tagGeoModelNode* node);
  /// Free-plane cut: as CutModel_PingQie with the free plane's names.
  int CutModel_AnyPlane(tagGeoModelNode* node);
  /// Excavation cut by the model's excavation solid: every stratum solid minus the excavation into "-2",
  /// intersected with it into "-1"; every fault surface (an open sheet) split along the excavation, its
  /// faces outside into "-2" and inside into "-1" (no face of the excavation enters a fault surface).
  /// \return 1; 0 with nothing changed without node, model, excavation or excavation solid
  int CutModel_Hole(tagGeoModelNode* node);
  /// Imported-solid cut by the meshes of the model's building scene: "-2" holds each stratum solid minus
  /// every mesh (subtracted one after another), "-1" one piece per mesh and stratum (the stratum solid
  /// intersected with that mesh). Fault surfaces and foundation bodies are not carried over.
  /// \return 1; 0 with nothing changed without node or model, or when the scene holds no mesh
  int CutModel_3DS(tagGeoModelNode* node);

  /// Booleans of the last cut that answered 0 (0 for a cut carried out whole).
  int m_nFailedCutBooleans = 0;
  /// The parts of the last cut whose boolean answered 0, once each: "地层<code> <name>", "基础" or
  /// "断层<name>".
  std::vector<CString> m_vecFailedCutParts;
  /// Heading of the message after a cut that lost a boolean; the parts follow, one a line.
  static constexpr const char* kCutIncomplete = "以下部分的切割未能完成，切割结果可能不完整：";

  // ---- Terrain data and terrain overlay (terrain.cpp) -------------------------------------------------
  /// Two terrain points closer than this in plan are one: the first read wins.
  static constexpr double kTerrainMergeDistance = 1e-5;
  /// An overlay cap whose mean thickness is at most this fraction of its plan size encloses no volume and
  /// is not added: far above the round-off of a shell folded onto itself, far below a real fill (0.1 mm
  /// over a 100 m site), and of the order of the booleans' own tolerance at site sizes.
  static constexpr double kCapThinness = 1e-6;
  /// Lines of a terrain point file between two updates of the progress text.
  static constexpr int kTerrainTextEvery = 1000;

  /// Refusal of a terrain point file with a value that is no survey coordinate ("%d": the 1-based line).
  static constexpr const char* kTerrainBadValue =
      "地形数据文件第%d行的坐标不是有效数值（不是有限数或绝对值超过1e9），地形未导入，原有地形保持不变。";
  /// Refusal of a terrain point file with fewer than three points.
  static constexpr const char* kTerrainTooFewPoints =
      "地形数据文件中可读的地形点不足3个，地形未导入，原有地形保持不变。";
  /// Refusal of a terrain point file whose points, once those closer than kTerrainMergeDistance in plan
  /// are taken as one, are fewer than three, and of one whose points lie on one line in plan.
  static constexpr const char* kTerrainTooFewDistinct =
      "地形数据文件中互不重合的地形点不足3个（平面距离小于0.01毫米的点按同一点计），地形未导入，原有地形保持不变。";
  static constexpr const char* kTerrainOnALine =
      "地形数据文件中的地形点在平面上位于同一条直线上，不能构成地形面，地形未导入，原有地形保持不变。";
  /// Refusal of a contour drawing with a vertex that is no survey coordinate ("%d": the 1-based polyline).
  static constexpr const char* kContourBadValue =
      "DXF文件第%d条多段线的坐标不是有效数值（不是有限数或绝对值超过1e9），地形未导入，原有地形保持不变。";
  /// Refusal of a contour drawing whose polylines give fewer than three points (none, or no polyline).
  static constexpr const char* kContourTooFewPoints =
      "DXF文件中没有可读的等高线（多段线的点不足3个），地形未导入，原有地形保持不变。";
  /// The same two refusals of a contour drawing.
  static constexpr const char* kContourTooFewDistinct =
      "DXF文件中等高线互不重合的点不足3个（平面距离小于0.01毫米的点按同一点计），地形未导入，原有地形保持不变。";
  static constexpr const char* kContourOnALine =
      "DXF文件中等高线的点在平面上位于同一条直线上，不能构成地形面，地形未导入，原有地形保持不变。";
  /// The same refusals when the reader knows the file's path ("%s": the GBK path).
  static constexpr const char* kTerrainBadValueIn =
      "地形数据文件“%s”第%d行的坐标不是有效数值（不是有限数或绝对值超过1e9），地形未导入，原有地形保持不变。";
  static constexpr const char* kTerrainTooFewPointsIn =
      "地形数据文件“%s”中可读的地形点不足3个，地形未导入，原有地形保持不变。";
  static constexpr const char* kContourBadValueIn =
      "DXF文件“%s”第%d条多段线的坐标不是有效数值（不是有限数或绝对值超过1e9），地形未导入，原有地形保持不变。";
  static constexpr const char* kContourTooFewPointsIn =
      "DXF文件“%s”中没有可读的等高线（多段线的点不足3个），地形未导入，原有地形保持不变。";
  static constexpr const char* kTerrainTooFewDistinctIn =
      "地形数据文件“%s”中互不重合的地形点不足3个（平面距离小于0.01毫米的点按同一点计），地形未导入，原有地形保持不变。";
  static constexpr const char* kTerrainOnALineIn =
      "地形数据文件“%s”中的地形点在平面上位于同一条直线上，不能构成地形面，地形未导入，原有地形保持不变。";
  static constexpr const char* kContourTooFewDistinctIn =
      "DXF文件“%s”中等高线互不重合的点不足3个（平面距离小于0.01毫米的点按同一点计），地形未导入，原有地形保持不变。";
  static constexpr const char* kContourOnALineIn =
      "DXF文件“%s”中等高线的点在平面上位于同一条直线上，不能构成地形面，地形未导入，原有地形保持不变。";
  /// Refusal of a contour drawing whose reader found a coordinate that is no survey value ("%d": the 1-based
  /// line of the file), without and with the file's path.
  static constexpr const char* kContourBadLine =
      "DXF文件第%d行的坐标不是有效数值（不是有限数或绝对值超过1e9），地形未导入，原有地形保持不变。";
  static constexpr const char* kContourBadLineIn =
      "DXF文件“%s”第%d行的坐标不是有效数值（不是有限数或绝对值超过1e9），地形未导入，原有地形保持不变。";
  /// Refusal of points whose plan triangulation does not come out whole: a point that is no triangle's
  /// corner ("%d": their number), or triangles that do not cover the points' convex hull once.
  static constexpr const char* kTerrainPointsLeftOut =
      "地形数据文件中有%d个地形点未能连入地形三角网，地形未导入，原有地形保持不变。";
  static constexpr const char* kTerrainHullNotCovered =
      "地形数据文件中的地形点未能剖分成完整覆盖其范围的地形三角网，地形未导入，原有地形保持不变。";
  static constexpr const char* kContourPointsLeftOut =
      "DXF文件中有%d个等高线的点未能连入地形三角网，地形未导入，原有地形保持不变。";
  static constexpr const char* kContourHullNotCovered =
      "DXF文件中等高线的点未能剖分成完整覆盖其范围的地形三角网，地形未导入，原有地形保持不变。";
  static constexpr const char* kTerrainPointsLeftOutIn =
      "地形数据文件“%s”中有%d个地形点未能连入地形三角网，地形未导入，原有地形保持不变。";
  static constexpr const char* kTerrainHullNotCoveredIn =
      "地形数据文件“%s”中的地形点未能剖分成完整覆盖其范围的地形三角网，地形未导入，原有地形保持不变。";
  static constexpr const char* kContourPointsLeftOutIn =
      "DXF文件“%s”中有%d个等高线的点未能连入地形三角网，地形未导入，原有地形保持不变。";
  static constexpr const char* kContourHullNotCoveredIn =
      "DXF文件“%s”中等高线的点未能剖分成完整覆盖其范围的地形三角网，地形未导入，原有地形保持不变。";

  /// Reads a terrain point file ("x,y,z" per line) from the stream's position to its end; blank lines are
  /// skipped wherever they are. Plan coordinates are reduced by the project's plan origin in double
  /// precision. A line that does not hold three numbers (a header, a damaged line) is skipped and counted
  /// in m_nTerrainSkipped; a point closer than kTerrainMergeDistance in plan to an earlier one is dropped,
  /// but every read point widens the terrain model's extent. The terrain points, the terrain model and its
  /// terrain surface are replaced (FormTerrainModel). The stream is neither opened nor closed.
  /// \return 1; 0 for a null stream, and 0 with m_strTerrainRefusal set for a file with a value that is no
  ///         survey coordinate (not finite, beyond kSurveyValueLimit: kTerrainBadValue), with fewer than
  ///         three points (kTerrainTooFewPoints), fewer than three once duplicates are dropped
  ///         (kTerrainTooFewDistinct), points all on one line in plan (kTerrainOnALine) or points whose
  ///         plan triangulation does not come out whole (kTerrainPointsLeftOut, kTerrainHullNotCovered):
  ///         the terrain and m_nTerrainSkipped then stay as they were. Given the file's GBK path, the
  ///         refusal names the file (the "...In" texts).
  /// The new points and model are made aside and take the old ones' place only when whole; the old terrain
  /// goes after `withNewTerrain` (when given) has run. A read stopped by an exception (memory running
  /// short), or an exception out of `withNewTerrain`, leaves the terrain points, model and surface and
  /// m_nTerrainSkipped as they were.
  int LoadTerrainPnt(FILE* fp, const char* path = nullptr, const std::function<void()>& withNewTerrain = {});
  /// Reads the terrain points from the polylines (POLYLINE and LWPOLYLINE) of a DXF drawing in the
  /// stream, in drawing order, reduced by the plan origin in double precision; a polyline's last vertex is
  /// left out only when it repeats its first. Duplicates are dropped as by LoadTerrainPnt. \return 1; 0
  /// when the stream cannot be read as DXF (m_strTerrainRefusal empty), and 0 with m_strTerrainRefusal
  /// set for a vertex that is no survey coordinate (kContourBadValue), fewer than three points
  /// (kContourTooFewPoints, kContourTooFewDistinct once duplicates are dropped), points all on one line
  /// in plan (kContourOnALine) or points whose plan triangulation does not come out whole
  /// (kContourPointsLeftOut, kContourHullNotCovered); the terrain then stays as it was and nothing is
  /// shown. Given the file's GBK path, the refusal names the file (the "...In" texts).
  int LoadTerrainDxf(FILE* fp, const char* path = nullptr, const std::function<void()>& withNewTerrain = {});
  /// Rebuilds the terrain model from the terrain points (a point closer than kTerrainMergeDistance in plan
  /// to an earlier one is dropped): extent over the points, octree, plan Delaunay triangulation, one
  /// triangle per triangle (clockwise seen from above), the terrain surface with its contour tracer and
  /// contour lines, the extent and point normals turned upward. The view port lets go of the old model
  /// first; the new one is shown when the old one was. \return 1
  int FormTerrainModel();
  /// Adds to `model`, for every stratum with ground-surface prisms, one cap solid that fills the space
  /// between the stratum's ground-surface top and the terrain wherever the terrain lies above the top: the
  /// top turned down, the terrain over it and walls between them along the outline, one closed outward
  /// shell (where the terrain dips under the top the cap ends on the line where the two meet). The cap takes the stratum's index, link and colour, the
  /// two-sided and texture switches of the stratum's first solid in the model and the terrain's image. A
  /// cap that encloses no volume (kCapThinness; the terrain on or under the ground top) is not added.
  /// \return 1 when the overlay ran; 0 without a model or terrain, when the terrain's and the model's boxes
  ///         do not overlap in plan, or when the terrain lies wholly below the model
  int OverlayTerrain(CStratomillData* model);
  int m_nTerrainSkipped = 0;  ///< lines the last LoadTerrainPnt skipped for not holding three numbers
  CString m_strTerrainRefusal;  ///< why the last terrain read was refused (empty when it was not)

 private:
  /// FormTerrainModel with the model's first extent set to `bounds` (minimum x, y, z, maximum x, y, z):
  /// plan duplicates are dropped and the points meshed here. The points and the model change only when
  /// the new model is whole.
  void FormTerrainModelOver(const double bounds[6]);
  /// The readers' end: `read` (the points kept, no plan duplicates) becomes the terrain points, and the
  /// terrain model is made from them over `bounds` (the box of every point read, dropped duplicates
  /// included) with `corners`, the readers' plan triangulation checked whole (taken: left empty). Both are
  /// made aside and exchanged with the old ones together with the skip count; `withNewTerrain` then runs,
  /// and an exception it lets out exchanges them back. \return 1
  int PutNewTerrain(std::vector<CDPoint, platform::LargePageAllocator<CDPoint>>& read, const double bounds[6],
                    TerrainCornerTable& corners, int skipped, const std::function<void()>& withNewTerrain);
  /// The terrain model over `points` and its surface (`terrain`, in the model), made without touching the
  /// project: extent `bounds`, the plan triangulation `checked` (taken) or, when null, one made here.
  std::unique_ptr<CStratomillData> MakeTerrainModel(const std::vector<CDPoint*>& points, const double bounds[6],
                                                    TerrainCornerTable* checked, CGjTerrain3D*& terrain);
  /// Exchanges the terrain model and surface with `model` and `terrain`; the view port showing the one
  /// shows the other. Allocates nothing, so it cannot fail.
  void SwapTerrainModel(std::unique_ptr<CStratomillData>& model, CGjTerrain3D*& terrain) noexcept;

  bool m_bPouMianAsked = false;  ///< the linking-section model is asked for and not made yet
  /// Linking-section model, owned; see PouMianModel, MadePouMianModel and OnBoreholesChange.
  CStratomillData* m_pPouMianData = nullptr;

 public:
  /// The main view's view port (the frame's active view port), or null without a frame.
  IViewPort* ViewPort() const;

  // ---- Fault import (faults.cpp) --------------------------------------------------------------------------
  /// Refusal of a fault file whose first line is missing or is no count of 0 or more.
  static constexpr const char* kFaultFileBadCount = "构造数据文件第一行不是断层数，断层未导入，原有断层保持不变。";
  /// Refusal of a fault file with a line that lacks a field or holds a field that is no usable number (not
  /// finite, or beyond the survey import's kSurveyValueLimit), or
  /// a negative number of fault points ("%d": the 1-based fault whose record holds the line).
  static constexpr const char* kFaultFileBadRecord =
      "构造数据文件中第%d个断层的数据格式不正确，断层未导入，原有断层保持不变。";
  /// Refusal of a fault file that ends before its last fault is complete ("%d": faults declared, whole
  /// faults found).
  static constexpr const char* kFaultFileShort =
      "构造数据文件不完整：应有%d个断层，只读到%d个，断层未导入，原有断层保持不变。";

  /// Replaces the project's faults with those of the open fault file (".ggz", survey coordinates): a count
  /// line, then per fault "%s,%d" (name, number of points) and per point "%s,%g,%g,%g,%g" (name, x, y,
  /// top, bottom) and its attitude line "%g,%g,%g". The faults are read into a fresh list, every line
  /// checked (all its fields there, every number finite and within kSurveyValueLimit), their points moved to model coordinates (less
  /// the project's plan origin m_dX0, m_dY0, in double precision), and only then put in place of the old
  /// ones. Fault surfaces of the model tree's models that pointed at the old faults lose that link and
  /// their fault position (they are no longer drawn, and cuts make no pieces of them) until the model is
  /// built again. Lines after the declared faults are not read.
  /// The stream is neither opened nor closed here.
  /// \return 1 replaced; 0 for a null stream, or, with a message (kFaultFileBadCount, kFaultFileBadRecord,
  ///         kFaultFileShort), for a damaged or truncated file: the faults then stay as they were
  int LoadFault(FILE* fp);

  // ---- Contour map, liquefaction maps and linking test (geo_maps.cpp) -----------------------------------
  /// Pen width, label height and colour of the major and the other contour levels (CChang::AddDengGaoZhi).
  static constexpr float kMajorPenWidth = 0.3f, kMajorTextHeight = 2.0f;
  static constexpr int kMajorColor = 0;  ///< the drawing's default colour
  static constexpr float kMinorPenWidth = 0.1f, kMinorTextHeight = 1.5f;
  static constexpr int kMinorColor = 8;  ///< grey
  /// Label room of the contour lines: a line is labelled when at least this many times as long as its label.
  static constexpr float kContourLabelRoom = 1.01f;

  /// Draws the contour map of the ground the boreholes' collar elevations describe and shows it (Show_DXF):
  /// the site outline (turned counter-clockwise for good when it runs clockwise) meshed at `meshLength`,
  /// the heights interpolated at the mesh nodes with the project's method, the levels of
  /// geomaps::ContourLevels traced (major levels wider, taller labels, default colour; the others thin and
  /// grey), every borehole a circle and a label of its name and collar elevation with `decimals` decimals.
  /// A failed mesh tells "剖分失败！"; heights that could not be interpolated at every node
  /// (geomaps::kContourNoHeights) or too many levels (geomaps::kContourTooManyLevels) are told too; nothing
  /// is drawn then. An interval or mesh length of 0 or below, or one that is not a number, draws nothing.
  void DrawDengGaoXianTu(double interval, int decimals, double meshLength);
  /// Shows the liquefaction zoning map by borehole (DrawYeHuaTu way 0) with every borehole marked and
  /// labelled with its index ("%.3f", geomaps::kYeHuaUnknown when it has none).
  void ShowYeHuaTu();
  /// The same with the index interpolated over the site (way 1) at the fixed density 100; the subdivision
  /// length is taken and not used.
  void ShowYeHuaTuChaZhi(double length);
  /// Links the strata between every two neighbouring boreholes (the edges of the boreholes' plan Delaunay
  /// triangulation, each edge once) into the survey-borehole model. Nothing without that model.
  /// \return the number of borehole pairs linked
  int LianCengTest();

  // ---- Stratum textures and terrain image (textures.cpp) -----------------------------------------------
  /// Folder of the stratum texture files below the program folder m_strAppPath.
  static constexpr const char* kTextureFolder = "texture/";
  /// Progress text of the stratum texture loading.
  static constexpr const char* kTextureProgressText = "加载地层纹理...";

  /// Gives every stratum of the project the texture image of the current mode (LoadDiCengTexture of the
  /// project's strata with the progress window, which may be null).
  void LoadDiCengTexture(CKvProgressWnd* progress);
  /// Gives every stratum of `strata` the texture image of m_nTextureMode. Every stratum first gets the
  /// auto-normal switch m_bAutoNormal (its m_bTextureDraw) and loses its texture file name and image. In
  /// mode 0 its texture switch becomes 0 and no file is looked for. In another mode m_nTextureMode the file
  /// is "<m_strAppPath>texture/<name>-<mode>.jpg", or the ".bmp" of the same name when no ".jpg" exists;
  /// the texture file name keeps the ".jpg" path. When the file exists it is loaded as 24-bit pixels, red
  /// first, into the stratum's image (an unreadable file gives an empty image of size 0 x 0), and the
  /// texture switch becomes 1; m_bTextureLoaded tells whether the load succeeded. Without a file the switch
  /// keeps its value. A stratum name holding '/', a '\' (not as the second byte of a character) or ".."
  /// looks for no file: it would name a file outside the texture folder. With a progress window: range
  /// strata + 1, position 0, text kTextureProgressText, one step per stratum in a mode other than 0.
  void LoadDiCengTexture(std::vector<CKvGeoDiCeng*>& strata, CKvProgressWnd* progress) const;
  /// Gives the project's terrain surface (m_pTerrain, while the terrain model m_pTerrainData exists) the
  /// image file `path`: its GL texture is deleted with the main view's GL context current (the context
  /// current before is made current again), so that its next drawing makes the texture from the new file;
  /// without a view context no GL texture can live and the name is only forgotten. Without a terrain
  /// nothing changes. \return 1
  int SetTerrainImage(const char* path);
  /// True when a stratum name can be part of a texture file name: it holds no '/', no '\' that is not the
  /// second byte of a GBK character, and no "..".
  static bool IsSafeTextureName(const CString& name);

  CMainFrame* m_pFrame = nullptr;             ///< the main frame, not owned; set by the view's first update
  CString m_strVersion;                       ///< version line of the model file last read
  CStratomillData* m_pZuanKongData = nullptr;  ///< survey-borehole model, owned
  CStratomillData* m_pModelZKData = nullptr;   ///< model-borehole model, owned
  CStratomillData* m_pTerrainData = nullptr;   ///< terrain model, owned
  CStratomillData* m_pJiChuData = nullptr;     ///< foundation model, owned
  double m_dShuiWeiStep = 5.0;                ///< mesh spacing last derived for the water-table surface
  int m_bChaZhi = 0;                          ///< interpolated stratum surfaces
  int m_bAddTerrain = 0;                      ///< terrain overlay when the model is built
  int m_bShuiWei = 0;                         ///< water-table surfaces shown with the built model
  int m_bBoolean = 1;                         ///< stratum booleans when the model is built
  double m_dReserve1 = 100.0;                 ///< reserved; only kept in the model file
  double m_dReserve2 = 3.0;                   ///< reserved; only kept in the model file
  double m_dReserve3 = 100.0;                 ///< reserved; only kept in the model file
  CModelTree m_ModelTree;                     ///< the model tree
  tagGeoModelNode* m_pCurModelNode = nullptr;  ///< the current model node, not owned
  int m_nTextureMode = 0;                     ///< 0 "颜色", 1 "图案纹理", 2 "影像纹理"
  int m_bAutoNormal = 0;                      ///< "自动计算面法线"
};
