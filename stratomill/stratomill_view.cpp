// The main program's 3D view: its first update, the scene pass, the strata legend's list, the strata
// visibility and the model build.

#include "stratomill/stratomill_view.h"

#include <GL/gl.h>

#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/ui_provider.h"
#include "scenecore/components/draw_helpers.h"
#include "scenecore/components/goujian3d.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "stratomill/resources.h"
#include "stratomill/stratomill_app.h"

namespace {

/// Component type of fault surfaces.
constexpr BYTE kFaultSurfaceType = 82;
/// Project edition: the stratum whose switches the fault surfaces follow.
constexpr int kFaultStratumIndex = 8;

/// Hands the view's display transform to a model before it is drawn.
void CopyDisplayTransform(const IViewPort& port, CStratomillData& model) {
  // DrawScene repeats this copy before each DrawGL, so a changed offset or scale in the view
  // reaches the models with the next frame.
  for (int k = 0; k < 3; ++k) {
    model.m_dOffset[k] = port.m_dDispOffset[k];
    model.m_dScale[k] = port.m_dDispScale[k];
  }
}

}  // namespace

// Lets the document template made in InitInstance create the view from its runtime class, through
// the default constructor.
IMPLEMENT_DYNCREATE(CStratomillView, CKvOpenGLView)

