#pragma once
// CMainFrame: the main program's only frame. It holds the 3D view as its client, the main toolbar (143, or
// 146 in launch mode 1), the display toolbar (145) and the platform's two view toolbars on one row at the
// top, inserts the platform's view menu as "视图(&V)" after "文件(&F)", shows one model at a time
// (ShowModel) and handles the frame commands: the bar toggles, automatic strata linking, help, the model
// file's save and read, the borehole completion, the imports of terrain points and contours, the client's
// terrain map, the terrain's surface image and faults, and the set-up of cutting planes, excavations and an
// imported 3DS solid on the shown model (cut_commands.cpp), and the survey import and section-line
// write-back (survey_commands.cpp).
//
// The workspace bar (docked on the left at start) holds the three workspace panels. Its pin moves them to
// the auto-hide strip of its dock side (message 0x414); the frame lays the four strips (top, left, right,
// bottom) out around its docking manager's area. A change of workspace tab (message 0x4C2) closes the
// editor bars and shows the tab's model.
//
// The two editor bars are dialog bars hidden at start: the borehole editor (dialog 154, id 35822) docks
// on the right only, the section editor (dialog 147, id 35825) at the bottom only. Their toggles show the
// model each edits and hide the other bar; their apply commands (35832, 35833) are enabled while their bar
// is shown. The borehole panel's choice (message 0x4C3) is the borehole the borehole editor shows.
//
// The shown model has one owner: the scene of the active view port (the view's m_pDataBase). The frame
// keeps no pointer of its own; ShownModel reads the port. The models themselves belong to the project
// object (g_pGeoInfo).
//
// Enabling rules of the frame's commands (a command without a handler is disabled by the framework):
//   A always; B the project has at least one borehole; C a built model is shown and the model panel has a
//   selected model node; D the shown model is the project's survey-borehole model (also while neither
//   exists); E a terrain model exists; F the bar is shown (check mark of a toggle).

#include "scenecore/view/cad_frame_base.h"
#include "stratomill/auto_hide_bar.h"
#include "stratomill/borehole_editor_bar.h"
#include "stratomill/section_editor_bar.h"
#include "stratomill/stratomill_app_export.h"
#include "stratomill/workspace_bar.h"

class CStratomillData;
class CStratomillView;

class STRATOMILL_API CMainFrame : public CKvCADFrameBase {
  DECLARE_DYNCREATE(CMainFrame)

 public:
  CMainFrame();
  ~CMainFrame() override;

  // ---- Frame steps ---------------------------------------------------------------------------------------
  /// Main toolbar, display toolbar (hidden main toolbar in the project edition), then the view toolbars.
  /// \return -1 when the main or display toolbar cannot be created or loaded, else the base's result
  int CreateToolBar() override;
  /// Docks the four toolbars on the top row: main, 1003, 1005, display. \return 1
  int UpdateToolBar() override;
  /// The strips with items take their sides of the client area (top, left, right, bottom, each from what
  /// the ones before left), the docking manager lays bars and view out in the rest.
  void RecalcLayout(BOOL bNotify = TRUE) override;
  /// Keyboard navigation while a view exists: Escape cancels the view's operation and goes on; with the
  /// right Control key held the arrows move, turn or zoom the camera by the view's hand mode (pan, turn,
  /// zoom: left and right pass through). Everything else goes to the base.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // ---- Shown model ---------------------------------------------------------------------------------------
  /// Makes `model` the shown one (null shows none): the active view port's scene. A model gets this frame
  /// as its owner frame, computes its extent and fills the view's strata legend; the view is repainted.
  void ShowModel(CStratomillData* model);
  /// The model the active view port shows, or null.
  CStratomillData* ShownModel() const;
  /// Makes the view's view port the frame's active view port (null for none).
  void SetActiveViewPort(CStratomillView* view);
  /// The main view: the active view port's view, or null.
  CStratomillView* MainView() const;
  /// Lets the view re-apply the strata's shown flags to the shown model.
  void ApplyStrataVisibility();
  /// Caption: the edition title, "-" and the project name.
  void ShowProjectCaption();

