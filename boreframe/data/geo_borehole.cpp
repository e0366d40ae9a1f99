/*
 * Holds a borehole's layers, groups them into main-layer records, answers level queries and moves
 * the hole to and from a text stream. m_vecDC is the source, ordered from the collar down; a
 * layer's index is resolved through the stratum list the caller passes in. ProcessZhuAndYa derives
 * m_vecMainDC and m_vecYaDC from it, so it must run again after the layers change and before
 * FindDiCengMain or FindDiCengNum_Ya. Saving writes the hole's line first and its layers after it,
 * and loading relies on that order.
 */
#include "boreframe/data/geo_borehole.h"

#include <algorithm>

#include "boreframe/data/geo_stratum.h"
#include "boreframe/data/record_text.h"
#include "platform/core/encoding.h"
#include "scenecore/components/component_pool.h"
#include "widgetry/text_reader.h"

using boreframe::kRecordBufferSize;
using boreframe::ReadRecordLine;

namespace {

// The stratum a layer names, or null when its index lies outside the list (a damaged file).
const CKvGeoDiCeng* StratumOf(const CKvGeoDiCengList& strata, const CKvGeoZuanKongDC* layer) {
  const int i = layer->m_nDiCengIndex;
  if (i < 0 || i >= static_cast<int>(strata.size())) return nullptr;
  return strata[static_cast<size_t>(i)];
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
void* CKvGeoZuanKongDC::operator new(std::size_t size) { return scenecore::AllocatePooled(size); }

void CKvGeoZuanKongDC::operator delete(void* p, std::size_t size) noexcept { scenecore::FreePooled(p, size); }

// Index -1 names no stratum, so ProcessZhuAndYa passes over a record until its index is set.
CKvGeoZuanKongDC::CKvGeoZuanKongDC()
    : m_nDiCengIndex(-1), m_dBottom(-5.0), m_dTop(0.0), m_bYa(0), m_dRadius(kDefaultRadius) {}

CKvGeoZuanKongDC* CKvGeoZuanKongDC::Clone() const { return new CKvGeoZuanKongDC(*this); }

int CKvGeoZuanKongDC::Save_Data(FILE* fp) const {
  if (fp == nullptr) return 0;
  platform::CNumericLocaleGuard numeric;
  // Radius stands between bottom and top; Load_Data reads the fields by position, so both must
  // change together.
  std::fprintf(fp, "%d,%s,%s,%s,%d\n", m_nDiCengIndex, boreframe::CRecordNumber(m_dBottom).Text(), boreframe::CRecordNumber(m_dRadius).Text(),
               boreframe::CRecordNumber(m_dTop).Text(), m_bYa);
  m_cAttitude.Save_Data(fp);
  m_cValue.Save_Data(fp);
  return 1;
}

int CKvGeoZuanKongDC::Load_Data(FILE* fp) {
  if (fp == nullptr) return 0;
  char line[kRecordBufferSize];
  ReadRecordLine(fp, line);
  // "%d,%g,%g,%g,%d\n"
  int whole =
      widgetry::CFieldReader(line).Int(m_nDiCengIndex).Real(m_dBottom).Real(m_dRadius).Real(m_dTop).Int(m_bYa).Stored() == 5
          ? 1
          : 0;
  // The attitude and the values are read whatever the layer line held, so that the stream stands where the
  // whole record ends.
  whole &= m_cAttitude.Load_Data(fp);
  whole &= m_cValue.Load_Data(fp);
  return whole;
}

// ---------------------------------------------------------------------------------------------------------
int GetMainLayer(const CKvGeoDiCengList& strata, int zcbh) {
  // The first stratum numbered zcbh with m_nYCBH of zero or less wins; the result is its position
  // in the list, or -1.
  for (size_t i = 0; i < strata.size(); ++i) {
    const CKvGeoDiCeng* s = strata[i];
    if (s != nullptr && s->m_nZCBH == zcbh && s->m_nYCBH <= 0) return static_cast<int>(i);
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------------------
CKvGeoZuanKong::CKvGeoZuanKong()
    : m_strName("ZK-1"),
      m_nDBID(0),
      m_strType("钻孔"),
      m_dX(0.0),
      m_dY(0.0),
      m_dLevel(0.0),
      m_dDepth(0.0),
      m_dWaterLevel(0.0),
      m_bLink(1),
      m_dYeHua(-1.0) {}

// m_vecYaDC only borrows records owned by m_vecDC, so it is cleared without deleting; freeing its
// entries would free them twice.
CKvGeoZuanKong::~CKvGeoZuanKong() {
  for (CKvGeoZuanKongDC* dc : m_vecDC) delete dc;
  for (CKvGeoZuanKongDC* dc : m_vecMainDC) delete dc;
  m_vecDC.clear();
  m_vecMainDC.clear();
  m_vecYaDC.clear();
}

// Only m_vecDC is copied in depth. The copy's main and Ya lists stay empty until ProcessZhuAndYa
// runs on it.
CKvGeoZuanKong* CKvGeoZuanKong::Clone() const {
  CKvGeoZuanKong* copy = new CKvGeoZuanKong;
  copy->m_strName = m_strName;
  copy->m_nDBID = m_nDBID;
  copy->m_strType = m_strType;
  copy->m_dX = m_dX;
  copy->m_dY = m_dY;
  copy->m_dLevel = m_dLevel;
  copy->m_dDepth = m_dDepth;
  copy->m_dWaterLevel = m_dWaterLevel;
  copy->m_bLink = m_bLink;
  copy->m_dYeHua = m_dYeHua;
  copy->m_vecDC.reserve(m_vecDC.size());
  for (const CKvGeoZuanKongDC* dc : m_vecDC) copy->m_vecDC.push_back(dc->Clone());
  return copy;
}

// Merges each run of adjacent layers sharing m_nZCBH into one main record, made at the run's last
// layer. With the collar at 100 and bottoms 95 (number 1), 90 (number 2, main) and 85 (number 2,
// not main), the records span 100 to 95 and 95 to 85. Earlier main records are deleted, so
// pointers to them do not outlive a call.
void CKvGeoZuanKong::ProcessZhuAndYa(const CKvGeoDiCengList& strata) {
  for (CKvGeoZuanKongDC* dc : m_vecMainDC) delete dc;
  m_vecMainDC.clear();
  m_vecYaDC.clear();

  const int n = static_cast<int>(m_vecDC.size());
  double runningTop = m_dLevel;
  // Makes a main record spanning from the running top down to r's bottom.
  const auto makeMain = [&](const CKvGeoZuanKongDC* r, int stratum, int flag) {
    CKvGeoZuanKongDC* m = new CKvGeoZuanKongDC;
    m->m_dTop = runningTop;
    m->m_dBottom = r->m_dBottom;
    // The value comes from the run's last layer alone; nothing is averaged over the run.
    m->m_cValue = r->m_cValue;
    m->m_nDiCengIndex = stratum;
    m->m_bYa = flag;
    m_vecMainDC.push_back(m);
    runningTop = r->m_dBottom;
  };
  // Gives the stratum itself, not its number; null when layer i names none.
  const auto mainNumberOf = [&](int i) -> const CKvGeoDiCeng* { return StratumOf(strata, m_vecDC[size_t(i)]); };

  for (int i = 0; i < n; ++i) {
    CKvGeoZuanKongDC* r = m_vecDC[static_cast<size_t>(i)];
    const CKvGeoDiCeng* s = StratumOf(strata, r);
    if (s == nullptr) continue;  // a layer naming no stratum belongs to no run

    if (!s->IsMainLyer()) {
      m_vecYaDC.push_back(r);
      // The mark stays 1 only if no main layer with the same number occurs anywhere in this hole,
      // above or below.
      r->m_bYa = 1;
      for (int j = 0; j < n; ++j) {
        if (j == i) continue;
        const CKvGeoDiCeng* o = mainNumberOf(j);
        if (o != nullptr && o->IsMainLyer() && o->m_nZCBH == s->m_nZCBH) {
          r->m_bYa = 0;
          break;
        }
      }
    }

    const CKvGeoDiCeng* above = i > 0 ? mainNumberOf(i - 1) : nullptr;
    const bool aboveDiffers = above == nullptr || above->m_nZCBH != s->m_nZCBH;
    if (n == 1) {
      makeMain(r, r->m_nDiCengIndex, 0);
    } else if (i == n - 1) {
      const int d = GetMainLayer(strata, s->m_nZCBH);
      if (s->IsMainLyer()) {
        makeMain(r, r->m_nDiCengIndex, 0);
      } else if (d >= 0) {
        // A run of one layer is flagged 1; a longer run takes over the mark its last layer was
        // given above.
        makeMain(r, d, aboveDiffers ? 1 : r->m_bYa);
      }
    } else {
      const CKvGeoDiCeng* next = mainNumberOf(i + 1);
      if (next != nullptr && next->m_nZCBH == s->m_nZCBH) continue;  // the run goes on
      const int d = GetMainLayer(strata, s->m_nZCBH);
      if (s->IsMainLyer()) {
        makeMain(r, d, 0);
      } else if (d >= 0) {
        makeMain(r, d, (i == 0 || aboveDiffers) ? 1 : 0);
      }
    }
  }
}

// Tops are rebuilt from the bottoms above, not read from m_dTop. A bottom above the running top is
// pulled down to it: collar 100 with bottoms 95, 97, 90 gives the second layer 95 to 95 and the
// third 95 to 90. If the stratum is absent, top and bottom both end at the lowest level; without
// layers, bottom is left untouched.
bool CKvGeoZuanKong::FindDiCeng(int stratum, double& top, double& bottom) const {
  double runningTop = m_dLevel;
  for (const CKvGeoZuanKongDC* dc : m_vecDC) {
    bottom = std::min(dc->m_dBottom, runningTop);
    if (dc->m_nDiCengIndex == stratum) {
      top = runningTop;
      return true;
    }
    runningTop = bottom;
  }
  top = runningTop;
  return false;
}

bool CKvGeoZuanKong::FindDiCeng(int stratum, int start) const {
  for (size_t i = static_cast<size_t>(std::max(start, 0)); i < m_vecDC.size(); ++i) {
    if (m_vecDC[i]->m_nDiCengIndex == stratum) return true;
  }
  return false;
}

// Relies on main records being in ascending stratum index, since the search stops at the first
// higher one.
bool CKvGeoZuanKong::FindDiCengMain(int stratum, double& top, double& bottom) const {
  for (const CKvGeoZuanKongDC* dc : m_vecMainDC) {
    top = dc->m_dTop;
    bottom = dc->m_dBottom;
    if (dc->m_nDiCengIndex == stratum) return true;
    if (dc->m_nDiCengIndex > stratum) {
      // An absent stratum gets zero thickness where it would lie: between records 0 (100 to 95)
      // and 2 (95 to 85), stratum 1 yields 95 for both.
      bottom = top;
      return false;
    }
  }
  return false;
}

int CKvGeoZuanKong::FindDiCengNum(int stratum) const {
  return static_cast<int>(std::count_if(m_vecDC.begin(), m_vecDC.end(),
                                        [stratum](const CKvGeoZuanKongDC* dc) { return dc->m_nDiCengIndex == stratum; }));
}

// `start` is a position in m_vecYaDC, not in m_vecDC as in FindDiCeng.
int CKvGeoZuanKong::FindDiCengNum_Ya(int stratum, int start) const {
  int count = 0;
  for (size_t i = static_cast<size_t>(std::max(start, 0)); i < m_vecYaDC.size(); ++i) {
    if (m_vecYaDC[i]->m_nDiCengIndex == stratum) ++count;
  }
  return count;
}

// Returns the bottom of the last layer before the first one numbered beyond (zcbh, ycbh), or the
// collar if that is the top layer. Layers naming no stratum do not stop the walk, but their
// bottoms count.
double CKvGeoZuanKong::GetLevelUnderZCBH(const CKvGeoDiCengList& strata, int zcbh, int ycbh) const {
  double level = m_dLevel;
  for (const CKvGeoZuanKongDC* dc : m_vecDC) {
    const CKvGeoDiCeng* s = StratumOf(strata, dc);
    if (s != nullptr && (s->m_nZCBH > zcbh || (s->m_nZCBH == zcbh && s->m_nYCBH > ycbh))) break;
    level = dc->m_dBottom;
  }
  return level;
}

// Returns the top of the first layer numbered zcbh; if there is none, the bottom of the hole.
double CKvGeoZuanKong::GetLevelUpZCBH(const CKvGeoDiCengList& strata, int zcbh, int /*ycbh*/) const {
  double level = m_dLevel;
  for (const CKvGeoZuanKongDC* dc : m_vecDC) {
    const CKvGeoDiCeng* s = StratumOf(strata, dc);
    if (s != nullptr && s->m_nZCBH == zcbh) break;
    level = dc->m_dBottom;
  }
  return level;
}

// Points are appended, so the returned size includes those already in the array. Coordinates
// narrow to float: near 500000 they fall on steps of 1/32.
int CKvGeoZuanKong::GetFenCengPoint(CArray<CFPoint, CFPoint&>& points) const {
  CFPoint top(static_cast<float>(m_dX), static_cast<float>(m_dY), static_cast<float>(m_dLevel));
  points.Add(top);
  for (const CKvGeoZuanKongDC* dc : m_vecDC) {
    CFPoint p(static_cast<float>(m_dX), static_cast<float>(m_dY), static_cast<float>(dc->m_dBottom));
    points.Add(p);
  }
  return points.GetSize();
}

int CKvGeoZuanKong::Save_Data(FILE* fp) const {
  if (fp == nullptr) return 0;
  platform::CNumericLocaleGuard numeric;
  const int layers = static_cast<int>(m_vecDC.size());
  CString name = boreframe::EncodeRecordText(m_strName);
  CString kind = boreframe::EncodeRecordText(m_strType);
  CString fixed;
  // The written line without its two texts, measured so that they can be fitted to the room left.
  // A field added to the write below belongs here too.
  fixed.Format(",%s,%s,%s,%d,%s,%d,%s,,%s", boreframe::CRecordNumber(m_dX).Text(), boreframe::CRecordNumber(m_dY).Text(),
               boreframe::CRecordNumber(m_dLevel).Text(), layers, boreframe::CRecordNumber(m_dWaterLevel).Text(), m_bLink,
               boreframe::CRecordNumber(m_dYeHua).Text(), boreframe::CRecordNumber(m_dDepth).Text());
  CString* fields[] = {&name, &kind};
  boreframe::FitRecordTexts(fixed.GetLength(), fields, 2);
  std::fprintf(fp, "%s,%s,%s,%s,%d,%s,%d,%s,%s,%s\n", static_cast<const char*>(name), boreframe::CRecordNumber(m_dX).Text(),
               boreframe::CRecordNumber(m_dY).Text(), boreframe::CRecordNumber(m_dLevel).Text(), layers,
               boreframe::CRecordNumber(m_dWaterLevel).Text(), m_bLink, boreframe::CRecordNumber(m_dYeHua).Text(),
               static_cast<const char*>(kind), boreframe::CRecordNumber(m_dDepth).Text());
  for (const CKvGeoZuanKongDC* dc : m_vecDC) dc->Save_Data(fp);
  return 1;
}

// Layers are appended to those already held. On a 0 return the hole keeps whatever was read.
int CKvGeoZuanKong::Load_Data(FILE* fp) {
  if (fp == nullptr) return 0;
  char line[kRecordBufferSize];
  boreframe::CRecordTextField name, kind;
  int layers = 0;
  bool whole = false;
  if (ReadRecordLine(fp, line)) {
    whole = widgetry::vsscanf(line, "%s,%g,%g,%g,%d,%g,%d,%g,%s,%g\n", name.Buffer(), &m_dX, &m_dY, &m_dLevel, &layers,
                              &m_dWaterLevel, &m_bLink, &m_dYeHua, kind.Buffer(), &m_dDepth) == 10;
    name.DecodeInto(m_strName);
    kind.DecodeInto(m_strType);
  }
  // Room for the layers the record gives, within a bound that a damaged count cannot make large.
  constexpr int kMaxReservedLayers = 256;
  if (layers > 0) m_vecDC.reserve(m_vecDC.size() + static_cast<size_t>(std::min(layers, kMaxReservedLayers)));
  int read = 0;
  // The end-of-stream test bounds a damaged count: 5 layers announced but 3 present ends with read
  // at 3, and the result is 0.
  for (; read < layers && !boreframe::RecordStreamAtEnd(fp); ++read) {
    CKvGeoZuanKongDC* dc = new CKvGeoZuanKongDC;
    whole &= dc->Load_Data(fp) == 1;
    m_vecDC.push_back(dc);
  }
  return whole && layers >= 0 && read == layers ? 1 : 0;
}