BEGIN_MESSAGE_MAP(CStratomillView, CKvOpenGLView)
  ON_COMMAND(ID_SHOW_ZUANKONG, OnShowZuanKong)
  ON_UPDATE_COMMAND_UI(ID_SHOW_ZUANKONG, OnUpdateShowZuanKong)
  ON_COMMAND(ID_SHOW_TRANSPARENT, OnShowTransparent)
  ON_UPDATE_COMMAND_UI(ID_SHOW_TRANSPARENT, OnUpdateShowTransparent)
  ON_COMMAND(ID_SHOW_SHUIWEI, OnShowShuiWei)
  ON_UPDATE_COMMAND_UI(ID_SHOW_SHUIWEI, OnUpdateShowShuiWei)
  ON_COMMAND(ID_SHOW_LEGEND, OnShowLegend)
  ON_UPDATE_COMMAND_UI(ID_SHOW_LEGEND, OnUpdateShowLegend)
  ON_COMMAND(ID_SHOW_RULER, OnShowRuler)
  ON_UPDATE_COMMAND_UI(ID_SHOW_RULER, OnUpdateShowRuler)
  ON_COMMAND(ID_SHOW_WATERCONTENT, OnShowWaterContent)
  ON_UPDATE_COMMAND_UI(ID_SHOW_WATERCONTENT, OnUpdateShowWaterContent)
  ON_COMMAND(ID_RULER_TEXT_SMALLER, OnRulerTextSmaller)
  ON_UPDATE_COMMAND_UI(ID_RULER_TEXT_SMALLER, OnUpdateRulerTextSmaller)
  ON_COMMAND(ID_EXPORT_MODEL, OnExportModel)
  ON_COMMAND(ID_EXPORT_MODEL_STRATA, OnExportModelStrata)
  ON_COMMAND(ID_EXPORT_IMAGE, OnExportImage)
  ON_COMMAND(ID_EXPORT_SECTION, OnExportSection)
  ON_UPDATE_COMMAND_UI(ID_EXPORT_SECTION, OnUpdateExportSection)
  ON_COMMAND(ID_CRUISE, OnCruise)
  ON_UPDATE_COMMAND_UI(ID_IMPORT_SURVEY, OnUpdateImportSurvey)
  ON_COMMAND(ID_BUILD_MODEL, OnBuildModel)
  ON_UPDATE_COMMAND_UI(ID_BUILD_MODEL, OnUpdateBuildModel)
  ON_COMMAND(ID_MODEL_OPTIONS, OnModelOptions)
  ON_UPDATE_COMMAND_UI(ID_MODEL_OPTIONS, OnUpdateModelOptions)
  // Commands reached by their numbers only (route_commands.cpp).
  ON_COMMAND(ID_FIND_STRATA_OUTLINES, OnFindStrataOutlines)
  ON_UPDATE_COMMAND_UI(ID_FIND_STRATA_OUTLINES, OnUpdateShownNotSurvey)
  ON_COMMAND(ID_CLIP_BY_TERRAIN, OnClipByTerrain)
  ON_UPDATE_COMMAND_UI(ID_CLIP_BY_TERRAIN, OnUpdateShownNotSurvey)
  ON_COMMAND(ID_MOVE_POINTS, OnMovePoints)
  ON_UPDATE_COMMAND_UI(ID_MOVE_POINTS, OnUpdateShownNotSurvey)
  ON_COMMAND(ID_FAULT_PROCESSING, OnNoAction)
  ON_UPDATE_COMMAND_UI(ID_FAULT_PROCESSING, OnUpdateShownNotSurvey)
  ON_COMMAND(ID_SECTION_EDIT_132, OnNoAction)
  ON_UPDATE_COMMAND_UI(ID_SECTION_EDIT_132, OnUpdateProjectExists)
  ON_COMMAND(CPouMianEditBar::IDC_APPLY, OnEditorBarButton)
  ON_COMMAND(IDC_ZK_EDITOR_APPLY, OnEditorBarButton)
  ON_COMMAND(CPouMianEditBar::IDC_DELETE, OnEditorBarButton)
  ON_COMMAND(ID_FILE_PRINT, OnPrintCaptured)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnPrintPreviewCaptured)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdatePrint)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdatePrint)
  ON_COMMAND(ID_RULER_TEXT_LARGER, OnRulerTextLarger)
  ON_UPDATE_COMMAND_UI(ID_RULER_TEXT_LARGER, OnUpdateRulerTextSmaller)
  ON_COMMAND(ID_TEXTURE_SETTINGS, OnTextureSettings)
  ON_UPDATE_COMMAND_UI(ID_TEXTURE_SETTINGS, OnUpdateTextureSettings)
  ON_COMMAND(ID_DISPLAY_SCALES, OnDisplayScales)
  ON_UPDATE_COMMAND_UI(ID_DISPLAY_SCALES, OnUpdateShowTransparent)
  ON_COMMAND(ID_ZK_IMPORT_SETUP, OnZKImportSetup)
  ON_UPDATE_COMMAND_UI(ID_ZK_IMPORT_SETUP, OnUpdateAlwaysEnabled)
  ON_COMMAND(ID_LINK_TEST, OnLinkTest)
  ON_UPDATE_COMMAND_UI(ID_LINK_TEST, OnUpdateLinkTest)
  ON_COMMAND(ID_CONTOUR_MAP, OnContourMap)
  ON_UPDATE_COMMAND_UI(ID_CONTOUR_MAP, OnUpdateProjectExists)
  ON_COMMAND(ID_LIQUEFACTION_MAP, OnLiquefactionMap)
  ON_UPDATE_COMMAND_UI(ID_LIQUEFACTION_MAP, OnUpdateProjectExists)
  ON_NOTIFY(PPTTN_DISPLAY, 0, OnToolTipDisplay)
END_MESSAGE_MAP()

CStratomillView::CStratomillView() = default;

CStratomillView::~CStratomillView() = default;

// The cast gives null both when no database is set and when it is of another type, so callers need
// only one test for "no model shown".
CStratomillData* CStratomillView::ShownModel() const { return dynamic_cast<CStratomillData*>(m_pDataBase); }

CMainFrame* CStratomillView::MainFrame() const { return dynamic_cast<CMainFrame*>(GetParentFrame()); }

// Gives null until the bar's window exists, so callers can skip their workspace updates with one
// test, even while the frame is still being created.
CWorkspaceBar* CStratomillView::WorkspaceBar() const {
  CMainFrame* frame = MainFrame();
  return frame != nullptr && frame->m_wndWorkspace.m_hWnd != nullptr ? &frame->m_wndWorkspace : nullptr;
}

