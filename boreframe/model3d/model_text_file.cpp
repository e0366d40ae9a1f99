// The model text file (".gom"): the writer and the reader of CStratomillData. The reader takes nothing in
// a file on trust: every component record must read completely, carry an id of its section's type that
// the model does not hold yet, and counts are never used to allocate ahead of the lines actually read.

#include <cstring>
#include <memory>
#include <vector>

#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/gj_terrain3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/encoding.h"
#include "platform/core/ui_provider.h"
#include "widgetry/text_reader.h"

namespace {

/// The sections in file order: keyword line, the word the reader looks for, and the component type.
struct Section {
  const char* keyword;
  const char* word;
  BYTE type;
};
constexpr Section kSections[] = {
    {"##Node", "Node", scenecore::kTypePoint},          {"##Line", "Line", scenecore::kTypeLine},
    {"##Tri", "Tri", kTypeTriangle},         {"##TriMesh", "TriMesh", kTypeTriMesh},
    {"##地层", "地层", kTypeDiCeng3D},
};

/// Marker line before the settings lines.
constexpr int kSettingsMarker = 1;

CGouJian3D* NewComponent(BYTE type) {
  switch (type) {
    case scenecore::kTypePoint:
      return new CGjPoint3D;
    case scenecore::kTypeLine:
      return new CGjLine3D;
    case kTypeTriangle:
      return new CGjTri3D;
    case kTypeTriMesh:
      return new CGjTriMesh;
    case kTypeDiCeng3D:
      return new CGjDiCeng3D;
    default:
      return nullptr;
  }
}

/// Writes the record of a row of a terrain's table as the triangle component it stands for: number
/// `seq`, shown, its corners' numbers and the plane, area and centroid a triangle works out for itself.
/// \return SaveData's result
int SaveTerrainTriangle(FILE* fp, CGjPoint3D* const corner[3], DWORD seq) {
  CGjTri3D tri;
  tri.set_m_dwGouJianID((static_cast<DWORD>(kTypeTriangle) << kGouJianTypeShift) | seq);
  tri.set_m_dwGouJianNO(seq);
  tri.set_m_byteStatus(kStatusNormal);
  tri.m_bCalculated = 1;
  for (int c = 0; c < 3; ++c) {
    tri.m_pPt[c] = corner[c];
    tri.m_nPtNO[c] = static_cast<int>(corner[c]->get_m_dwGouJianNO());
    tri.m_nPtID[c] = static_cast<int>(corner[c]->get_m_dwGouJianID());
  }
  CGjTri3D::Measure(corner[0]->m_Point, corner[1]->m_Point, corner[2]->m_Point, tri.m_dNormal, tri.m_dPlaneD,
                    tri.m_dArea, tri.m_fCentroid);
  return tri.SaveData(fp);
}

/// Reads the next non-comment line of the file. \return false at the end of the stream.
bool ReadFileLine(FILE* fp, char* line) {
  fgets_skip_comment(line, CStratomillData::kFileLineSize, fp);
  return line[0] != '\0';
}

}  // namespace

