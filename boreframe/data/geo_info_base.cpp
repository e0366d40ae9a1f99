/*
 * Keeps one survey project's lists, answers nearest-object queries by scanning them, renumbers
 * strata for linking, and writes or reads the whole project as one run of text records. The
 * sections carry no tags, only counts, so Load_Data depends on the exact order in which Save_Data
 * wrote them. Layers, linking edges and linking triangles refer to strata and boreholes by list
 * position, which makes the order of those lists part of the data.
 */
#include "boreframe/data/geo_info_base.h"

#include <cmath>

#include "boreframe/data/record_text.h"
#include "platform/core/encoding.h"
#include "widgetry/text_reader.h"

using boreframe::kRecordBufferSize;
using boreframe::ReadRecordLine;
using boreframe::RecordStreamAtEnd;

namespace {

template <class T>
void DeleteAll(std::vector<T*>& items) {
  // Each pointer may stand in the list only once, since every entry is deleted; a null entry does
  // no harm.
  for (T* item : items) delete item;
  items.clear();
}

double PlanDistance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

}  // namespace

CKvGeoInfoBase::CKvGeoInfoBase()
    : m_dX0(0.0),
      m_dY0(0.0),
      m_dZ0(0.0),
      m_dScale(1.0),
      m_bSqlServer(0),
      m_nGCSY(-1),
      m_nZKCount(0),
      m_nSchema(0),
      m_nChaZhiDensity(100),
      m_dOutlineDist(5.0),
      m_nChaZhiMethod(0),
      m_pTerrain(nullptr),
      m_nLinkMethod(0),
      m_bLinked(0),
      m_bSubLayerBody(1),
      m_pCurTriZK(nullptr) {}

CKvGeoInfoBase::~CKvGeoInfoBase() {
  ClearDiCeng();
  ClearZuanKong();
  ClearQuYang();
  ClearFault();
  ClearTerrain();
  ClearZKTri();
  ClearJiChu();
}

void CKvGeoInfoBase::ClearDiCeng() { DeleteAll(m_vecDiCeng); }
void CKvGeoInfoBase::ClearZuanKong() { DeleteAll(m_vecZuanKong); }
void CKvGeoInfoBase::ClearQuYang() { DeleteAll(m_vecQuYang); }
void CKvGeoInfoBase::ClearFault() { DeleteAll(m_vecFault); }
void CKvGeoInfoBase::ClearJiChu() { DeleteAll(m_vecJiChu); }
void CKvGeoInfoBase::ClearTerrain() { DeleteAll(m_vecTerrain); }

void CKvGeoInfoBase::ClearZKTri() {
  DeleteAll(m_vecTriZK);
  DeleteAll(m_vecEdgeZK);
}

CKvGeoDiCeng* CKvGeoInfoBase::GetDiCeng(int index) const {
  if (index < 0 || index >= static_cast<int>(m_vecDiCeng.size())) return nullptr;
  return m_vecDiCeng[static_cast<size_t>(index)];
}

// Without the leading :: the name would find this one-argument member instead of the free
// function, and the call would not compile.
int CKvGeoInfoBase::GetMainLayer(int zcbh) const { return ::GetMainLayer(m_vecDiCeng, zcbh); }

double CKvGeoInfoBase::CalQuYangValue(double x, double y, double z) const {
  const CKvGeoDiCengQuYang* nearest = nullptr;
  double best = 0.0;
  for (const CKvGeoDiCengQuYang* q : m_vecQuYang) {
    const double dx = q->m_dX - x, dy = q->m_dY - y, dz = q->m_dZ - z;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The null test accepts the first sample at whatever distance, so the starting 0.0 in best is
    // never compared; a later sample must be strictly nearer to replace it.
    if (nearest == nullptr || d < best) {
      nearest = q;
      best = d;
    }
  }
  return nearest == nullptr ? 0.0 : nearest->m_cValue.Get_CurValue(VALUE_WATER_CONTENT);
}

void CKvGeoInfoBase::DiCengBianHao(int restore) {
  if (restore != 0) {
    for (CKvGeoDiCeng* s : m_vecDiCeng) {
      s->m_nZCBH = s->m_nSaveZCBH;
      s->m_nYCBH = s->m_nSaveYCBH;
      s->m_nCYCBH = s->m_nSaveCYCBH;
    }
    return;
  }
  // All numbers are saved before any is changed, because the loop below also shifts strata it has
  // not reached yet. A second call with 0 before a restore would overwrite the saved originals
  // with the shifted numbers.
  for (CKvGeoDiCeng* s : m_vecDiCeng) {
    s->m_nSaveZCBH = s->m_nZCBH;
    s->m_nSaveYCBH = s->m_nYCBH;
    s->m_nSaveCYCBH = s->m_nCYCBH;
  }
  // Each test sees the numbers as already shifted. With ZCBH/YCBH 1/0, 2/1, 2/2, 3/0, the second
  // stratum becomes 2/0 and pushes the others to 3/2 and 4/0; the third then finds no main stratum
  // 3, becomes 3/0 and pushes the last to 5/0. The order survives, but gaps can appear.
  for (CKvGeoDiCeng* s : m_vecDiCeng) {
    if (s->IsMainLyer() || GetMainLayer(s->m_nZCBH) >= 0) continue;
    s->m_nYCBH = 0;
    s->m_nCYCBH = 0;
    for (CKvGeoDiCeng* o : m_vecDiCeng) {
      if (o != s && o->m_nZCBH >= s->m_nZCBH) ++o->m_nZCBH;
    }
  }
}