// Picks the project's model for the tab, hands it to the frame and then fits the view. An unknown
// tab, a missing project or an empty model tree leaves the model null, and the frame is still told
// to show that.
void CStratomillView::ShowTabModel(int tab) {
  CStratomillData* model = nullptr;
  bool fit = true;
  if (g_pGeoInfo != nullptr) {
    switch (tab) {
      case workspace::kTabZuanKong: model = g_pGeoInfo->m_pZuanKongData; break;
      case workspace::kTabTerrain:
        model = g_pGeoInfo->m_pTerrainData;
        // With fewer than three entries in m_vecTerrain the terrain model is shown, but the
        // current zoom is kept.
        fit = g_pGeoInfo->m_vecTerrain.size() >= 3;
        break;
      case workspace::kTabModel: {
        // Only the first node of the tree is used. Both the position and its data can be null, so
        // each is tested before m_pData is read.
        CModelTree::Position first = g_pGeoInfo->m_ModelTree.begin();
        model = first != nullptr && first->data != nullptr ? first->data->m_pData : nullptr;
        break;
      }
      default: break;
    }
  }
  if (CMainFrame* frame = MainFrame()) frame->ShowModel(model);
  // Comes after ShowModel so that the zoom applies to the newly chosen model, not the previous
  // one.
  if (fit) OnZoomAll();
}

// Connects the view, the frame, the project and the workspace bar before anything is loaded.
// InitInstance creates the project object before the shell command that leads here, and sets the
// caption afterwards because the import may supply the project name.
void CStratomillView::OnInitialUpdate() {
  CKvOpenGLView::OnInitialUpdate();
  CFrameWnd* parent = GetParentFrame();
  // m_pFrame accepts any CAD frame, while the calls below need the main frame. A frame of another
  // kind therefore only gets its active view port set directly.
  m_pFrame = dynamic_cast<CKvCADFrameBase*>(parent);
  CMainFrame* frame = dynamic_cast<CMainFrame*>(parent);
  if (frame != nullptr)
    frame->SetActiveViewPort(this);
  else if (m_pFrame != nullptr)
    m_pFrame->m_pActiveViewPort = this;
  if (g_pGeoInfo != nullptr) g_pGeoInfo->m_pFrame = frame;
  if (CWorkspaceBar* bar = WorkspaceBar()) bar->m_pGeoInfo = g_pGeoInfo;
  SetUpOverlays();
  // Has to stay last: the import relies on the frame, project and bar links made above.
  StartupImport();
}

void CStratomillView::DrawScene(UINT mode, int) {
  CStratomillData* model = ShownModel();
  // Returns before glPushAttrib, so the attribute stack stays balanced when there is no model.
  if (model == nullptr) return;
  glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT);
  // These light settings belong to the lighting attributes saved above, so glPopAttrib undoes them
  // at the end of the pass.
  if (g_pGeoInfo != nullptr && g_pGeoInfo->m_bAutoNormal) {
    const GLfloat ambient[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    const GLfloat diffuse[4] = {0.7f, 0.7f, 0.7f, 1.0f};
    const GLfloat specular[4] = {0.9f, 0.9f, 0.9f, 1.0f};
    double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
    model->GetExtent(xmin, ymin, zmin, xmax, ymax, zmax);
    // The light sits 10 units beyond the model's upper corner on each axis: a maximum of (100,
    // 200, 30) puts it at (110, 210, 40). The last component 1 makes it a positional light, not a
    // directional one.
    const GLfloat position[4] = {static_cast<GLfloat>(xmax + 10), static_cast<GLfloat>(ymax + 10),
                                 static_cast<GLfloat>(zmax + 10), 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    // GL transforms the position by the modelview matrix current at this call, so the view's
    // matrix must already be in place.
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);
  }
  CopyDisplayTransform(*this, *model);
  model->DrawGL(mode);
  // The ruler is left out of selection and feedback passes, so it cannot be picked.
  if (m_bShowRuler && mode == GL_RENDER) DrawRuler();
  if (g_pGeoInfo != nullptr) {
    // The boreholes are drawn with whichever model is shown, unlike the foundations below.
    if (CStratomillData* boreholes = g_pGeoInfo->m_pModelZKData) {
      CopyDisplayTransform(*this, *boreholes);
      boreholes->DrawGL(mode);
    }
    // The foundations stand on the built geological model only, not on the models cut from it.
    CModelTree::Position first = g_pGeoInfo->m_ModelTree.begin();
    const tagGeoModelNode* node = first != nullptr ? first->data : nullptr;
    if (CStratomillData* foundations = g_pGeoInfo->m_pJiChuData;
        foundations != nullptr && node != nullptr && node->m_pData == model) {
      CopyDisplayTransform(*this, *foundations);
      foundations->DrawGL(mode);
    }
  }
  glPopAttrib();
}

