// Exports of the model's stratum solids (DXF 3D faces, one file or one per stratum; 3DS meshes) and the
// import of a 3DS building into the model's scene.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/safe_file.h"
#include "platform/core/ui_provider.h"
#include "scenecore/components/export_3ds.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/easy_input.h"

namespace {

/// Colour of a solid whose stratum index names no stratum of the project.
constexpr int kNoStratumColor = 7;

/// The stratum solids of the model, in table order.
std::vector<CGjDiCeng3D*> StratumSolids(CStratomillData& model) {
  // The table is formed before it is read. Entries that are not CGjDiCeng3D are dropped, so the
  // callers get pointers they need not test for null.
  model.FormGjAry(kTypeDiCeng3D);
  std::vector<CGjDiCeng3D*> out;
  const CGouJian3DArray& ary = model.m_aryGouJian[kTypeDiCeng3D];
  for (int i = 0; i < ary.GetSize(); ++i)
    if (CGjDiCeng3D* dc = dynamic_cast<CGjDiCeng3D*>(ary[i])) out.push_back(dc);
  return out;
}

// Gives null both without a project and when the index finds no stratum. DrawSolidFaces then falls
// back to kNoStratumColor, while OutPutDCModelDXF leaves the solid out.
CKvGeoDiCeng* StratumOf(const CGjDiCeng3D* dc, const CKvGeoInfoBase* geo) {
  return geo ? geo->GetDiCeng(dc->m_nDiCengIndex) : nullptr;
}

/// The solid's triangles as 3D faces (fourth corner = first) in its stratum colour, world coordinates.
void DrawSolidFaces(CDXF_3D& dxf, const CGjDiCeng3D* dc, const CKvGeoInfoBase* geo, const double off[3]) {
  const CKvGeoDiCeng* st = StratumOf(dc, geo);
  dxf.SetCurColor(st ? st->m_nAcadColor : kNoStratumColor);
  for (const CGjTri3D* tri : dc->m_vecTri) {
    if (tri == nullptr) continue;
    // The corners are collected before anything is drawn, so a triangle with a missing corner is
    // skipped whole.
    float c[3][3];
    bool ok = true;
    for (int k = 0; k < 3; ++k) {
      const CGjPoint3D* p = tri->GetPt(k);
      if (p == nullptr) {
        ok = false;
        break;
      }
      // The offset is added in double and only the sum is narrowed, so a coordinate is rounded
      // once. Near 500000 neighbouring floats lie 0.03125 apart.
      c[k][0] = static_cast<float>(p->GetX() + off[0]);
      c[k][1] = static_cast<float>(p->GetY() + off[1]);
      c[k][2] = static_cast<float>(p->GetZ() + off[2]);
    }
    if (!ok) continue;
    dxf.Draw_3DFace(c[0][0], c[0][1], c[0][2], c[1][0], c[1][1], c[1][2], c[2][0], c[2][1], c[2][2], c[0][0],
                    c[0][1], c[0][2]);
  }
}

// Copied bytewise because offsets such as 5, 9 and 13 are not aligned for an int. There is no
// bounds check: the caller must have sized the buffer to hold the value at that offset.
void PutInt(std::vector<unsigned char>& b, size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); }
void PutDouble(std::vector<unsigned char>& b, size_t at, double v) { std::memcpy(&b[at], &v, 8); }

// Form3DSBodies filters with this once, and its later loops then use the corners without testing
// them again.
bool HasAllCorners(const CGjTri3D* tri) {
  return tri && tri->GetPt(0) && tri->GetPt(1) && tri->GetPt(2);
}

}  // namespace

// All solids go into one drawing in memory, and the file is written once at the end. A null geo is
// allowed and only costs the stratum colours.
int CStratomillData::OutPutModelDXF(const CString& path, CKvGeoInfoBase* geo) {
  double off[3], scale[3];
  GetDisplayTransform(off, scale);
  CDXF_3D dxf;
  dxf.New_MemDxf();
  for (CGjDiCeng3D* dc : StratumSolids(*this)) DrawSolidFaces(dxf, dc, geo, off);
  return dxf.Write_MemDxf_To_File(path) == 1 ? 1 : 0;
}

