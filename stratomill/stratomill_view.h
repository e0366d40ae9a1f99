#pragma once
// CStratomillView: the main program's 3D view. Its scene (the view port's m_pDataBase) is the shown model,
// which only CMainFrame::ShowModel sets. The scene pass draws the shown model with the view's display
// offsets and scales, then the project's model-borehole model and, with the built geological model, the
// foundation model. The view's first update links frame, view and project and runs the start-up import of
// the survey project named on the command line. The view builds the geological model (35787), closing the
// frame's editor bars first.
//
// Survey exchange (survey_exchange.cpp): the project import over an open survey connection, the start-up
// import and the server import.

#include <cstdio>
#include <functional>
#include <vector>

#include "scenecore/view/color_legend.h"
#include "scenecore/view/opengl_view.h"
#include "stratomill/strata_legend.h"
#include "stratomill/stratomill_app_export.h"
#include "utilkit/pp_tooltip.h"

class CADODatabase;
class CClientCapture;
class CGeoPolygon;
class CKvGeoZuanKong;
class CKvGeoDiCeng;
class CMainFrame;
class CStratomillData;
class CWorkspaceBar;
struct tagGeoModelNode;

/// The survey-database schema (0, 1 or 2) of an open connection: the text field "version" of the first row
/// of table version: "Surveydesk5.0(通用版)" gives 2, "4.2QR2" 1, anything else, a missing table or an
/// unreadable row 0.
STRATOMILL_API int GetSurveyDbVersion(CADODatabase* connection);

/// The borehole diameter display scale of the process: the factor the display-scale command last applied
/// to the borehole columns (1 at start). Only that command sets it.
STRATOMILL_API extern double g_dZKDiameterScale;

/// The diameter scale the boreholes' columns are drawn at: the radius every layer shares over 0.8, or
/// `otherwise` when the layers differ in radius or there is no layer. Columns read from a model file keep
/// the radii of the session that saved them, and the boreholes of a survey import start at radius 0.8, so
/// this may differ from g_dZKDiameterScale.
STRATOMILL_API double DrawnBoreholeDiameterScale(const std::vector<CKvGeoZuanKong*>& boreholes, double otherwise);

class STRATOMILL_API CStratomillView : public CKvOpenGLView {
  DECLARE_DYNCREATE(CStratomillView)

 public:
  CStratomillView();
  ~CStratomillView() override;

  /// Links frame, view and project, then imports the survey project of the command line.
  void OnInitialUpdate() override;
  /// The shown model, the project's model-borehole model and, with the built geological model, the
  /// foundation model.
  void DrawScene(UINT mode, int filter) override;
  /// What DrawScene draws: the shown components of the shown model, of the model boreholes and (with the
  /// built geological model) of the foundations; the shown model's extent when none of them is shown.
  void GetSceneExtent(OldType::CKvBox3D& box) override;

  /// The shown model (the view port's scene), or null.
  CStratomillData* ShownModel() const;
  /// The frame holding the view, or null.
  CMainFrame* MainFrame() const;
  /// The frame's workspace bar once it is made, or null.
  CWorkspaceBar* WorkspaceBar() const;
  /// For a change of workspace tab: tab 0 shows the survey-borehole model, tab 1 the terrain model, tab 2
  /// the model of the model tree's first node; a tab whose model does not exist shows none. The camera then
  /// fits the scene, on tab 1 only when the project has at least three terrain points.
  void ShowTabModel(int tab);
  /// Fills the strata legend from the shown model (empty without one).
  void GatherStrata();
  /// Re-applies the project's strata switches to the shown model and repaints.
  void RefreshVisibility();

  /// Builds the geological model of the linked project and shows it, the workspace panels taking the
  /// project with the first model selected; the camera fits the scene.
  void BuildModel();
  /// 35787: builds the model, or offers the strata linking when the project is not linked yet. After a
  /// build the workspace shows the model tab with every stratum shown.
  void OnBuildModel();
  void OnUpdateBuildModel(CCmdUI* pCmdUI);
  /// The editor bars' buttons "应用修改" (1022), "应用" (1038) and "删除剖面" (1047): the bars act on them
  /// themselves; in the view they do nothing.
  void OnEditorBarButton() {}