namespace {

/// Widens `box` by the extents of the components of `data` that are drawn and not hidden.
void IncludeShown(OldType::CKvBox3D& box, CKvCADDataBase& data) {
  // GetNext moves pos on before the tests, so skipping a component with continue cannot stall the
  // loop. Hidden components are left out, so they do not enlarge the extent.
  CObject3DUndoContain& all = *data.GetContain();
  for (POSITION pos = all.GetHeadPosition(); pos != nullptr;) {
    const CGouJian3D* gj = all.GetNext(pos);
    if (gj == nullptr || gj->DrawsNothing() || !gj->IsVisable()) continue;
    const OldType::CKvBox3D& e = gj->m_Extent;
    if (e.xmin > e.xmax || e.ymin > e.ymax || e.zmin > e.zmax) continue;  // never measured
    scenecore::draw::Include(box, e);
  }
}

}  // namespace

// Measures the same models that DrawScene draws: the shown one, the boreholes and, on the built
// model, the foundations. A change to what is drawn there needs the same change here, or the
// extent will not match the picture.
void CStratomillView::GetSceneExtent(OldType::CKvBox3D& box) {
  CStratomillData* model = ShownModel();
  if (model == nullptr) {
    CKvOpenGLView::GetSceneExtent(box);
    return;
  }
  // Starts inverted, with minimum above maximum, so the first included box defines it. If nothing
  // is included it stays inverted, which the test at the end detects.
  OldType::CKvBox3D shown = scenecore::draw::EmptyBox();
  IncludeShown(shown, *model);
  if (g_pGeoInfo != nullptr) {
    if (g_pGeoInfo->m_pModelZKData != nullptr) IncludeShown(shown, *g_pGeoInfo->m_pModelZKData);
    CModelTree::Position first = g_pGeoInfo->m_ModelTree.begin();
    const tagGeoModelNode* node = first != nullptr ? first->data : nullptr;
    if (g_pGeoInfo->m_pJiChuData != nullptr && node != nullptr && node->m_pData == model)
      IncludeShown(shown, *g_pGeoInfo->m_pJiChuData);
  }
  // One inverted axis is enough to show that nothing visible was measured. The base class then
  // supplies the extent, so callers do not receive an inverted box from here.
  if (shown.xmin > shown.xmax || shown.ymin > shown.ymax || shown.zmin > shown.zmax)
    CKvOpenGLView::GetSceneExtent(box);
  else
    box = shown;
}

// The legend keeps plain pointers to strata it does not own and reads them at each draw. Gather
// them again whenever the shown model or its strata change. With no model the list is left empty.
void CStratomillView::GatherStrata() {
  m_StrataLegend.m_aDiCeng.clear();
  if (CStratomillData* model = ShownModel()) model->FindDiCengAry(m_StrataLegend.m_aDiCeng);
}

