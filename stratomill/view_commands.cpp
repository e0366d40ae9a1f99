// The view's own commands: the display switches with their enabling and check rules, the model, per-stratum
// and image exports, the section drawing of the current cut, and the camera cruise along the route file.

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/encoding.h"
#include "platform/core/input_limits.h"
#include "platform/core/safe_file.h"
#include "platform/core/ui_provider.h"
#include "scenecore/view/client_capture.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "stratomill/model_option_dialogs.h"
#include "stratomill/stratomill_app.h"
#include "stratomill/stratomill_view.h"
#include "utilkit/rgb_surface.h"
#include "widgetry/easy_input.h"

namespace {

/// The route file's name in the project folder.
constexpr const char* kRouteFileName = "XLLC.txt";
/// Cruise period: default and limits of the form (milliseconds).
constexpr int kDefaultCruisePeriod = 300;
constexpr double kMinCruisePeriod = 0.01;
constexpr double kMaxCruisePeriod = 100000.0;

/// The extension of a path after its last dot, upper-cased; empty without one.
std::string UpperExtension(const CString& path) {
  const std::string text = static_cast<const char*>(path);
  const std::string::size_type dot = text.find_last_of('.');
  const std::string::size_type slash = text.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  std::string ext = text.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

/// A picture surface filled from a captured DIB of 24 bits (rows padded to 4 bytes, bottom row first, or
/// top row first with a negative height) in the surface's tight, bottom-first layout.
class CCaptureSurface : public CRGBSurface {
 public:
  bool Fill(const CClientCapture& capture) {
    const BITMAPINFO* info = capture.GetBitmapInfo();
    const BYTE* bits = capture.GetBits();
    if (info == nullptr || bits == nullptr || info->bmiHeader.biBitCount != 24) return false;
    const int width = info->bmiHeader.biWidth;
    const bool topFirst = info->bmiHeader.biHeight < 0;
    const int height = topFirst ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    if (width <= 0 || height <= 0) return false;
    const size_t rowSize = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    const size_t tight = static_cast<size_t>(width) * 3;
    m_aPixels.assign(tight * height, 0);
    for (int row = 0; row < height; ++row) {
      const int source = topFirst ? height - 1 - row : row;
      std::memcpy(&m_aPixels[tight * row], bits + rowSize * source, tight);
    }
    m_nWidth = width;
    m_nHeight = height;
    m_nBitsPerPixel = 24;
    return true;
  }
};

/// The leading integer of a line, as atoi reads it (text after the number is ignored).
int LeadingInt(const char* line) { return std::atoi(line); }

/// The line without blanks (spaces, tabs, line ends) at both ends.
std::string Trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const std::string::size_type first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

/// Reads one line of any length; false at the end of the file.
bool ReadLine(FILE* fp, std::string& line) {
  line.clear();
  int c;
  while ((c = std::fgetc(fp)) != EOF) {
    if (c == '\n') return true;
    line.push_back(static_cast<char>(c));
  }
  return !line.empty();
}

/// Asks where to save, offering the project's name as the file name. \return false when cancelled
bool AskSavePath(const char* filter, const char* defExt, CString& path) {
  platform::FileDialogRequest request;
  request.open = false;
  request.filter = filter;
  request.defExt = defExt;
  const CString name = g_pGeoInfo != nullptr ? g_pGeoInfo->m_strGCMC : CString();  // outlives the dialog
  request.initialPath = name;
  request.overwritePrompt = true;
  int filterIndex = 1;
  return platform::Ui().FileDialogEx(request, path, filterIndex);
}

}  // namespace

CStratomillView::ShownKind CStratomillView::ShownModelKind() const {
  const CStratomillData* model = ShownModel();
  if (model == nullptr) return kShownNone;
  if (g_pGeoInfo != nullptr) {
    if (model == g_pGeoInfo->m_pZuanKongData) return kShownSurvey;
    if (model == g_pGeoInfo->m_pTerrainData) return kShownTerrain;
    if (model == g_pGeoInfo->MadePouMianModel()) return kShownSection;
  }
  return kShownBuilt;
}

// ---- Display switches -------------------------------------------------------------------------------------

void CStratomillView::OnShowZuanKong() {
  m_bShowZuanKong = !m_bShowZuanKong;
  if (g_pGeoInfo != nullptr && g_pGeoInfo->m_pModelZKData != nullptr)
    g_pGeoInfo->m_pModelZKData->ProcessZuanKongShow(m_bShowZuanKong);
  Invalidate(TRUE);
}

void CStratomillView::OnUpdateShowZuanKong(CCmdUI* pCmdUI) {
  const ShownKind kind = ShownModelKind();
  const bool boreholes = g_pGeoInfo != nullptr && g_pGeoInfo->m_pModelZKData != nullptr;
  pCmdUI->Enable(boreholes && kind != kShownSurvey && kind != kShownTerrain);
  pCmdUI->SetCheck(m_bShowZuanKong);
}

void CStratomillView::OnShowTransparent() {
  CStratomillData* model = ShownModel();
  if (model == nullptr) return;
  // The strata's flags follow the switch as the command leaves it; the survey-borehole model keeps it.
  if (ShownModelKind() != kShownSurvey) {
    m_bTransparent = !m_bTransparent;
    model->ProcessAlfa(m_bTransparent);
  }
  if (g_pGeoInfo != nullptr)
    for (CKvGeoDiCeng* stratum : g_pGeoInfo->m_vecDiCeng)
      if (stratum != nullptr) stratum->m_bTranslucent = m_bTransparent;
  if (ShownModelKind() != kShownSurvey) Invalidate(TRUE);
}

void CStratomillView::OnUpdateShowTransparent(CCmdUI* pCmdUI) {
  pCmdUI->Enable(ShownModelKind() == kShownBuilt);
  pCmdUI->SetCheck(m_bTransparent);
}

void CStratomillView::OnShowShuiWei() {
  m_bShowShuiWei = !m_bShowShuiWei;
  if (g_pGeoInfo != nullptr && g_pGeoInfo->m_pModelZKData != nullptr)
    g_pGeoInfo->m_pModelZKData->ProcessShuiWeiShow(m_bShowShuiWei);
  Invalidate(FALSE);
}

void CStratomillView::OnUpdateShowShuiWei(CCmdUI* pCmdUI) {
  const bool boreholes = g_pGeoInfo != nullptr && g_pGeoInfo->m_pModelZKData != nullptr;
  const ShownKind kind = ShownModelKind();
  pCmdUI->Enable(boreholes && kind != kShownSurvey && kind != kShownTerrain && kind != kShownSection);
  pCmdUI->SetCheck(m_bShowShuiWei);
}

void CStratomillView::OnShowLegend() {
  const ShownKind kind = ShownModelKind();
  if (kind == kShownNone || kind == kShownSurvey) return;
  m_bShowLegend = !m_bShowLegend;
  Invalidate(FALSE);
}

void CStratomillView::OnUpdateShowLegend(CCmdUI* pCmdUI) {
  // The water-content legend takes the strata legend's place.
  if (m_bShowWaterContent) m_bShowLegend = 0;
  const ShownKind kind = ShownModelKind();
  pCmdUI->Enable(kind != kShownNone && kind != kShownSurvey && kind != kShownTerrain && !m_bShowWaterContent);
  pCmdUI->SetCheck(m_bShowLegend);
}

void CStratomillView::OnShowRuler() {
  if (ShownModel() == nullptr) return;
  m_bShowRuler = !m_bShowRuler;
  Invalidate(FALSE);
}

void CStratomillView::OnUpdateShowRuler(CCmdUI* pCmdUI) {
  pCmdUI->Enable(ShownModel() != nullptr);
  pCmdUI->SetCheck(m_bShowRuler);
}

void CStratomillView::OnShowWaterContent() {
  m_bShowWaterContent = !m_bShowWaterContent;
  if (CStratomillData* model = ShownModel()) model->m_bShowValue = m_bShowWaterContent;
  Invalidate(FALSE);
}

void CStratomillView::OnUpdateShowWaterContent(CCmdUI* pCmdUI) {
  CStratomillData* model = ShownModel();
  pCmdUI->Enable(ShownModelKind() == kShownBuilt);
  pCmdUI->SetCheck(model != nullptr && model->m_bShowValue);
}

void CStratomillView::OnRulerTextSmaller() {
  if (m_nRulerTextSize > 0) --m_nRulerTextSize;
  Invalidate(FALSE);
}

void CStratomillView::OnUpdateRulerTextSmaller(CCmdUI* pCmdUI) {
  pCmdUI->Enable(ShownModel() != nullptr && m_bShowRuler);
}

void CStratomillView::OnUpdateImportSurvey(CCmdUI* pCmdUI) { pCmdUI->Enable(g_nLaunchMode != 1); }

void CStratomillView::OnModelOptions() {
  if (g_pGeoInfo == nullptr) return;
  // The dialog edits copies; the options change only on OK, and the next model build reads them.
  CDlgModelOption dlg(this);
  dlg.m_bChaZhi = g_pGeoInfo->m_bChaZhi;
  dlg.m_nMethod = g_pGeoInfo->m_nChaZhiMethod;
  dlg.m_nMiDu = g_pGeoInfo->m_nChaZhiDensity;
  dlg.m_bDiXing = g_pGeoInfo->m_bAddTerrain;
  dlg.m_bShuiWei = g_pGeoInfo->m_bShuiWei;
  if (dlg.DoModal() != IDOK) return;
  g_pGeoInfo->m_bChaZhi = dlg.m_bChaZhi;
  g_pGeoInfo->m_nChaZhiMethod = dlg.m_nMethod;
  g_pGeoInfo->m_nChaZhiDensity = dlg.m_nMiDu;
  g_pGeoInfo->m_bAddTerrain = dlg.m_bDiXing;
  g_pGeoInfo->m_bShuiWei = dlg.m_bShuiWei;
}

void CStratomillView::OnUpdateModelOptions(CCmdUI* pCmdUI) { pCmdUI->Enable(g_pGeoInfo != nullptr); }

// ---- Exports ----------------------------------------------------------------------------------------------

namespace {

/// Tells the user which file could not be written and why.
void TellSaveFailure(const CString& path) {
  platform::Ui().MessageBox(platform::SaveFailureTextFor(path), "提示", MB_OK);
}

}  // namespace

int CStratomillView::ExportModelTo(const CString& path, CStratomillData* model) {
  if (model == nullptr) return 0;
  const std::string ext = UpperExtension(path);
  // The 3DS writer names its own failures; the DXF and model text files are named here.
  if (ext == "3DS") return model->OutPutModel3DS(path, g_pGeoInfo);
  platform::ClearSaveFailure();
  if (ext == "DXF") {
    if (model->OutPutModelDXF(path, g_pGeoInfo) == 1) return 1;
    TellSaveFailure(path);
    return 0;
  }
  if (ext == "GOM") {
    // Written beside the target and renamed over it when whole: a failed write keeps an earlier file.
    platform::SafeFileWriter out;
    if (out.Open(path)) {
      if (model->SaveData(out.Stream()) != 1) out.GiveUp();
      if (out.Stream() != nullptr && out.Commit()) return 1;
    }
    TellSaveFailure(path);
    return 0;
  }
  return 0;
}

void CStratomillView::OnExportModel() {
  CStratomillData* model = ShownModel();
  if (model == nullptr) return;
  CString path;
  if (!AskSavePath("DXF格式 (*.dxf)|*.dxf|3DS格式 (*.3ds)|*.3ds|Kelvo格式(*.gom)|*.gom||", "dxf", path)) return;
  ExportModelTo(path, model);
}

void CStratomillView::OnExportModelStrata() {
  CStratomillData* model = ShownModel();
  if (model == nullptr) return;
  CString folder;
  if (!platform::Ui().FolderDialog("请选择文件存放位置：", folder)) return;
  model->OutPutDCModelDXF(folder, g_pGeoInfo);
}

int CStratomillView::ExportImageTo(const CString& path, const CClientCapture& capture) {
  if (capture.IsPaintNULL()) return 0;
  const std::string ext = UpperExtension(path);
  if (ext != "BMP" && ext != "JPG") return 0;
  platform::ClearSaveFailure();
  bool written;
  if (ext == "BMP") {
    written = capture.WriteDIB(path) != 0;
  } else {
    // Encoded straight from the capture: no temporary file is left behind.
    CCaptureSurface surface;
    written = surface.Fill(capture) && surface.SaveToFile(path, 1, -1);
  }
  if (written) return 1;
  TellSaveFailure(path);
  return 0;
}

void CStratomillView::OnExportImage() {
  // The picture is taken before any dialog covers the view.
  CClientCapture capture;
  CRect client;
  GetClientRect(&client);
  capture.Capture(m_hDC, client);
  CString path;
  if (!AskSavePath("jpg格式 (*.jpg)|*.jpg|bmp格式 (*.bmp)|*.bmp||", "jpg", path)) return;
  ExportImageTo(path, capture);
}

// ---- Section drawing and cruise ---------------------------------------------------------------------------

void CStratomillView::OnExportSection() {
  CStratomillData* model = ShownModel();
  if (model == nullptr || g_pGeoInfo == nullptr || g_pGeoInfo->m_pCurModelNode == nullptr) return;
  model->OutCutPouMian(g_pGeoInfo->m_pCurModelNode->m_pPlane, g_pGeoInfo);
}

void CStratomillView::OnUpdateExportSection(CCmdUI* pCmdUI) {
  const ShownKind kind = ShownModelKind();
  const bool plane = g_pGeoInfo != nullptr && g_pGeoInfo->m_pCurModelNode != nullptr &&
                     g_pGeoInfo->m_pCurModelNode->m_pPlane != nullptr;
  pCmdUI->Enable(kind != kShownNone && kind != kShownSurvey && plane);
}

const char* const CStratomillView::kRouteBadValue =
    "路线文件“%s”第%d行的数值不是有限数或绝对值超过1000000000，路线未读取。";

bool CStratomillView::ReadRouteFile(const char* path, double x0, double y0, int& start, int& end,
                                    std::vector<OldType::CGeoVector>& points, CString* problem) {
  points.clear();
  if (problem != nullptr) problem->Empty();
  FILE* fp = platform::FopenGbk(path, "r");
  if (fp == nullptr) return false;
  std::string line;
  start = ReadLine(fp, line) ? LeadingInt(line.c_str()) : 0;
  end = ReadLine(fp, line) ? LeadingInt(line.c_str()) : 0;
  const int count = ReadLine(fp, line) ? LeadingInt(line.c_str()) : 0;
  for (int i = 0; i < count && ReadLine(fp, line); ++i) {
    std::vector<std::string> pieces;
    std::string::size_type from = 0;
    for (;;) {
      const std::string::size_type comma = line.find(',', from);
      pieces.push_back(Trimmed(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    if (pieces.size() != 3) continue;
    const double x = std::atof(pieces[0].c_str()), y = std::atof(pieces[1].c_str()), z = std::atof(pieces[2].c_str());
    if (!platform::IsInputValue(x) || !platform::IsInputValue(y) || !platform::IsInputValue(z)) {
      // A NaN or absurd point would give a route through nowhere: the whole file is refused.
      std::fclose(fp);
      points.clear();
      start = end = 0;
      if (problem != nullptr) problem->Format(kRouteBadValue, path, i + 4);
      return false;
    }
    points.emplace_back(x - x0, y - y0, z);
  }
  std::fclose(fp);
  return true;
}

bool CStratomillView::ReadRoute(int& start, int& end, std::vector<OldType::CGeoVector>& points) const {
  // Only the project edition has a route; outside it nothing is opened.
  points.clear();
  if (g_nXiangMu != 2) return false;
  // No project folder (none chosen, or its entry would leave the program folder): no route file.
  if (m_strProjectFolder.IsEmpty()) return false;
  const double x0 = g_pGeoInfo != nullptr ? g_pGeoInfo->m_dX0 : 0.0;
  const double y0 = g_pGeoInfo != nullptr ? g_pGeoInfo->m_dY0 : 0.0;
  const CString path = m_strProjectFolder + kRouteFileName;
  CString problem;
  const bool read = ReadRouteFile(path, x0, y0, start, end, points, &problem);
  if (!problem.IsEmpty()) AfxMessageBox(problem, MB_OK | MB_ICONSTOP);
  return read;
}

void CStratomillView::OnCruise() {
  if (g_nXiangMu != 2) return;
  int start = 0, end = 0;
  std::vector<OldType::CGeoVector> route;
  if (!ReadRoute(start, end, route)) return;
  int period = kDefaultCruisePeriod;
  CEasyInput input;
  input.AddInt("时间间隔(ms)", &period)->SetLimit(kMinCruisePeriod, kMaxCruisePeriod);
  if (input.DoInput("漫游速度设置", 1, 1, 0) != 1) return;
  GetCamera()->StartAnimateCruise(this, route, static_cast<unsigned int>(period));
}