int CKvGeoInfoBase::FindZuanKongAt(double x, double y) const {
  for (size_t i = 0; i < m_vecZuanKong.size(); ++i) {
    const CKvGeoZuanKong* zk = m_vecZuanKong[i];
    // This returns the first borehole within the limit, not the nearest one; a distance of exactly
    // 0.001 does not match.
    if (PlanDistance(x, y, zk->m_dX, zk->m_dY) < kSameBoreholeDistance) return static_cast<int>(i);
  }
  return -1;
}

int CKvGeoInfoBase::GetNearestZuanKong(double x, double y) const {
  int nearest = -1;
  double best = 0.0;
  for (size_t i = 0; i < m_vecZuanKong.size(); ++i) {
    const CKvGeoZuanKong* zk = m_vecZuanKong[i];
    const double d = PlanDistance(x, y, zk->m_dX, zk->m_dY);
    if (nearest < 0 || d < best) {
      nearest = static_cast<int>(i);
      best = d;
    }
  }
  return nearest;
}

int CKvGeoInfoBase::Save_Data(FILE* fp) {
  if (fp == nullptr) return 0;
  // Lives until the function returns, so the nested Save_Data calls run under it too; a decimal
  // comma would read as a field separator in these records.
  platform::CNumericLocaleGuard numeric;

  // The source text goes out without any password: a model file is copied and mailed around.
  CString source = boreframe::EncodeRecordText(boreframe::StripConnectionSecret(m_strSource));
  CString name = boreframe::EncodeRecordText(m_strGCMC);
  CString fixed;
  // Mirrors the project line with both texts left empty, so its length is what the other fields
  // and commas take up. It has to change together with the format of the line written below.
  fixed.Format(",%d,,%s,%s,%s", m_nGCSY, boreframe::CRecordNumber(m_dX0).Text(), boreframe::CRecordNumber(m_dY0).Text(), boreframe::CRecordNumber(m_dZ0).Text());
  CString* fields[] = {&source, &name};
  boreframe::FitRecordTexts(fixed.GetLength(), fields, 2);
  std::fprintf(fp, "%s,%d,%s,%s,%s,%s\n", static_cast<const char*>(source), m_nGCSY,
               static_cast<const char*>(name), boreframe::CRecordNumber(m_dX0).Text(), boreframe::CRecordNumber(m_dY0).Text(), boreframe::CRecordNumber(m_dZ0).Text());

  std::fprintf(fp, "%d\n", static_cast<int>(m_vecDiCeng.size()));
  for (const CKvGeoDiCeng* s : m_vecDiCeng) s->Save_Data(fp);

  std::fprintf(fp, "%d,%d\n", m_nZKCount, static_cast<int>(m_vecZuanKong.size()));
  for (const CKvGeoZuanKong* zk : m_vecZuanKong) zk->Save_Data(fp);

  std::fprintf(fp, "%d\n", static_cast<int>(m_vecQuYang.size()));
  for (const CKvGeoDiCengQuYang* q : m_vecQuYang) q->Save_Data(fp);

  std::fprintf(fp, "%d\n", m_cOutline.GetVertexCount());
  for (const CGeoVertex& v : m_cOutline.GetVertices()) std::fprintf(fp, "%s,%s,%s\n", boreframe::CRecordNumber(v.x).Text(), boreframe::CRecordNumber(v.y).Text(), boreframe::CRecordNumber(v.z).Text());

  std::fprintf(fp, "%d\n", static_cast<int>(m_vecFault.size()));
  for (const CKvGeoFault* f : m_vecFault) f->Save_Data(fp);

  // The interpolation density m_nChaZhiDensity is not part of this line, and Load_Data leaves it
  // as it was.
  std::fprintf(fp, "%s,%d,%d,%d\n", boreframe::CRecordNumber(m_dOutlineDist).Text(), m_nChaZhiMethod, m_nLinkMethod, m_bLinked);
  m_cLianCengRule.Save_Data(fp);

  std::fprintf(fp, "%d\n", static_cast<int>(m_vecEdgeZK.size()));
  for (const tagGeoEdgeZK* e : m_vecEdgeZK) {
    std::fprintf(fp, "%d,%d,%d\n", e->nZK[0], e->nZK[1], static_cast<int>(e->vecTri.size()));
    for (int t : e->vecTri) std::fprintf(fp, "%d\n", t);
  }

  std::fprintf(fp, "%d\n", static_cast<int>(m_vecTriZK.size()));
  for (const tagGeoTriZK* t : m_vecTriZK) {
    std::fprintf(fp, "%d,%d,%d,%d\n", t->nZK[0], t->nZK[1], t->nZK[2], static_cast<int>(t->vecPrism.size()));
    for (const auto& p : t->vecPrism) std::fprintf(fp, "%d,%d\n", p.first, p.second);
  }
  return 1;
}