void CStratomillView::RefreshVisibility() {
  CStratomillData* model = ShownModel();
  if (model != nullptr && g_pGeoInfo != nullptr) {
    // Runs before the fault surfaces are handled, so the status set for them below is the one that
    // remains.
    model->ProcessVisible(g_pGeoInfo);
    // The project edition shows its fault surfaces as its ninth stratum is switched (when it has one).
    const CKvGeoDiCeng* stratum = g_nXiangMu == 2 ? g_pGeoInfo->GetDiCeng(kFaultStratumIndex) : nullptr;
    if (stratum != nullptr) {
      // Hidden wins over translucent: a stratum with m_bVisible 0 and m_bTranslucent 1 gives
      // kStatusHidden.
      const BYTE status = !stratum->m_bVisible        ? kStatusHidden
                          : stratum->m_bTranslucent != 0 ? kStatusTranslucent
                                                         : kStatusNormal;
      CGouJian3DMap& faults = model->m_mapGouJian[kFaultSurfaceType];
      // GetNextAssoc moves pos forward and sets it to null after the last entry, which ends the
      // loop. An entry may hold a null component, hence the test before its status is set.
      for (POSITION pos = faults.GetStartPosition(); pos != nullptr;) {
        DWORD id = 0;
        CGouJian3D* gj = nullptr;
        faults.GetNextAssoc(pos, id, gj);
        if (gj != nullptr) gj->set_m_byteStatus(status);
      }
    }
  }
  // Requested even without a model or project. FALSE skips erasing the background before the
  // repaint.
  Invalidate(FALSE);
}

// ---- Model build -----------------------------------------------------------------------------------------------

void CStratomillView::BuildModel() {
  // Builds through the project and then shows the result. If FormGeoModel returns null, the shown
  // model and the workspace tree stay as they were, but the editor bars are already closed and the
  // zoom still runs.
  if (g_pGeoInfo == nullptr) return;
  if (CMainFrame* frame = MainFrame()) frame->CloseEditorBars();
  if (tagGeoModelNode* node = g_pGeoInfo->FormGeoModel()) {
    if (CMainFrame* frame = MainFrame()) frame->ShowModel(node->m_pData);
    if (CWorkspaceBar* bar = WorkspaceBar()) {
      // The project is set again so that the bar takes in the new node, and only then is the node
      // selection cleared.
      bar->SetProject(g_pGeoInfo);
      bar->SelectModelNode(nullptr);
    }
  }
  OnZoomAll();
}

void CStratomillView::OnBuildModel() {
  if (g_pGeoInfo == nullptr) return;
  // Building needs linked sections. Answering Yes only sends the linking command; this handler
  // then returns without building, whatever the answer.
  if (!g_pGeoInfo->m_bLinked) {
    const int answer = platform::Ui().MessageBox(
        "尚未进行剖面连层操作，无法生成三维模型，是否现在进行剖面连层操作?", "提示", MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES) {
      // SendMessage returns only after the frame has handled the linking command.
      if (CMainFrame* frame = MainFrame()) frame->SendMessage(WM_COMMAND, ID_AUTO_LINKING, 0);
    }
    return;
  }
  BuildModel();
  // Applies the view's borehole switch to the borehole model after the build, so that the display
  // agrees with the menu state.
  if (g_pGeoInfo->m_pModelZKData != nullptr) g_pGeoInfo->m_pModelZKData->ProcessZuanKongShow(m_bShowZuanKong);
  // The view's switch and the model's m_bShowValue are cleared together, so a new model starts
  // without values and the two agree.
  m_bShowWaterContent = 0;
  if (CStratomillData* model = ShownModel()) model->m_bShowValue = 0;
  Invalidate(TRUE);
  // Done last, when the model exists: the bar moves to the model tab and all strata are switched
  // on.
  if (CWorkspaceBar* bar = WorkspaceBar()) {
    bar->SelectTab(workspace::kTabModel);
    bar->ShowAllStrata(1);
  }
}

// Linking is not required here, because OnBuildModel itself offers to do it when it is still to be
// done.
void CStratomillView::OnUpdateBuildModel(CCmdUI* pCmdUI) { pCmdUI->Enable(g_pGeoInfo != nullptr); }