  // ---- View commands and their enabling rules (view_commands.cpp) -----------------------------------------
  /// What the shown model is, for the enabling rules.
  enum ShownKind { kShownNone, kShownSurvey, kShownTerrain, kShownSection, kShownBuilt };
  ShownKind ShownModelKind() const;
  /// Writes the model to `path` by its extension, any case: ".dxf" and ".3ds" through the model's exports,
  /// ".gom" as the model text file; any other extension writes nothing. Every file is written whole or not
  /// at all (an earlier file stays); a failed DXF or model text file is named with its reason
  /// ("保存文件失败：<path>（<reason>）"), the 3DS writer names its own. \return 1 when a file was written
  static int ExportModelTo(const CString& path, CStratomillData* model);
  /// Writes a captured picture to `path` by its extension, any case: ".bmp" as the captured DIB, ".jpg"
  /// JPEG-encoded from the capture in memory; an empty capture or another extension writes nothing. A
  /// picture that could not be written is named with its reason; an earlier file stays.
  /// \return 1 when a file was written
  static int ExportImageTo(const CString& path, const CClientCapture& capture);
  /// Reads a route file: start and end chainage, the count N, then N point lines "x, y, z" (a line
  /// without exactly three comma-separated fields is skipped but counts); x and y less the origin.
  /// A point whose number is not finite or lies beyond platform::kMaxInputValue refuses the whole file:
  /// no point is kept and `problem` (may be null) names the file and the line (kRouteBadValue).
  /// \return false when the file cannot be opened or is refused
  static bool ReadRouteFile(const char* path, double x0, double y0, int& start, int& end,
                            std::vector<OldType::CGeoVector>& points, CString* problem = nullptr);
  /// "%s": the route file, "%d": its line.
  static const char* const kRouteBadValue;
  /// The route file "XLLC.txt" of the project folder, with the project's plan origin. A refused file is
  /// told in a message box and gives no route.
  /// \return false when the file cannot be opened or is refused
  bool ReadRoute(int& start, int& end, std::vector<OldType::CGeoVector>& points) const;

  void OnShowZuanKong();
  void OnUpdateShowZuanKong(CCmdUI* pCmdUI);
  void OnShowTransparent();
  void OnUpdateShowTransparent(CCmdUI* pCmdUI);
  void OnShowShuiWei();
  void OnUpdateShowShuiWei(CCmdUI* pCmdUI);
  void OnShowLegend();
  void OnUpdateShowLegend(CCmdUI* pCmdUI);
  void OnShowRuler();
  void OnUpdateShowRuler(CCmdUI* pCmdUI);
  void OnShowWaterContent();
  void OnUpdateShowWaterContent(CCmdUI* pCmdUI);
  void OnRulerTextSmaller();
  void OnUpdateRulerTextSmaller(CCmdUI* pCmdUI);
  void OnExportModel();
  void OnExportModelStrata();
  void OnExportImage();
  void OnExportSection();
  void OnUpdateExportSection(CCmdUI* pCmdUI);
  void OnCruise();
  void OnUpdateImportSurvey(CCmdUI* pCmdUI);
  /// 35786: the model options dialog on the project's options (enabled with a project).
  void OnModelOptions();
  void OnUpdateModelOptions(CCmdUI* pCmdUI);

  // ---- Borehole plan drawings and the linking test (geo_map_commands.cpp) -------------------------------
  /// 35785: the project's linking test into the survey-borehole model, then a repaint. Enabled while the
  /// survey-borehole model is shown.
  void OnLinkTest();
  void OnUpdateLinkTest(CCmdUI* pCmdUI);
  /// 35815: the form "等高线" (interval, decimals, mesh length; interval and length above 0), then the
  /// project's contour map. Enabled with a project.
  void OnContourMap();
  /// 35816: the form "等高线" (interpolation box, mesh length above 0), then the project's interpolated or
  /// plain liquefaction zoning map. Enabled with a project.
  void OnLiquefactionMap();