int CStratomillData::SaveData(FILE* fp) {
  if (fp == nullptr) return 0;
  platform::CNumericLocaleGuard cLocale;
  std::fprintf(fp, "%s\n", kFileHeader);
  // The rows of a terrain's table are written as the triangle records of the triangle components they
  // stand for: numbered on from the model's own triangles, terrain by terrain, in the terrains' order.
  // Records go from the highest number down, so the tables' come first. The triangle components a terrain
  // refers to are the model's own and are written as such.
  FormGjAry(kTypeTerrain3D);
  std::vector<const CGjTerrain3D*> terrains;
  size_t terrainTriangles = 0;
  for (int i = 0; i < m_aryGouJian[kTypeTerrain3D].GetSize(); ++i)
    if (const auto* t = dynamic_cast<const CGjTerrain3D*>(m_aryGouJian[kTypeTerrain3D][i])) {
      terrains.push_back(t);
      terrainTriangles += t->TableTriangleCount();
    }
  for (const Section& s : kSections) {
    FormGjAry(s.type);
    CGouJian3DArray& ary = m_aryGouJian[s.type];
    const bool triangles = s.type == kTypeTriangle;
    std::fprintf(fp, "%s\n%d\n", s.keyword, ary.GetSize() + (triangles ? static_cast<int>(terrainTriangles) : 0));
    if (triangles && terrainTriangles > 0) {
      DWORD seq = ary.GetSize() > 0 ? (ary[ary.GetSize() - 1]->m_dwGouJianID & kGouJianSequenceMask) : 0;
      seq += static_cast<DWORD>(terrainTriangles);
      for (auto t = terrains.rbegin(); t != terrains.rend(); ++t) {
        const CGjTerrain3D& terrain = **t;
        for (size_t k = terrain.TableTriangleCount(); k-- > 0; --seq) {
          CGjPoint3D* const corner[3] = {terrain.TableCorner(k, 0), terrain.TableCorner(k, 1), terrain.TableCorner(k, 2)};
          SaveTerrainTriangle(fp, corner, seq);
        }
      }
    }
    for (int i = ary.GetSize() - 1; i >= 0; --i) ary[i]->SaveData(fp);
  }
  std::fprintf(fp, "%d\n", kSettingsMarker);
  std::fprintf(fp, "%d,%lf,%lf\n", m_bShowValue, m_dValueMin, m_dValueMax);
  std::fprintf(fp, "%lf,%lf,%lf,%lf,%lf,%lf\n", m_dOffset[0], m_dOffset[1], m_dOffset[2], m_dScale[0], m_dScale[1],
               m_dScale[2]);
  return 1;
}

void CStratomillData::LoadRecord(FILE* fp, BYTE type) {
  // Held here until the container holds it: a record cut short or refused, or memory running short, frees it.
  std::unique_ptr<CGouJian3D> gj(NewComponent(type));
  bool ok = gj->LoadData(fp) == 1;
  const DWORD id = gj->get_m_dwGouJianID();
  ok = ok && gj->get_Gjlx() == type && (id & kGouJianSequenceMask) != 0 && FindGouJian(id) == nullptr;
  if (!ok) return;
  gj->m_pDataBase = this;
  gj->CalExtent();
  try {
    if (AddGouJian(gj.get()) == 1) gj.release();
  } catch (...) {
    if (m_Contain.Contains(gj.get())) gj.release();
    throw;
  }
}

int CStratomillData::LoadData(FILE* fp) {
  if (fp == nullptr) return 0;
  char line[kFileLineSize];
  if (!ReadFileLine(fp, line) || std::strstr(line, kFileHeader) == nullptr) {
    AfxMessageBox("模型数据文件格式不正确!", MB_OK);
    return 0;
  }
  for (const Section& s : kSections) {
    if (!ReadFileLine(fp, line) || std::strstr(line, s.word) == nullptr) return 0;
    int count = 0;
    if (!ReadFileLine(fp, line) || widgetry::vsscanf(line, "%d", &count) != 1 || count < 0) return 0;
    // A count the file cannot hold ends at the file's end: every record past it fails at once.
    for (int i = 0; i < count && !std::feof(fp); ++i) LoadRecord(fp, s.type);
  }
  int marker = 0;
  if (!ReadFileLine(fp, line) || widgetry::vsscanf(line, "%d", &marker) != 1 || marker != kSettingsMarker) return 1;
  int show = 0;
  double vmin = 0.0, vmax = 0.0;
  double t[6] = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
  if (ReadFileLine(fp, line) && widgetry::vsscanf(line, "%d,%lf,%lf", &show, &vmin, &vmax) == 3) {
    m_bShowValue = show;
    m_dValueMin = vmin;
    m_dValueMax = vmax;
  }
  if (ReadFileLine(fp, line) &&
      widgetry::vsscanf(line, "%lf,%lf,%lf,%lf,%lf,%lf", &t[0], &t[1], &t[2], &t[3], &t[4], &t[5]) == 6) {
    for (int k = 0; k < 3; ++k) m_dOffset[k] = t[k], m_dScale[k] = t[k + 3];
  }
  return 1;
}