  // ---- Enabling rules ------------------------------------------------------------------------------------
  /// B: the project has at least one borehole.
  bool HasBoreholes() const;
  /// True for a model that is neither the survey-borehole, the terrain nor the linking-section model.
  static bool IsBuiltModel(const CStratomillData* model);
  /// The model panel has a selected model node (false until the workspace bar exists).
  virtual bool HasSelectedModelNode() const;
  /// C: a built model is shown and the model panel has a selected model node.
  bool IsBuiltModelActive() const;
  /// D: the shown model is the survey-borehole model (also when neither exists).
  bool IsSurveyModelShown() const;
  /// E: a terrain model exists.
  bool HasTerrainModel() const;
  /// Rule B: the terrain imports (35819, 35851) and the fault import (35784).
  void OnUpdateHasBoreholes(CCmdUI* pCmdUI);
  /// Rule E: the surface image (35820).
  void OnUpdateHasTerrainModel(CCmdUI* pCmdUI);

  // ---- Commands ------------------------------------------------------------------------------------------
  void OnViewMainBar();
  void OnViewViewBar();
  void OnViewZoomBar();
  void OnViewDisplayBar();
  void OnUpdateViewMainBar(CCmdUI* pCmdUI);
  void OnUpdateViewViewBar(CCmdUI* pCmdUI);
  void OnUpdateViewZoomBar(CCmdUI* pCmdUI);
  void OnUpdateViewDisplayBar(CCmdUI* pCmdUI);
  /// 35808: shows or hides the workspace bar; its check mark follows the bar's visibility.
  void OnViewWorkspace();
  void OnUpdateViewWorkspace(CCmdUI* pCmdUI);
  /// 35824: links the strata over the borehole triangulation, rebuilds the linking-section model and shows it;
  /// a shown section editor is refreshed.
  void OnAutoLinking();
  /// 35882: lengthens the boreholes from the deeper ones (asking first when the project is linked; the
  /// editor bars close once the user goes on). Only
  /// when the completion succeeds are the linking and the models made from the boreholes dropped: the
  /// survey-borehole model is rebuilt and shown, the project is no longer linked and the camera fits the
  /// scene. A completion that fails leaves models, linking and linked flag as they were.
  void OnCompleteZuanKong();
  /// 35823: the linking rule dialog on the project's rule.
  void OnLinkingRule();
  /// 35871: opens the help file of the program folder with the desktop's viewer.
  void OnHelpChm();
  /// 35795: writes the project into a model file chosen in a save dialog (nothing while no model is shown).
  void OnSaveModelFile();
  /// 35772: reads a model file chosen in an open dialog into the project and shows its boreholes. The editor
  /// bars close before the file is read and again after.
  void OnReadModelFile();
  /// 35819: terrain points (".pnt", first filter) or terrain contour lines (".dxf", second filter) of the
  /// chosen file, handed to the view.
  void OnImportTerrain();
  /// 35851: the INSERTs on layer "GCD" of the chosen client map (DXF) as terrain points, handed to the view
  /// as a point file in memory. A file that the DXF reader refuses (no DXF, cut short, a number beyond the
  /// input bound) changes nothing, with the message kClientMapUnreadable; a map without such inserts keeps
  /// the terrain, with the message kClientMapNoPoints.
  void OnImportClientTerrain();
  static const char* const kClientMapNoPoints;
  /// "%s": the file; the reader's reason (with the line) follows on the next line.
  static const char* const kClientMapUnreadable;
  /// 35820: the chosen image as the terrain's surface image.
  void OnImportSurfaceImage();
  /// 35784: the faults of the chosen fault file (".ggz"), handed to the view.
  void OnImportFault();
  // ---- Cutting planes, excavations and the imported solid (cut_commands.cpp) -----------------------------
  // Each sets its plane or excavation up on the shown built model (its extent computed afresh), arms the
  // view's operation and repaints the view with erasing; the view carries the operation out. A cancelled
  // form or file dialog changes nothing. The elevation range is the model extent's lowest to highest z.
  /// 35776: the vertical cutting plane through the middle of the model. Arms operation 1.
  void OnCutVertical();
  /// 35777: the horizontal cutting plane at the elevation of the form "平切" (default the middle of the
  /// elevation range, limited to the range). Arms operation 2.
  void OnCutHorizontal();
  /// 35779: the free cutting plane across the model. Arms operation 3.
  void OnCutAnyPlane();
  /// 35780: the square shaft of the form "挖方坑" (side, bottom elevation). Arms operation 4.
  void OnDigRectHole();
  /// 35781: the circular shaft of the form "挖圆坑" (diameter, bottom elevation). Arms operation 5.
  void OnDigRoundHole();
  /// 35782: the free hole of the form "挖任意圆洞" (diameter). Arms operation 6.
  void OnDigAnyHole();
  /// 35790: the solid of the chosen 3DS file, placed by the model's placement form. Arms operation 7. A
  /// file that is not a 3DS file (kNot3DSFile) or holds no mesh (kNo3DSSolid) is refused with a message
  /// and arms nothing; a damaged file is reported by the reader and arms nothing either.
  void OnImport3DS();
  static const char* const kNot3DSFile;  ///< format with the path
  static const char* const kNo3DSSolid;
  /// 35793 and 35794: the view's site levelling and foundation pit (rule C).
  void OnLevelSite();
  void OnDigPit();
  /// Rule C.
  void OnUpdateBuiltModelActive(CCmdUI* pCmdUI);
  /// 35791: the view's volume query.
  void OnQueryVolumes();