  // ---- Settings dialogs and the volume table (view_settings.cpp) -------------------------------------------
  /// 35810: the ruler text height dialog, starting with m_nRulerTextSize; OK stores the height truncated to
  /// an integer and repaints. Enabled as 35811 (a model shown and the ruler on).
  void OnRulerTextLarger();
  /// 35797: the texture settings of the project for the shown model; when OK changed the display mode or
  /// the automatic normals, the shown model's textures are deleted (the view's GL context current) and the
  /// project loads the stratum textures again under a progress window. Enabled as 35789.
  void OnTextureSettings();
  void OnUpdateTextureSettings(CCmdUI* pCmdUI);
  /// 35873: the display scales. The dialog starts with the view's z scale and the diameter scale the
  /// columns are drawn at (DrawnBoreholeDiameterScale, g_dZKDiameterScale when they share none). OK sets
  /// the view's z scale and, for a diameter scale other than g_dZKDiameterScale or than the one some column
  /// is drawn at, gives every borehole column of the survey-borehole and model-borehole models the radius
  /// 0.8 x scale, rebuilds it and stores the scale in g_dZKDiameterScale. After OK and Cancel alike the
  /// shown model takes the view's z scale and the camera fits the scene. Enabled and checked as 35789.
  void OnDisplayScales();
  /// 35818: the survey import options of the project (sample import, thin layer merging). Always enabled.
  void OnZKImportSetup();
  void OnUpdateAlwaysEnabled(CCmdUI* pCmdUI);
  /// Gives every borehole column of `model` the radius 0.8 x `diameterScale` on each layer and rebuilds its
  /// columns and extent. A radius the model file could not keep (stratomill::IsModelFileValue) changes
  /// nothing. \return the number of columns changed
  static int ApplyBoreholeDiameterScale(CStratomillData* model, double diameterScale);
  /// Frame command 35791: the shown model computes the strata volumes of the project, then the volume
  /// table shows them (mode 0). Nothing without a project or a shown model.
  void QueryVolumes();

  // ---- Commands reached by their numbers only (route_commands.cpp) ----------------------------------------
  /// A model is shown and it is not the survey-borehole model.
  bool ShownModelNotSurvey() const;
  /// Enabled while ShownModelNotSurvey (35798, 35799, 35800, 35809).
  void OnUpdateShownNotSurvey(CCmdUI* pCmdUI);
  /// Enabled while the project object exists (35815, 35816, 35817).
  void OnUpdateProjectExists(CCmdUI* pCmdUI);
  /// 35798: the shown model searches its strata's outlines with the project's outline angle (5 degrees
  /// without a project).
  void OnFindStrataOutlines();
  /// 35799: the terrain clipping of the shown model by the project's terrain.
  void OnClipByTerrain();
  /// 35800: pick mode 1, the shown model's point components highlighted (status 5).
  void OnMovePoints();
  /// 35809 and 35817: no action.
  void OnNoAction() {}

  CString m_strProjectFolder;  ///< project edition: the chosen project's folder, with its separator
  CString m_strProjectName;    ///< project edition: the chosen project's name

  // ---- Survey exchange (survey_exchange.cpp) ---------------------------------------------------------------
  /// Imports a project of the open survey connection: the project number already set in the project object,
  /// or the one the user chooses (schema 2: the only project). \return 1 when a project was imported
  int ImportSurveyProject(CADODatabase* connection);
  /// Imports the project number already set in the project object over a server connection.
  void ImportServerProject(CADODatabase* connection);
  /// The start-up import: the project object's data source, opened with its schema's password, when the
  /// source is not empty. Any failure leaves the view empty without a message.
  void StartupImport();

