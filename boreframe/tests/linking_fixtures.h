#pragma once
// Helpers of the triangle-linking suites: a project that opens the linking members, with a current linking
// triangle, and one-line printers of prisms, pair lists and section units.

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "boreframe/building/pou_mian_unit.h"
#include "boreframe/data/geo_info_base.h"
#include "geo_fixtures.h"

namespace linktest {

using Lines = std::vector<std::string>;

/// A project whose linking members are open to the suites. It starts with a current linking triangle
/// (0, 1, 2) of its own list.
class Project : public CKvGeoInfoBase {
 public:
  using CKvGeoInfoBase::CreateInSubPrismByReg;
  using CKvGeoInfoBase::CreatePrismByReg;
  using CKvGeoInfoBase::CreateSubPrismByReg;
  using CKvGeoInfoBase::Swap_PouMianUnit;
  using CKvGeoInfoBase::Unite_PouMianUnit;
  using CKvGeoInfoBase::Unite_PouMianUnit_All;
  using CKvGeoInfoBase::ZKLianCeng_2To3;

  Project() {
    m_vecTriZK.push_back(new tagGeoTriZK(0, 1, 2));
    m_pCurTriZK = m_vecTriZK.back();
  }
  /// Appends a stratum with these numbers; \return its index.
  int AddStratum(int zcbh, int ycbh, int cycbh) {
    m_vecDiCeng.push_back(geotest::Stratum(zcbh, ycbh, cycbh));
    return static_cast<int>(m_vecDiCeng.size()) - 1;
  }
  /// Appends a borehole with layers (stratum, bottom) from the top; layer k of borehole n has the value
  /// 100 n + k. \return its index.
  int AddBorehole(double x, double y, double collar, std::initializer_list<std::pair<int, double>> layers) {
    const int n = static_cast<int>(m_vecZuanKong.size());
    CKvGeoZuanKong* zk = geotest::Borehole(("ZK" + std::to_string(n)).c_str(), x, y, collar, layers);
    for (size_t k = 0; k < zk->m_vecDC.size(); ++k)
      zk->m_vecDC[k]->m_cValue.m_dValue[CKvGeoDiCengValue::kCurrentSlot] = 100.0 * n + static_cast<double>(k);
    m_vecZuanKong.push_back(zk);
    return n;
  }
};

inline std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

/// "s<stratum> g<ground> [a b c] (x,y top..bottom) x3 v(v0 v1 v2)".
inline std::string PrismLine(const CKvGeoPrism& p, bool values = false) {
  std::string line = "s" + std::to_string(p.m_nDiCengIndex) + " g" + std::to_string(p.m_bSurface) + " [" +
                     std::to_string(p.m_nZK[0]) + std::to_string(p.m_nZK[1]) + std::to_string(p.m_nZK[2]) + "]";
  for (const auto& c : p.m_dCorner)
    line += " (" + Num(c[0]) + "," + Num(c[1]) + " " + Num(c[2]) + ".." + Num(c[3]) + ")";
  if (values) line += " v(" + Num(p.m_dValue[0]) + " " + Num(p.m_dValue[1]) + " " + Num(p.m_dValue[2]) + ")";
  return line;
}

/// Every prism of the project: "<stratum> main|sub|insub: <prism>" by stratum, then list.
inline Lines AllPrisms(const CKvGeoInfoBase& geo, bool values = false) {
  Lines lines;
  for (size_t i = 0; i < geo.m_vecDiCeng.size(); ++i) {
    const CKvGeoDiCeng* s = geo.m_vecDiCeng[i];
    const std::pair<const char*, const std::vector<CKvGeoPrism*>*> lists[3] = {
        {"main", &s->m_vecPrism}, {"sub", &s->m_vecSubPrism}, {"insub", &s->m_vecInSubPrism}};
    for (const auto& l : lists)
      for (const CKvGeoPrism* p : *l.second)
        lines.push_back(std::to_string(i) + " " + l.first + ": " + PrismLine(*p, values));
  }
  return lines;
}

/// "(stratum,position) ..." of the current linking triangle.
inline std::string Pairs(const CKvGeoInfoBase& geo) {
  std::string text;
  for (const auto& p : geo.m_pCurTriZK->vecPrism)
    text += (text.empty() ? "" : " ") + std::string("(") + std::to_string(p.first) + "," + std::to_string(p.second) + ")";
  return text;
}

/// "n1 n2 | x,y top..bottom | x,y top..bottom | v1 v2 | s sub".
inline std::string UnitLine(const tagGeoPouMianUnit& u) {
  return std::to_string(u.nIndex1) + " " + std::to_string(u.nIndex2) + " | " + Num(u.dSide1[0]) + "," +
         Num(u.dSide1[1]) + " " + Num(u.dSide1[2]) + ".." + Num(u.dSide1[3]) + " | " + Num(u.dSide2[0]) + "," +
         Num(u.dSide2[1]) + " " + Num(u.dSide2[2]) + ".." + Num(u.dSide2[3]) + " | " + Num(u.dValue1) + " " +
         Num(u.dValue2) + " | " + std::to_string(u.nDiCengIndex) + " " + std::to_string(u.nSubDiCengIndex);
}

inline Lines UnitLines(const std::vector<tagGeoPouMianUnit*>& units) {
  Lines lines;
  for (const tagGeoPouMianUnit* u : units) lines.push_back(UnitLine(*u));
  return lines;
}

inline void FreeUnits(std::vector<tagGeoPouMianUnit*>& units) {
  for (tagGeoPouMianUnit* u : units) delete u;
  units.clear();
}

}  // namespace linktest