// Returns 1 only if at least one file was written and none failed. After a partial failure the
// files already written stay in the folder.
int CStratomillData::OutPutDCModelDXF(const CString& folder, CKvGeoInfoBase* geo) {
  double off[3], scale[3];
  GetDisplayTransform(off, scale);
  // Solids grouped by their file, the files in the order of their first solid.
  std::vector<std::string> names;
  // The map iterates by name, which would put "10-1-0.dxf" before "2-1-0.dxf", so the order of
  // first appearance is kept separately in names.
  std::map<std::string, std::vector<CGjDiCeng3D*>> groups;
  std::string base(static_cast<const char*>(folder));
  if (!base.empty() && base.back() != '/') base += '/';
  for (CGjDiCeng3D* dc : StratumSolids(*this)) {
    const CKvGeoDiCeng* st = StratumOf(dc, geo);
    if (st == nullptr) continue;
    char file[64];
    // Solids whose strata agree in all three numbers share a file: 2, 1 and 0 give "2-1-0.dxf".
    // Three ints of at most 11 characters, two dashes and the extension need 40 bytes with the
    // terminator, so 64 suffice.
    std::snprintf(file, sizeof file, "%d-%d-%d.dxf", st->m_nZCBH, st->m_nYCBH, st->m_nCYCBH);
    const std::string name = base + file;
    // The lookup must come before groups[name], which creates the entry and would make every name
    // look known.
    if (groups.find(name) == groups.end()) names.push_back(name);
    groups[name].push_back(dc);
  }
  int written = 0, failed = 0;
  CString failures;  // one line for each file that could not be written: which and why
  for (const std::string& name : names) {
    CDXF_3D dxf;
    dxf.New_MemDxf();
    for (CGjDiCeng3D* dc : groups[name]) DrawSolidFaces(dxf, dc, geo, off);
    // Cleared before each write so that a failure text fetched below belongs to this file and not
    // to an earlier one.
    platform::ClearSaveFailure();
    if (dxf.Write_MemDxf_To_File(name.c_str()) == 1) {
      ++written;
    } else {
      ++failed;
      failures += "\n";
      failures += platform::SaveFailureTextFor(name.c_str());
    }
  }
  // No file written also covers a model without any solid that has a stratum; the message then
  // appears with no failure lines.
  if (written == 0 || failed > 0) {
    AfxMessageBox(CString("未成功输出全部地层模型！") + failures, MB_OK);
    return 0;
  }
  AfxMessageBox("输出成功！", MB_OK);
  return 1;
}

// Builds one byte block per solid: header, vertex records, then face records. Renumbers m_nIndex
// of the model's points on the way, overwriting what it held.
void CStratomillData::Form3DSBodies(std::vector<std::vector<unsigned char>>& bodies) {
  bodies.clear();
  double off[3], scale[3];
  GetDisplayTransform(off, scale);
  // The model-wide numbering: the point table's order.
  std::vector<CGjPoint3D*> points;
  POSITION pos = m_mapGouJian[scenecore::kTypePoint].GetStartPosition();
  while (pos) {
    DWORD id;
    CGouJian3D* gj;
    m_mapGouJian[scenecore::kTypePoint].GetNextAssoc(pos, id, gj);
    if (CGjPoint3D* p = dynamic_cast<CGjPoint3D*>(gj)) {
      p->m_nIndex = static_cast<int>(points.size());
      points.push_back(p);
    }
  }
  // While the whole point table fits the limit, each block carries all points and faces use the
  // model-wide numbers directly. Beyond it, each block gets a compacted list of its own.
  const bool shared = static_cast<int>(points.size()) <= kMax3DSPoints;
  for (CGjDiCeng3D* dc : StratumSolids(*this)) {
    std::vector<const CGjTri3D*> tris;
    for (const CGjTri3D* tri : dc->m_vecTri)
      if (HasAllCorners(tri)) tris.push_back(tri);
    // The solid's own vertex list: every point of the model, or the points it uses in their order.
    std::vector<CGjPoint3D*> own;
    std::vector<int> local;  // model-wide number -> the block's number (compacted lists only)
    if (shared) {
      own = points;
    } else {
      // Two passes: -1 means unused, 0 marks a used point, then the marks become block numbers in
      // ascending order. With five points and one triangle on 4, 1 and 3, local goes from {-1, 0,
      // -1, 0, 0} to {-1, 0, -1, 1, 2}, and own holds points 1, 3 and 4.
      local.assign(points.size(), -1);
      for (const CGjTri3D* tri : tris)
        for (int k = 0; k < 3; ++k) {
          const int n = tri->GetPt(k)->m_nIndex;
          if (n >= 0 && n < static_cast<int>(local.size()) && local[static_cast<size_t>(n)] < 0) local[n] = 0;
        }
      for (size_t n = 0; n < local.size(); ++n)
        if (local[n] == 0) {
          local[n] = static_cast<int>(own.size());
          own.push_back(points[n]);
        }
    }
    const size_t nv = own.size(), nf = tris.size();
    std::vector<unsigned char> b(CExport3DS::kBodyHeaderSize + nv * CExport3DS::kBodyVertexSize +
                                     nf * CExport3DS::kBodyFaceSize,
                                 0);
    PutInt(b, 5, static_cast<int32_t>(dc->m_dwGouJianID));
    // The face count precedes the vertex count in the header, although the vertex records come
    // first in the body.
    PutInt(b, 9, static_cast<int32_t>(nf));
    PutInt(b, 13, static_cast<int32_t>(nv));
    size_t at = CExport3DS::kBodyHeaderSize;
    for (const CGjPoint3D* p : own) {
      // The first 8 bytes of each vertex and face record stay zero from the buffer's fill; the
      // data starts at offset 8.
      PutDouble(b, at + 8, p->GetX() + off[0]);
      PutDouble(b, at + 16, p->GetY() + off[1]);
      PutDouble(b, at + 24, p->GetZ() + off[2]);
      at += CExport3DS::kBodyVertexSize;
    }
    // The position runs on from the last vertex record, so the order of these two loops fixes the
    // layout.
    for (const CGjTri3D* tri : tris) {
      for (int k = 0; k < 3; ++k) {
        const int n = tri->GetPt(k)->m_nIndex;
        PutInt(b, at + 8 + 4 * static_cast<size_t>(k), shared ? n : local[static_cast<size_t>(n)]);
      }
      at += CExport3DS::kBodyFaceSize;
    }
    bodies.push_back(std::move(b));
  }
}

