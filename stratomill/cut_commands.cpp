// The frame's commands that prepare a cut of the shown built model: the cutting planes, the shafts and the
// free hole, and the solid of a 3DS file. Each sets the plane or excavation up on the model and arms the
// view's operation; the view carries it out on the model node the user picks.

#include <cstdio>

#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/encoding.h"
#include "platform/core/ui_provider.h"
#include "scenecore/components/3ds_chunks.h"
#include "stratomill/main_frame.h"
#include "stratomill/stratomill_view.h"
#include "widgetry/easy_input.h"

namespace {

// The view's armed operations.
constexpr int kOpVertical = 1;
constexpr int kOpHorizontal = 2;
constexpr int kOpAnyPlane = 3;
constexpr int kOpRectHole = 4;
constexpr int kOpRoundHole = 5;
constexpr int kOpAnyHole = 6;
constexpr int kOpSolid = 7;

// Limits and defaults of the forms (metres).
constexpr double kMinSize = 0.01;
constexpr double kMaxSquareSize = 100000.0;
constexpr double kMaxDiameter = 1000000.0;
constexpr double kDefaultSize = 10.0;
constexpr double kDefaultSquareBottom = -10.0;
constexpr double kDefaultRoundBottom = -12.0;
/// A shaft may reach this far below the model.
constexpr double kBottomBelowModel = 10.0;

/// Shows the form with the one-off input call. \return true when the user confirmed it
bool Confirmed(CEasyInput& input, const char* title) { return input.DoInput(title, 1, 1, 0) == 1; }

/// Whether the file opens and starts with the 3DS main chunk.
bool Looks3DS(const char* path) {
  FILE* fp = platform::FopenGbk(path, "rb");
  if (fp == nullptr) return false;
  unsigned char id[2] = {0, 0};
  const bool read = std::fread(id, 1, 2, fp) == 2;
  std::fclose(fp);
  return read && (id[0] | (id[1] << 8)) == threeds::kChunkMain;
}

}  // namespace

const char* const CMainFrame::kNot3DSFile = "无法读取3ds文件：%s";
const char* const CMainFrame::kNo3DSSolid = "该3ds文件中没有实体，未导入。";

CStratomillData* CMainFrame::CutTarget() {
  CStratomillData* model = ShownModel();
  if (MainView() == nullptr || !IsBuiltModel(model)) return nullptr;
  model->CalExtent();
  return model;
}

void CMainFrame::ArmOperation(int operation) {
  CStratomillView* view = MainView();
  view->m_nOperation = operation;
  view->Invalidate(TRUE);
}

void CMainFrame::OnUpdateBuiltModelActive(CCmdUI* pCmdUI) { pCmdUI->Enable(IsBuiltModelActive()); }

void CMainFrame::OnCutVertical() {
  CStratomillData* model = CutTarget();
  if (model == nullptr) return;
  model->IniPlane_ShuQie();
  ArmOperation(kOpVertical);
}

void CMainFrame::OnCutHorizontal() {
  CStratomillData* model = CutTarget();
  if (model == nullptr) return;
  const double low = model->m_Extent.zmin, high = model->m_Extent.zmax;
  double z = (low + high) / 2.0;
  CEasyInput input;
  input.AddDouble("平切高程(m)", &z, "%.2f")->SetLimit(low, high);
  if (!Confirmed(input, "平切")) return;
  model->IniPlane_PingQie(z);
  ArmOperation(kOpHorizontal);
}

void CMainFrame::OnCutAnyPlane() {
  CStratomillData* model = CutTarget();
  if (model == nullptr) return;
  model->IniAnyPlane_Qie();
  ArmOperation(kOpAnyPlane);
}

void CMainFrame::OnDigRectHole() {
  CStratomillData* model = CutTarget();
  if (model == nullptr) return;
  double size = kDefaultSize, bottom = kDefaultSquareBottom;
  CEasyInput input;
  input.AddDouble("方坑大小(m)", &size, "%.2f")->SetLimit(kMinSize, kMaxSquareSize);
  input.AddDouble("坑底高程(m)", &bottom, "%.2f")
      ->SetLimit(model->m_Extent.zmin - kBottomBelowModel, model->m_Extent.zmax);
  if (!Confirmed(input, "挖方坑")) return;
  model->IniRectHole_Qie_SX(size, bottom);
  ArmOperation(kOpRectHole);
}

void CMainFrame::OnDigRoundHole() {
  CStratomillData* model = CutTarget();
  if (model == nullptr) return;
  double diameter = kDefaultSize, bottom = kDefaultRoundBottom;
  CEasyInput input;
  input.AddDouble("圆坑直径(m)", &diameter, "%.2f")->SetLimit(kMinSize, kMaxDiameter);
  input.AddDouble("坑底高程(m)", &bottom, "%.2f")
      ->SetLimit(model->m_Extent.zmin - kBottomBelowModel, model->m_Extent.zmax);
  if (!Confirmed(input, "挖圆坑")) return;
  model->IniRoundHole_Qie_SX(diameter / 2.0, bottom);
  ArmOperation(kOpRoundHole);
}

void CMainFrame::OnDigAnyHole() {
  CStratomillData* model = CutTarget();
  if (model == nullptr) return;
  double diameter = kDefaultSize;
  CEasyInput input;
  input.AddDouble("洞直径(m)", &diameter, "%.2f")->SetLimit(kMinSize, kMaxDiameter);
  if (!Confirmed(input, "挖任意圆洞")) return;
  model->IniHoleAny(diameter / 2.0);
  ArmOperation(kOpAnyHole);
}

void CMainFrame::OnImport3DS() {
  CStratomillData* model = CutTarget();
  if (model == nullptr) return;
  CString path;
  int filter = 1;
  if (!ChooseFile("3ds文件(*.3ds)|*.3ds||", path, filter)) return;
  // A file the reader would refuse without a word is told before the placement form is asked.
  if (!Looks3DS(path)) {
    CString text;
    text.Format(kNot3DSFile, static_cast<const char*>(path));
    platform::Ui().MessageBox(text, "提示", MB_OK | MB_ICONWARNING);
    return;
  }
  // 0: the placement form was cancelled (the scene is as it was) or the file is damaged (the reader has
  // reported it and the scene is empty).
  const int loaded = model->Ini3DSObj(path);
  if (loaded == 1 && model->m_3DSScene.m_vecMesh.empty())
    platform::Ui().MessageBox(kNo3DSSolid, "提示", MB_OK | MB_ICONWARNING);
  if (model->m_3DSScene.m_vecMesh.empty()) {
    // An armed cut by the earlier solid has nothing left to cut with.
    if (MainView()->m_nOperation == kOpSolid) MainView()->m_nOperation = 0;
    return;
  }
  if (loaded == 1) ArmOperation(kOpSolid);
}
