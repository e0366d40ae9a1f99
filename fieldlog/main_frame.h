#pragma once
// CMainFrame: Fieldlog's only frame. On the 2D frame base it holds the plan view with the prompt pane (the
// screen menu stays hidden), the program toolbar (133) with the platform's view toolbar right of it on the
// top row, the plan's component store, and two hidden 3D windows (3D boreholes and 3D model). It registers
// the typed command keywords, turns command ids into running 2D commands (one undo step each), and handles
// the program's menu commands: the survey import, the model build, the two 3D window toggles and the two
// queries.
//
// Enabling rules of menu 130: the import, the terrain import (which does nothing) and the model build are
// always enabled; "查看三维钻孔" needs the 3D borehole data, "查看三维模型", "任意点柱状图" and "任意剖面" need
// the 3D model data; a toggle carries a check mark while its window is visible. Items without a handler are
// disabled.
//
// Ownership: the frame owns the component store and both 3D windows; the 3D data belong to the geology
// object (g_pSurveyGeoInfo), the windows only show them.

#include "draftkit/view/tq_frame_base.h"
#include "fieldlog/fieldlog_export.h"

class CADODatabase;
class CADORecordset;
class CDlg3DWindow;
class CFieldlogView;
class CStratomillData;
class CSurveyGridData;
class CSurveyGeoInfo;

/// Command ids of Fieldlog's 2D commands.
enum : int {
  kCmdAddNetLine = 0x60002,
  kCmdAddRect = 0x60004,
  kCmdAddArc = 0x60006,
  kCmdAddArcBy3P = 0x60007,
  kCmdAddOrthoGrid = 0x60008,
  kCmdAddArcGrid = 0x60009,
  kCmdMoveNetLine = 0x70001,
  kCmdRotateNetLine = 0x70003,
  kCmdMirrorNetLine = 0x70004,
  kCmdDelNetLine = 0x70005,
  kCmdDelNetNode = 0x70006,
  kCmdQueryZKZZT = 0x80001,
  kCmdQueryPouMian = 0x80002,
};

class FIELDLOG_API CMainFrame : public CTqFrameBase {
  DECLARE_DYNCREATE(CMainFrame)

 public:
  CMainFrame();
  /// Deletes the store, then destroys and deletes the model window and the borehole window.
  ~CMainFrame() override;

  // ---- Frame ---------------------------------------------------------------------------------------------
  /// Hides the screen menu, then the framework's activation.
  void ActivateFrame(int nCmdShow = -1) override;
  /// The plan view's class (CFieldlogView).
  CRuntimeClass* GetGraphicView() override;

  // ---- Commands ------------------------------------------------------------------------------------------
  /// Creates the command of a Fieldlog id (none for other ids), then the base's dispatch, which records the
  /// id as the last command and runs the platform's own commands.
  void InvokeCommand(int id, int flag) override;
  /// Hook before the keywords are registered (does nothing).
  virtual void PrepareCommands();
  /// The platform's basic keywords, then the long name and the abbreviation of each net command (flag 0).
  virtual void AddCommandKeywords();
  virtual void DoCommand_AddNetLine();
  virtual void DoCommand_AddArc();
  virtual void DoCommand_AddArcBy3P();
  virtual void DoCommand_AddRect();
  virtual void DoCommand_AddOrthoGrid();
  virtual void DoCommand_AddArcGrid();
  virtual void DoCommand_MoveNetLine();
  virtual void DoCommand_RotateNetLine();
  virtual void DoCommand_MirrorNetLine();
  virtual void DoCommand_DelNetLine();
  virtual void DoCommand_DelNetNode();
  void DoCommand_QueryZKZZT();
  void DoCommand_QueryPouMian();

  // ---- Menu commands -------------------------------------------------------------------------------------
  /// 32771: one project of a survey database file (.mdb or .sqlite) into the geology object, the boreholes
  /// as symbols into a new store and the 3D borehole data rebuilt. A cancelled dialog, a file that does not
  /// open, a missing project table or a failed import change nothing; the first two say why
  /// (OpenSurveyProjects).
  void OnImportSurvey();
  /// Refusal of a survey file that does not open ("%s": the file; the database's reason follows on the
  /// next line when it gives one).
  static constexpr const char* kSurveyOpenFailed = "无法打开勘察数据库文件：%s";
  /// Refusal of a survey file without a readable project table ("%s": the file; the reason follows).
  static constexpr const char* kSurveyNoProjects = "勘察数据库文件中没有可读的工程表（x_GongCheng）：%s";
  /// Opens the survey file (the password from the settings file) and its project table. \return FALSE,
  /// having said why (kSurveyOpenFailed, kSurveyNoProjects) and closed the database, when either fails
  static BOOL OpenSurveyProjects(CADODatabase& database, CADORecordset& projects, const char* path,
                                 const char* settingsPath);
  /// Project `project` of the open survey database into the geology object: both 3D windows let go of the
  /// 3D data first; on success the plan gets a new store with one symbol per borehole and the 3D borehole
  /// data are rebuilt; a failed import keeps plan, symbols and 3D data. The windows get the data again.
  /// \return the import's answer (1 / 0)
  int ImportProject(CADODatabase& database, long project);
  /// 32774: does nothing.
  void OnImportTerrain();
  /// 32775: the 3D model built into a new container; it replaces the old model only when the build succeeds.
  void OnBuild3DModel();
  /// 32780 / 32781: shows or hides the 3D window and hands it the current data.
  void OnView3DBoreholes();
  void OnView3DModel();
  /// 32779 / 32782: the column chart and the section command.
  void OnQueryZKZZT();
  void OnQueryPouMian();
  void OnUpdateAlways(CCmdUI* pCmdUI);
  void OnUpdateView3DBoreholes(CCmdUI* pCmdUI);
  void OnUpdateView3DModel(CCmdUI* pCmdUI);
  /// 32779 and 32782: enabled when the 3D model data exist.
  void OnUpdateQuery(CCmdUI* pCmdUI);

  // ---- Members -------------------------------------------------------------------------------------------
  CSurveyGridData* m_pGridData = nullptr;   ///< the plan's component store (owned)
  CFieldlogView* m_pPlanView = nullptr;      ///< the plan view (owned by the window layer)
  CDlg3DWindow* m_pZKWindow = nullptr;       ///< 3D borehole window (owned)
  CDlg3DWindow* m_pModelWindow = nullptr;    ///< 3D model window (owned)
  CToolBar m_wndProgramBar;                  ///< program toolbar 133
  /// The settings file that holds the survey database password ("Stratomill.ini" in the program's folder).
  CString m_strSettingsPath;

 protected:
  /// Framework frame, program toolbar docked at the top, view toolbar right of it, status bar, maximised
  /// with the program's title. \return -1 when the frame or the program toolbar cannot be made
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  /// The base's panes, the two hidden 3D windows, an empty store for the plan view and the keywords.
  /// \return 0 when the base could not make its panes
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

  DECLARE_MESSAGE_MAP()

 private:
  /// Makes `store` the plan's store: the running command is cancelled, the views are pointed at the new
  /// store, and only then the old store is deleted.
  void ReplaceStore(CSurveyGridData* store);
  /// Hands both 3D windows their current data (null detaches).
  void AttachWindows(CStratomillData* boreholes, CStratomillData* model);
  /// Hands a new command the store and view and runs it as one undo step.
  template <class Cmd>
  void StartCommand();
};