  // ---- Route commands of the project edition (route_commands.cpp) ---------------------------------------
  /// 35879: the route read, the form "横断面里程" asks the chainage (start to end chainage, default the
  /// start); the vertical cutting plane of the shown built model is turned square to the route at that
  /// chainage, centred on its point (turned about the model's centre and moved by minus the centre when
  /// the route does not reach it), and operation 1 armed. Nothing without a readable route or when the
  /// form is cancelled.
  void OnCrossSectionByChainage();
  /// 35881, project edition only: the dialog "线路边界延伸实体设置" asks the section kind and distance of a
  /// tunnel along the route on the shown built model, and operation 6 is armed. Without a readable route
  /// the tunnel set-up only clears the model's excavation; operation 6 is armed all the same, and the right
  /// button then cuts nothing and disarms it.
  void OnDisplayRange();

  // ---- Survey exchange (35783, 35792) ---------------------------------------------------------------------
  /// 35783: the editor bars close, the import dialog asks for a survey database and its schema (the last
  /// chosen one preset, m_nDbVersion), and the view imports a project of it. The project's data source,
  /// project number, schema and server flag change only when the import succeeds; a cancelled dialog, a
  /// file that does not open or a failed import leave them as they were. Success clears m_bAutoTuiDing.
  void OnImportSurvey();
  /// 35792: asks for a survey database, opens it with the schema-0 password and lets the view write a
  /// section line into it (CStratomillView::ExportSectionLine). A driver refusing the file shows
  /// kWriteBackNoConnection; a file no driver takes ends the command silently.
  void OnExportSectionLine();
  static const char* const kWriteBackNoConnection;

  // ---- Foundations ---------------------------------------------------------------------------------------
  /// 35850: the foundation application dialog on the project; on OK the project rebuilds its foundation
  /// model from the foundations it laid out. The view zooms to everything after OK and Cancel alike.
  void OnFoundations();

  // ---- Editor bars ---------------------------------------------------------------------------------------
  /// Hides the section editor and then the borehole editor, each only when shown, through their toggles.
  void CloseEditorBars();
  /// The toggle of an editor bar, 35822 (borehole editor) or 35825 (section editor). Before the borehole
  /// editor is shown: the survey-borehole model is shown, the editor takes the project and the current
  /// borehole and is refreshed, a shown section editor is toggled off and the first workspace tab selected
  /// (nothing of this without the project or its survey-borehole model). The section editor first switches
  /// the view's water-content colouring off; before it is shown it needs the linking-section model (else
  /// kNotLinked is shown and the bar stays hidden), shows that model, takes the project and is refreshed,
  /// toggles a shown borehole editor off and selects the first workspace tab. Hiding a bar always succeeds.
  /// \return TRUE when the bar was toggled
  BOOL OnEditorBar(UINT nID);
  static const char* const kNotLinked;
  /// Check mark of an editor bar's toggle: the bar is shown.
  void OnUpdateEditorBar(CCmdUI* pCmdUI);
  /// 35832: the borehole editor applies its edits (enabled while it is shown).
  void OnApplyZuanKongEdit();
  void OnUpdateApplyZuanKongEdit(CCmdUI* pCmdUI);
  /// 35833: the section editor applies its edits (enabled while it is shown).
  void OnApplySectionEdit();
  void OnUpdateApplySectionEdit(CCmdUI* pCmdUI);
  /// After the project's linking or boreholes were made anew: each shown editor bar takes the project and is
  /// refreshed, so that none keeps showing (or applies) records that have gone.
  void RefreshEditorBars();