  // ---- Section-line write-back (section_line_export.cpp) ---------------------------------------------------
  /// 35792: the section line drawn in the plan drawing dialog (mode 0) is written into the open survey
  /// database (WriteSectionLine with the project's strata and outline, the view's origin and project
  /// number). Nothing without the project object, a shown model or a connection, or when the dialog is
  /// cancelled.
  void ExportSectionLine(CADODatabase* connection);
  /// Writes a section line in one transaction: a borehole vertex (`holes[i]` not null) gives its name; a
  /// free vertex gives a virtual borehole "VK-<ms>-<n>" from `model` at its model point (survey point less
  /// (x0, y0)), written with ToDataBase in survey coordinates. A free vertex outside `outline` is moved
  /// onto it, 0.001 inside towards its neighbour (the previous vertex, the next for the first), across any
  /// edge including the closing one; one next to an outside vertex, or one under which the model has no
  /// stratum, is skipped. Then one p_PouXian row (GCSY, "VP-<ms>-1", the names joined by ","), its values
  /// bound. Fewer than two vertices, or fewer than two names left, show kSectionTooFewHoles; a refused
  /// borehole (ToDataBase's message) or row (kSectionInsertFailed) rolls everything back; success shows
  /// kSectionWritten; a commit whose read-back finds the file locked past the busy wait shows
  /// kSectionWrittenUnverified with the lock's text. A progress window owned by `progressOwner` follows the
  /// vertices.
  /// \param line the vertices in survey coordinates
  /// \return 1 when the section was written
  static int WriteSectionLine(CADODatabase& connection, CStratomillData& model, const std::vector<CKvGeoDiCeng*>& strata,
                              const CGeoPolygon& outline, double x0, double y0, long project, const CGeoPolygon& line,
                              const std::vector<CKvGeoZuanKong*>& holes, CWnd* progressOwner);
  static const char* const kSectionTooFewHoles;   ///< "钻孔数小于2个，导出失败!"
  static const char* const kSectionInsertFailed;  ///< "导出剖线失败！"
  static const char* const kSectionWritten;       ///< "导出剖线成功！"
  static const char* const kSectionWrittenUnverified;  ///< "剖线已写入，但未能读回核对！"

  // ---- File steps of the frame's imports (view_imports.cpp) ------------------------------------------------
  /// Reads the project's faults from the open fault file, rebuilds the fault surfaces of the survey-borehole
  /// model (made first when there is none), shows that model and fits the camera. A refused file (the
  /// reader's message) changes nothing. The stream is neither opened nor closed. \return LoadFault's result
  int ImportFaults(FILE* fp);
  /// Reads the terrain points of the open point file and shows the terrain model. When the reader skipped
  /// lines that do not hold three numbers, a message says how many; a refused file (a value that is no
  /// survey coordinate, fewer than three points) gives the reader's reason and changes nothing.
  /// \return LoadTerrainPnt's result. Given the file's GBK path, every refusal names the file.
  int ImportTerrainPoints(FILE* fp, const char* path = nullptr);
  /// Reads the terrain points of the contour lines of the open DXF file and shows the terrain model; a
  /// stream that is not DXF, or a drawing the reader refused, gives a message and changes nothing.
  /// \return LoadTerrainDxf's result. Given the file's GBK path, every refusal names the file.
  int ImportTerrainContours(FILE* fp, const char* path = nullptr);
  /// Gives the terrain surface the image file `path` and repaints.
  void LoadSurfaceImage(const char* path);
  /// After a terrain import: the frame shows the terrain model, the workspace panels take the project and
  /// the terrain tab is selected.
  void ShowImportedTerrain();
  /// Runs a terrain reader `load` that is handed ShowImportedTerrain as its step with the new terrain: an
  /// exception out of the showing puts the old terrain back (the reader does) and shows again the model
  /// that was shown. \return what `load` returns
  int ShowingNewTerrain(const std::function<int(const std::function<void()>&)>& load);

  // ---- Mouse and picking (view_mouse.cpp) ------------------------------------------------------------------
  /// Drags the armed operation's shape, moves the held point component, hover-picks the hot object, and
  /// leaves the camera alone while a component is held or Ctrl or Shift is down.
  void OnMouseMove(UINT nFlags, CPoint point) override;
  /// Pick mode 1: holds the top point component under the cursor. With the section editor shown: holds the
  /// top stratum solid and selects the section edge of its tag.
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  /// The held component's last move and release (nothing when none is held).
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  /// Carries the armed operation out after the user's confirmation.
  void OnRButtonDown(UINT nFlags, CPoint point) override;
  /// Relays the message to the tooltip, then the base's handling.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  /// Hides the tooltip, then the base's.
  void OnDestroy() override;
  /// The default window handling only: the middle button does not move the camera here.
  void OnMButtonDown(UINT nFlags, CPoint point) override;
  /// The cursor the last mouse move chose, when there is one.
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
  /// Esc: clears the armed operation and leaves pick mode, hiding the point components.
  void CancelOperation();
  /// Moves or turns the armed operation's shape by one mouse step to `point`.
  void DragOperation(UINT nFlags, CPoint point);
  /// Moves the held point component to the model point under `point` along the axis the keys choose.
  void DragPicked(UINT nFlags, CPoint point);
  /// The tooltip text for the cursor's current state ("" for no tooltip).
  CString ToolTipText();
  /// The tooltip's display notification: hands it ToolTipText().
  void OnToolTipDisplay(NMHDR* pNMHDR, LRESULT* pResult);
  /// Carries the armed operation out on the model of `node`. \return the project operation's result; -1
  /// when a horizontal plane lies outside the model's elevation range
  int CarryOutOperation(tagGeoModelNode* node);