int CStratomillData::OutPutModel3DS(const CString& path, CKvGeoInfoBase* geo) {
  (void)geo;
  std::vector<std::vector<unsigned char>> bodies;
  Form3DSBodies(bodies);
  CExport3DS writer;
  return writer.write3DS(path, bodies.data(), static_cast<int>(bodies.size())) == 1 ? 1 : 0;
}

int CStratomillData::Ini3DSObj(const char* path) {
  // The dialog edits copies, so cancelling returns 0 with the scene unchanged.
  double scale = m_3DSScene.m_dScaleFactor, x = m_3DSScene.m_dOrgX, y = m_3DSScene.m_dOrgY,
         z = m_3DSScene.m_dOrgZ;
  CEasyInput input;
  input.AddDouble("比例", &scale, "%.3f")->SetLimit(0.00001, 1000000);
  input.AddDouble("X", &x, "%.3f");
  input.AddDouble("Y", &y, "%.3f");
  input.AddDouble("Z", &z, "%.3f");
  if (input.DoInput("实体比例和偏移") != 1) return 0;
  m_3DSScene.m_dScaleFactor = scale;
  m_3DSScene.m_dOrgX = x;
  m_3DSScene.m_dOrgY = y;
  m_3DSScene.m_dOrgZ = z;
  const int loaded = m_3DSScene.Load3DSFile(path);
  double off[3], axis[3];
  GetDisplayTransform(off, axis);
  if (m_pFrame != nullptr) {
    m_3DSScene.TranslateOrg(static_cast<float>(off[0]), static_cast<float>(off[1]));
    m_3DSScene.UpdateDateObj();  // the solids follow the moved vertices
  }
  m_3DSScene.m_dScaleX = axis[0];
  m_3DSScene.m_dScaleY = axis[1];
  m_3DSScene.m_dScaleZ = axis[2];
  return loaded == 1 ? 1 : 0;
}

// The axis scales are fetched again for each draw, so a change since the import takes effect. The
// offset is not applied here, because Ini3DSObj handles it at import.
void CStratomillData::Draw_3DSObj(UINT mode) {
  double off[3], axis[3];
  GetDisplayTransform(off, axis);
  m_3DSScene.m_dScaleX = axis[0];
  m_3DSScene.m_dScaleY = axis[1];
  m_3DSScene.m_dScaleZ = axis[2];
  m_3DSScene.DrawMe(mode);
}