int CKvGeoInfoBase::Load_Data(FILE* fp) {
  if (fp == nullptr) return 0;
  platform::CNumericLocaleGuard numeric;
  ClearZuanKong();
  ClearQuYang();
  ClearDiCeng();
  ClearFault();
  ClearZKTri();
  ClearTerrain();
  ClearJiChu();
  // ClearZKTri has just deleted the triangle this may point to and does not reset the pointer
  // itself.
  m_pCurTriZK = nullptr;

  char line[kRecordBufferSize];
  if (ReadRecordLine(fp, line)) {
    boreframe::CRecordTextField source, name;
    widgetry::vsscanf(line, "%s,%ld,%s,%g,%g,%g\n", source.Buffer(), &m_nGCSY, name.Buffer(), &m_dX0, &m_dY0,
                      &m_dZ0);
    source.DecodeInto(m_strSource);
    name.DecodeInto(m_strGCMC);
  }

  const CString version(boreframe::kGeoVersionCurrent);  // Save_Data always writes every stratum part
  int n = boreframe::ReadRecordCount(fp);
  for (int i = 0; i < n && !RecordStreamAtEnd(fp); ++i) {
    CKvGeoDiCeng* s = new CKvGeoDiCeng;
    s->Load_Data(fp, version);
    // The stratum is kept whatever its Load_Data answered: borehole layers name strata by
    // position, so dropping one would shift every later index.
    m_vecDiCeng.push_back(s);
  }

  // n still holds the strata count; without the reset an unreadable count line would ask for that
  // many boreholes.
  n = 0;
  if (ReadRecordLine(fp, line)) widgetry::vsscanf(line, "%d,%d\n", &m_nZKCount, &n);
  for (int i = 0; i < n && !RecordStreamAtEnd(fp); ++i) {
    CKvGeoZuanKong* zk = new CKvGeoZuanKong;
    zk->Load_Data(fp);
    m_vecZuanKong.push_back(zk);
  }

  n = boreframe::ReadRecordCount(fp);
  for (int i = 0; i < n && !RecordStreamAtEnd(fp); ++i) {
    CKvGeoDiCengQuYang* q = new CKvGeoDiCengQuYang;
    q->Load_Data(fp);
    m_vecQuYang.push_back(q);
  }

  m_cOutline.Clear();
  n = boreframe::ReadRecordCount(fp);
  // The condition itself reads the vertex line, so a count larger than the file holds ends the
  // loop at the first failed read.
  for (int i = 0; i < n && ReadRecordLine(fp, line); ++i) {
    double x = 0.0, y = 0.0, z = 0.0;
    widgetry::vsscanf(line, "%g,%g,%g\n", &x, &y, &z);
    m_cOutline.AddVertex(CGeoVertex(x, y, z));
  }

  n = boreframe::ReadRecordCount(fp);
  for (int i = 0; i < n && !RecordStreamAtEnd(fp); ++i) {
    CKvGeoFault* f = new CKvGeoFault;
    f->Load_Data(fp);
    m_vecFault.push_back(f);
  }

  // When this line cannot be read, the four settings keep the values they had before the load.
  if (ReadRecordLine(fp, line)) {
    widgetry::vsscanf(line, "%g,%d,%d,%d\n", &m_dOutlineDist, &m_nChaZhiMethod, &m_nLinkMethod, &m_bLinked);
  }
  m_cLianCengRule.Load_Data(fp);

  n = boreframe::ReadRecordCount(fp);
  for (int i = 0; i < n && ReadRecordLine(fp, line); ++i) {
    tagGeoEdgeZK* e = new tagGeoEdgeZK;
    int m = 0;
    widgetry::vsscanf(line, "%d,%d,%d\n", &e->nZK[0], &e->nZK[1], &m);
    // The inner loop reuses the line buffer, so the edge's own fields must be scanned before it
    // starts; m stays 0 if the count was not read.
    for (int k = 0; k < m && ReadRecordLine(fp, line); ++k) {
      int t = -1;
      widgetry::vsscanf(line, "%d\n", &t);
      e->vecTri.push_back(t);
    }
    m_vecEdgeZK.push_back(e);
  }

  n = boreframe::ReadRecordCount(fp);
  for (int i = 0; i < n && ReadRecordLine(fp, line); ++i) {
    tagGeoTriZK* t = new tagGeoTriZK;
    int m = 0;
    widgetry::vsscanf(line, "%d,%d,%d,%d\n", &t->nZK[0], &t->nZK[1], &t->nZK[2], &m);
    // A line "0,2,1,2" followed by "3,0" and "5,1" gives the triangle of boreholes 0, 2 and 1 with
    // prism 0 of stratum 3 and prism 1 of stratum 5.
    for (int k = 0; k < m && ReadRecordLine(fp, line); ++k) {
      int stratum = -1, prism = -1;
      widgetry::vsscanf(line, "%d,%d\n", &stratum, &prism);
      t->vecPrism.emplace_back(stratum, prism);
    }
    m_vecTriZK.push_back(t);
  }
  return 1;
}