  int m_nOperation = 0;          ///< armed cut or excavation (0 none ... 8 foundation pit)
  int m_nPickMode = 0;           ///< 1: point components can be picked and moved
  int m_bShowRuler = 0;          ///< ruler overlay on
  int m_nRulerTextSize = 5;      ///< ruler label height, model units
  int m_bShowZuanKong = 0;       ///< borehole columns of the model-borehole model shown
  int m_bShowShuiWei = 0;        ///< water-table surfaces shown
  int m_bTransparent = 0;        ///< stratum solids translucent
  int m_bShowWaterContent = 0;   ///< water-content colouring and legend on
  CStrataLegend m_StrataLegend;  ///< legend of the shown model's strata
  int m_bShowLegend = 0;         ///< strata legend on
  long m_nGCSY = -1;             ///< survey project number of the imported project
  CGouJian3D* m_pPickedGouJian = nullptr;  ///< component held by the left button; not owned

  // ---- Site levelling and foundation pit (site_levelling.cpp) ------------------------------------------------
  /// Refusal of a range or pit outline of fewer than three vertices.
  static const char* const kTooFewVertices;
  /// 35793: the site range drawn on the plan, clipped by the site outline, levelled to the elevation the
  /// user gives; the cut per stratum and the fill total in the volume table. A piece whose cut and fill
  /// fails ends the command without a table. \return 1 when the table was shown
  int LevelSite();
  /// 35794: the pit outline drawn on the plan and its bottom elevation set up as the shown model's
  /// excavation, operation 8 armed (the right button digs). \return 1 when armed
  int DigPit();

  // ---- Overlays, ruler, legends and printing (view_overlay.cpp) ------------------------------------------------
  /// One ruler mark: the model coordinate and its label ("%.2f" of coordinate x label scale + origin).
  struct RulerMark {
    double c;
    CString label;
  };
  /// The marks of one axis from `cmin` to `cmax`: every tenth of the extent up to the end, only the first
  /// for an extent below 1e-5.
  static std::vector<RulerMark> RulerMarks(double cmin, double cmax, double labelScale, double origin);
  /// The printed picture on a device of `horzRes` pixels over `horzSizeMm` millimetres: 210 mm wide, as
  /// high as the capture's proportions give. Empty for a device or capture without size.
  static CRect PrintRect(int horzRes, int horzSizeMm, int captureWidth, int captureHeight);

  /// The armed cut or excavation, the strata legend and the water-content legend (render mode only).
  void DrawFromCommander() override;
  /// The ruler along three edges of the shown model's extent and, in the project edition, the route line.
  void DrawRuler();
  /// The route line of the project edition through `points` (model coordinates, drawn without the display
  /// offsets and scales), with its start and end chainages ("Dgk%d+%d") at its ends. Fewer than two points
  /// draw nothing.
  void DrawRoute(int startChainage, int endChainage, const std::vector<CGeoVertex>& points);
  /// A chainage in metres as a route label: "Dgk" kilometres "+" metres.
  static CString ChainageLabel(int chainage);
  /// Printing only: the capture painted 210 mm wide.
  void OnDraw(CDC* pDC) override;
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override;
  /// 57607 and 57609: capture the client area, then print or preview it.
  void OnPrintCaptured();
  void OnPrintPreviewCaptured();
  void OnUpdatePrint(CCmdUI* pCmdUI);
  /// The first update's set-up of the legends' fonts (with a project object) and of the tooltip.
  void SetUpOverlays();

  CKvYuTuTuLi m_ColorLegend;  ///< colour legend of the water content
  CPPToolTip m_ToolTip;       ///< rich-text tooltip of the view, created by the first update

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  /// Step 6 of the import: the project object's survey import of `project`, then the survey-borehole model
  /// shown and the camera fitted. \return 1 on success
  int LoadProject(CADODatabase* connection, long project);
  /// The view port's plan origin follows the project object's.
  void FollowProjectOrigin();
};
