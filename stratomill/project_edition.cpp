// The project edition's files and imports: project folder, "project.ini", stratum solids from 3DS and DXF
// files, stratum textures, the structure solid and the plane along the site box.

#include "stratomill/project_edition.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/building_scene.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/encoding.h"
#include "platform/core/gbk.h"
#include "platform/core/ini_file.h"
#include "platform/core/input_limits.h"
#include "platform/core/ui_provider.h"
#include "scenecore/components/dpoint.h"
#include "scenecore/components/sb_object3d.h"
#include "scenecore/view/progress_wnd.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/app_startup.h"
#include "stratomill/main_frame.h"
#include "stratomill/stratomill_view.h"
#include "utilkit/gl_image.h"
#include "utilkit/rgb_surface.h"
#include "widgetry/acad_color.h"
#include "widgetry/dxf_model.h"
#include "widgetry/services.h"

namespace stratomill {

const char* const kProjectIniName = "project.ini";
const char* const kStrataFolder = "地层/";
const char* const kStrataCountFailed = "地层个数读取失败";
const char* const kListMismatch[6] = {"地层名称个数不匹配", "颜色个数不匹配",   "承载力个数不匹配",
                                      "岩石类型个数不匹配", "时代个数不匹配", "地质成因个数不匹配"};
const char* const kNo3DSMesh = "3ds文件%s中没有实体，未导入。";

namespace {

constexpr const char* kSectionCanShu = "CanShu";
constexpr const char* kSectionSetting = "Setting";
/// Bits per pixel of a stratum texture image.
constexpr int kTextureBits = 24;
/// Facet angle (degrees) of the structure body's outline search.
constexpr double kStructureOutlineAngle = 10.0;

/// A text value of the file, cut to kMaxProjectText bytes at a character boundary.
CString ReadText(const char* section, const char* key, const char* path) {
  std::vector<char> buffer(kMaxProjectText + 1, '\0');
  GetPrivateProfileString(section, key, "", buffer.data(), static_cast<DWORD>(buffer.size()), path);
  return CString(buffer.data());
}

/// A real value: the text read as a decimal number (0 when missing or not a number).
double ReadReal(const char* key, const char* path) { return std::atof(ReadText(kSectionCanShu, key, path)); }

void Warn(const CString& text) { platform::Ui().MessageBox(text, "提示", MB_OK | MB_ICONWARNING); }

/// Loads the stratum's texture image: the ".jpg" of its name and mode, else the ".bmp". The progress
/// window tells which file is looked for, or that none exists.
void LoadStratumTexture(const CAppGeoInfo& geo, CKvGeoDiCeng& stratum, CKvProgressWnd& progress) {
  CString jpg, bmp;
  jpg.Format("%s%s%s-%d.jpg", static_cast<const char*>(geo.m_strAppPath), CAppGeoInfo::kTextureFolder,
             static_cast<const char*>(stratum.m_strName), geo.m_nTextureMode);
  bmp.Format("%s%s%s-%d.bmp", static_cast<const char*>(geo.m_strAppPath), CAppGeoInfo::kTextureFolder,
             static_cast<const char*>(stratum.m_strName), geo.m_nTextureMode);
  progress.SetText("加载纹理:%s", static_cast<const char*>(jpg));
  const bool safe = IsSafePathName(stratum.m_strName);
  const CString* path = nullptr;
  if (safe && widgetry::if_file_exist(jpg) != 0)
    path = &jpg;
  else if (safe && widgetry::if_file_exist(bmp) != 0)
    path = &bmp;
  if (path == nullptr) {
    progress.SetText("地层%s，纹理不存在", static_cast<const char*>(stratum.m_strName));
    return;
  }
  CRGBSurface* image = new CRGBSurface;
  stratum.m_bTextureLoaded = image->Create(*path, kTextureBits) ? 1 : 0;
  CGLImage::SwapRB(image);
  delete stratum.m_pTextureImage;
  stratum.m_pTextureImage = image;
  stratum.m_strTextureFile = *path;
  stratum.m_nTextureWidth = image->GetWidth();
  stratum.m_nTextureHeight = image->GetHeight();
}

/// Gives a new stratum solid its two-sided switch, index, colour and record.
void SetUpStratumSolid(CGjDiCeng3D* solid, CAppGeoInfo& geo, int index) {
  if (solid == nullptr) return;
  solid->m_bTwoSide = 1;
  solid->m_nDiCengIndex = index;
  CKvGeoDiCeng* stratum = geo.GetDiCeng(index);
  solid->m_pDiCeng = stratum;
  if (stratum != nullptr)
    for (int c = 0; c < 3; ++c) solid->m_fColor[c] = stratum->m_fColor[c];
}

/// Loads the 3DS file into the scene with its plan placed at survey coordinates less (x0, y0). The reader
/// hands each vertex over as (x - origin x, z - origin y, y - origin z) and the scene's mesh stores that
/// as (x, y, z) again, so the plan's y origin is the scene's third origin.
/// \return the first mesh's solid when it has faces; null otherwise (a file without mesh is told)
CKVSBObject3D* LoadFirstMesh(CLoad3DSToSBObj& scene, const char* path, double x0, double y0) {
  scene.m_dOrgX = x0;
  scene.m_dOrgY = 0.0;
  scene.m_dOrgZ = y0;
  // A damaged file is reported by the reader.
  if (scene.Load3DSFile(path) == 0) return nullptr;
  CKVSBObject3D* solid = scene.m_vecMesh.empty() ? nullptr : scene.m_vecMesh.front()->m_pSBObject;
  if (solid == nullptr || solid->faces.empty()) {
    CString text;
    text.Format(kNo3DSMesh, path);
    Warn(text);
    return nullptr;
  }
  return solid;
}

}  // namespace

const char* const kProjectIniBadValue = "工程设置文件“%s”中%s的数值不是有限数或绝对值超过1000000000，未读取。";

bool ReadProjectIni(const char* path, ProjectIni& ini, CString* problem) {
  ini = ProjectIni();
  if (problem != nullptr) problem->Empty();
  FILE* file = platform::FopenGbk(path, "r");
  if (file == nullptr) return false;
  std::fclose(file);
  const struct {
    const char* key;
    double* value;
  } box[] = {{"fMinX", &ini.fMinX}, {"fMaxX", &ini.fMaxX}, {"fMinY", &ini.fMinY},
             {"fMaxY", &ini.fMaxY}, {"fMinZ", &ini.fMinZ}, {"fMaxZ", &ini.fMaxZ}};
  for (const auto& b : box) {
    *b.value = ReadReal(b.key, path);
    // A NaN or absurd site box would place the whole project nowhere: the file is refused.
    if (!platform::IsInputValue(*b.value)) {
      ini = ProjectIni();
      if (problem != nullptr) problem->Format(kProjectIniBadValue, path, b.key);
      return false;
    }
  }
  ini.nDC = static_cast<int>(GetPrivateProfileInt(kSectionCanShu, "nDC", -1, path));
  ini.strDCMC = SplitNameList(ReadText(kSectionCanShu, "strDCMC", path));
  ini.nColorDC = SplitNameList(ReadText(kSectionCanShu, "nColorDC", path));
  ini.FCCZ = SplitNameList(ReadText(kSectionCanShu, "FCCZ", path));
  // The strata's bearing capacities take the same bound: one that is NaN or absurd refuses the file.
  for (int i = 0; i < ini.FCCZ.GetSize(); ++i) {
    if (!platform::IsInputValue(std::atof(ini.FCCZ[i]))) {
      ini = ProjectIni();
      if (problem != nullptr) problem->Format(kProjectIniBadValue, path, "FCCZ");
      return false;
    }
  }
  ini.strYTLX = SplitNameList(ReadText(kSectionCanShu, "strYTLX", path));
  ini.strXCSD = SplitNameList(ReadText(kSectionCanShu, "strXCSD", path));
  ini.strDZCY = SplitNameList(ReadText(kSectionCanShu, "strDZCY", path));
  ini.Style = static_cast<int>(GetPrivateProfileInt(kSectionSetting, "Style", 0, path));
  return true;
}

bool IsSafePathName(const CString& name) { return CAppGeoInfo::IsSafeTextureName(name); }

CString ProjectFolderOf(const CString& programFolder, const CStringArray& folderNames, int index) {
  if (index < 0 || index >= folderNames.GetSize()) return CString();
  const CString& entry = folderNames[index];
  if (!IsSafePathName(entry)) return CString();
  return programFolder + entry + "/";
}

CString ProjectNameOf(const CStringArray& projectNames, int index) {
  if (index < 0 || index >= projectNames.GetSize()) return CString();
  return projectNames[index];
}

CStratomillView* MainViewOf(CWnd* mainWnd) {
  CMainFrame* frame = dynamic_cast<CMainFrame*>(mainWnd);
  if (frame == nullptr) return nullptr;
  if (CStratomillView* view = frame->MainView()) return view;
  return dynamic_cast<CStratomillView*>(frame->GetActiveView());
}

CGjDiCeng3D* StratumSolidFrom3DS(CAppGeoInfo& geo, CStratomillData& model, const char* path, int index,
                                 double x0, double y0) {
  if (widgetry::if_file_exist(path) == 0) return nullptr;
  CLoad3DSToSBObj scene;
  CKVSBObject3D* solid = LoadFirstMesh(scene, path, x0, y0);
  if (solid == nullptr) return nullptr;
  CGjDiCeng3D* result = geo.KVSBObject3DToGeoDiCeng(*solid, &model, 0);
  SetUpStratumSolid(result, geo, index);
  return result;
}

CGjDiCeng3D* StratumSolidFromDxf(CAppGeoInfo& geo, CStratomillData& model, const char* path, int index,
                                 double x0, double y0) {
  if (widgetry::if_file_exist(path) == 0) return nullptr;
  DXF drawing;
  DxfReadReport report;
  if (drawing.Read_Dxf_File(path, x0, y0, &report) == 0) {
    CString text;
    text.Format("读取DXF文件%s失败：%s", path, static_cast<const char*>(report.strError));
    Warn(text);
    return nullptr;
  }
  std::vector<CGjTri3D*> tris;
  for (int i = 0; i < drawing.GetEntityCount(); ++i) {
    const ACAD_ENTITY* entity = drawing.GetEntity(i);
    if (entity == nullptr || entity->GetType() != ACAD_ENTITY_3DFACE) continue;
    const ACAD_3DFACE& face = static_cast<const ACAD_3DFACE&>(*entity);
    const CDPoint c1(face.m_fX1, face.m_fY1, face.m_fZ1), c2(face.m_fX2, face.m_fY2, face.m_fZ2);
    const CDPoint c3(face.m_fX3, face.m_fY3, face.m_fZ3), c4(face.m_fX4, face.m_fY4, face.m_fZ4);
    if (CGjTri3D* tri = model.AddTri(c1, c2, c3, &geo)) tris.push_back(tri);
    // A quadrilateral face: its second triangle, turning the same way as the first.
    if (face.m_fX4 != face.m_fX3 || face.m_fY4 != face.m_fY3 || face.m_fZ4 != face.m_fZ3)
      if (CGjTri3D* tri = model.AddTri(c1, c3, c4, &geo)) tris.push_back(tri);
  }
  if (tris.empty()) return nullptr;
  CGjDiCeng3D* result = model.AddDiCeng3D(tris);
  SetUpStratumSolid(result, geo, index);
  return result;
}

StrataImportResult ImportProjectStrata(CAppGeoInfo& geo, CStratomillData& model, const CString& projectFolder,
                                       double x0, double y0, CWnd* progressOwner) {
  StrataImportResult result;
  ProjectIni ini;
  CString problem;
  if (!projectFolder.IsEmpty()) ReadProjectIni(projectFolder + kProjectIniName, ini, &problem);
  if (!problem.IsEmpty()) {
    result.message = problem;
    Warn(result.message);
    return result;
  }
  const int n = ini.nDC;
  if (n <= 0) {
    result.message = kStrataCountFailed;
    Warn(result.message);
    return result;
  }
  const CStringArray* lists[6] = {&ini.strDCMC, &ini.nColorDC, &ini.FCCZ, &ini.strYTLX, &ini.strXCSD, &ini.strDZCY};
  for (int k = 0; k < 6; ++k) {
    if (lists[k]->GetSize() != n) {
      result.message = kListMismatch[k];
      Warn(result.message);
      return result;
    }
  }
  // The file is whole: a second import replaces the strata of the first. The records (and their texture
  // images) go first, with the linking-section panels that point at them; a refused file above left them.
  geo.DropPouMianModel();
  geo.ClearDiCeng();

  CKvProgressWnd* progress = new CKvProgressWnd;
  progress->Begin(n, progressOwner);
  for (int i = 0; i < n; ++i) {
    CKvGeoDiCeng* stratum = new CKvGeoDiCeng;
    stratum->m_nZCBH = i + 1;
    stratum->m_nYCBH = 0;
    stratum->m_nCYCBH = 0;
    stratum->m_nColorIndex = i + 1;
    stratum->m_strName = ini.strDCMC[i];
    stratum->m_strAge = ini.strXCSD[i];
    stratum->m_strGenesis = ini.strDZCY[i];
    stratum->m_cValue.m_dValue[0] = std::atof(ini.FCCZ[i]);
    stratum->m_nAcadColor = std::atoi(ini.nColorDC[i]);
    int red = 0, green = 0, blue = 0;
    Get_AcadRGB(stratum->m_nAcadColor, red, green, blue);
    stratum->m_fColor[0] = static_cast<float>(red / 255.0);
    stratum->m_fColor[1] = static_cast<float>(green / 255.0);
    stratum->m_fColor[2] = static_cast<float>(blue / 255.0);
    LoadStratumTexture(geo, *stratum, *progress);
    geo.m_vecDiCeng.push_back(stratum);
    ++result.strata;
    // The solid's index is the record's own list position.
    const int index = static_cast<int>(geo.m_vecDiCeng.size()) - 1;

    progress->SetText("正在加载%s...", static_cast<const char*>(stratum->m_strName));
    const CString& rockType = ini.strYTLX[i];
    if (IsSafePathName(rockType)) {
      const CString base = projectFolder + kStrataFolder + rockType;
      CGjDiCeng3D* solid = ini.Style != 0 ? StratumSolidFrom3DS(geo, model, base + ".3ds", index, x0, y0)
                                          : StratumSolidFromDxf(geo, model, base + ".dxf", index, x0, y0);
      if (solid != nullptr) ++result.solids;
    }
    progress->StepIt();
  }
  progress->End();
  return result;
}

int ImportStructure3DS(CAppGeoInfo& geo, const char* path, double x0, double y0) {
  CLoad3DSToSBObj scene;
  CKVSBObject3D* solid = LoadFirstMesh(scene, path, x0, y0);
  // Without a solid the foundation model stays as it was.
  if (solid == nullptr) return 0;
  geo.DropModel(geo.m_pJiChuData);
  geo.m_pJiChuData = geo.NewModel();
  CGjDiCeng3D* body = geo.KVSBObject3DToGeoDiCeng(*solid, geo.m_pJiChuData, 1);
  if (body != nullptr) body->FindOutLine(kStructureOutlineAngle);
  geo.m_pJiChuData->CalExtent();
  return 1;
}

void SiteBoxPlaneCorners(const ProjectIni& ini, double x0, double y0, double corners[4][3]) {
  const double xmin = ini.fMinX - x0, xmax = ini.fMaxX - x0;
  const double ymin = ini.fMinY - y0, ymax = ini.fMaxY - y0;
  const double c[4][3] = {{xmax, ymax, ini.fMinZ}, {xmax, ymax, ini.fMaxZ}, {xmin, ymin, ini.fMaxZ},
                          {xmin, ymin, ini.fMinZ}};
  std::memcpy(corners, c, sizeof c);
}

}  // namespace stratomill