  // ---- Presumed boreholes (presumed_boreholes_dialog.h) ---------------------------------------------------
  /// 35838: the presumed-boreholes dialog on the project with m_bAutoTuiDing. When it ends with the Cancel
  /// result (its "确定", Escape, the close box) the survey-borehole model is rebuilt and shown, a shown section
  /// editor is toggled off, the workspace panels and a shown editor bar take the project again. The flag
  /// takes the dialog's value.
  void OnPresumedZuanKong();
  /// 35874: copies of every borehole at the width asked (dialog 176) on each side of the line from the
  /// smallest-x to the largest-x borehole (the first of equal ones), named with "_L" (left of the line) and
  /// "_R"; then the survey-borehole model is rebuilt and shown, a shown section editor is toggled off, the
  /// panels refreshed and m_bAutoTuiDing set. Refused with kAutoTuiDingDone while the flag is set; nothing
  /// with fewer than two boreholes, when both ends are one borehole, or when the width is cancelled.
  void OnAutoPresumedZuanKong();
  static const char* const kAutoTuiDingDone;
  /// Rule D.
  void OnUpdateSurveyModelShown(CCmdUI* pCmdUI);

  // ---- Project edition (project_commands.cpp) ------------------------------------------------------------
  /// 35876: the project's strata as one model (also sent by start-up): the model tree is emptied, a node named
  /// with the project name holds a new model over the site box of "project.ini", whose plan centre becomes
  /// the plan origin of the project and the view port; the strata are imported into it
  /// (stratomill::ImportProjectStrata), the node shown, made current and selected on the model tab; the view
  /// looks from the top with the ruler on. Nothing without a view.
  void OnProjectStrataImport();
  /// 35880: the chosen 3DS file becomes the project's foundation model (stratomill::ImportStructure3DS).
  void OnImportStructure();
  /// 35875: the current model node is cut by the vertical plane along the site box's plan diagonal; the
  /// current node is selected in the model panel when the cut succeeds.
  void OnSiteBoxSection();

  /// 57606: the framework's printer set-up.
  void OnFilePrintSetup();
  void OnUpdateAlways(CCmdUI* pCmdUI);

  /// The strip of a side (autohide::kTop...).
  CAutoHideBar& AutoHideStrip(int side) { return m_wndAutoHide[side]; }

  CWorkspaceBar m_wndWorkspace;  ///< "模型空间", id 20090608
  CZKEditBar m_wndZKEditBar;        ///< borehole editor, dialog 154, id 35822
  CPouMianEditBar m_wndPouMianBar;  ///< section editor, dialog 147, id 35825
  CToolBar m_wndMainBar;      ///< main toolbar: 143, or 146 in launch mode 1
  CToolBar m_wndDisplayBar;   ///< display toolbar 145
  int m_nDbVersion = 0;       ///< survey-database schema last chosen in the import dialog
  int m_nCurZuanKong = -1;    ///< borehole last chosen in the borehole panel
  BYTE m_bAutoTuiDing = 0;    ///< 1 after presumed boreholes were laid out automatically
  CAutoHideBar m_wndAutoHide[4];  ///< top, left, right and bottom strip

 protected:
  /// Asks for an existing file with `filterText`. \return whether one was chosen; `filter` gets the chosen
  /// filter
  static bool ChooseFile(const char* filterText, CString& path, int& filter);
  /// The base's creation (toolbars and view menu), the four strips and the workspace bar docked on the
  /// left, the view menu as "视图(&V)" at position 1, then the borehole editor docked on the right and the
  /// section editor docked at the bottom, both hidden. \return -1 when the base or a bar fails
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnSize(UINT nType, int cx, int cy) override;
  /// 0x414 (lParam a pinnable bar): its panels go to the strip of its dock side between two separators,
  /// the bar hides and the strip shows. \return 0
  LRESULT OnPinBar(WPARAM wParam, LPARAM lParam);
  /// 0x4C2 (wParam the tab): the editor bars close, the view shows the tab's model. \return 0
  LRESULT OnWorkspaceTabChanged(WPARAM wParam, LPARAM lParam);
  /// 0x4C3 (wParam the borehole panel's row): the current borehole; a shown borehole editor takes it with
  /// the project and is refreshed. \return 0
  LRESULT OnZuanKongSelected(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  void ToggleBar(CControlBar& bar);
  /// The shown model when it is a built one and the view exists, its extent computed afresh; else null.
  CStratomillData* CutTarget();
  /// Arms the view's operation and repaints the view with erasing.
  void ArmOperation(int operation);
  static void CheckBar(CCmdUI* pCmdUI, CControlBar& bar);
};
