// Linking one borehole triangle through the strata-linking library: the boreholes become the library's
// exchange records, the library correlates their layers into a tree of regions, and every region that names
// a stratum becomes prisms of that stratum.
//
// A region's corner slots are not always its boreholes: the library's lenses place pinch points between the
// boreholes (GetPrismCornerSource tells what each slot holds). The prisms keep the node's slot order, which
// follows the triangle's own order around its outline, so a counter-clockwise triangle gives
// counter-clockwise prisms whose faces point outwards. A pinch point never stands at a collar, so a prism
// with one is no ground prism.

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "boreframe/data/geo_info_base.h"
#include "seamjoin/exchange_records.h"
#include "seamjoin/prism_link.h"

namespace {

/// The layer code of a stratum's numbers.
CString LayerCode(const CKvGeoDiCeng& stratum) {
  CString code;
  code.Format("%d-%d-%d", stratum.m_nZCBH, stratum.m_nYCBH, stratum.m_nCYCBH);
  return code;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

/// Reads one signed decimal integer at *p (blanks before and after it skipped); the sign must touch the
/// digits. \return false when there are no digits or the number leaves the int range
bool ReadNumber(const char*& p, int& value) {
  while (IsBlank(*p)) ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  if (*p < '0' || *p > '9') return false;
  while (*p >= '0' && *p <= '9') ++p;
  errno = 0;
  const long long n = std::strtoll(start, nullptr, 10);
  if (errno == ERANGE || n < INT_MIN || n > INT_MAX) return false;
  value = static_cast<int>(n);
  while (IsBlank(*p)) ++p;
  return true;
}

/// The three numbers of a layer code "main-sub-subsub". \return false for any other text
bool ParseLayerCode(const char* text, int numbers[3]) {
  const char* p = text;
  for (int k = 0; k < 3; ++k) {
    if (k > 0) {
      if (*p != '-') return false;
      ++p;
    }
    if (!ReadNumber(p, numbers[k])) return false;
  }
  return *p == '\0';
}

/// One prism from corner slots s0, s1, s2 of the node: x and y from the top point, top from its z, bottom
/// from the z of the bottom point of the same slot.
CKvGeoPrism* PrismOfSlots(const DataType::_sLinkRegionPrism& node, int s0, int s1, int s2, int stratum) {
  CKvGeoPrism* prism = new CKvGeoPrism;
  const int slots[3] = {s0, s1, s2};
  for (int i = 0; i < 3; ++i) {
    const TriMesh::CKvPoint3d& top = node.ptTop[slots[i]];
    prism->m_dCorner[i][CKvGeoPrism::CORNER_X] = top.x;
    prism->m_dCorner[i][CKvGeoPrism::CORNER_Y] = top.y;
    prism->m_dCorner[i][CKvGeoPrism::CORNER_TOP] = top.z;
    prism->m_dCorner[i][CKvGeoPrism::CORNER_BOTTOM] = node.ptBottom[slots[i]].z;
  }
  prism->m_nDiCengIndex = stratum;
  return prism;
}

/// The prisms of a node in its corner order: two for a four-cornered lens, else one.
int MakeNodePrisms(const DataType::_sLinkRegionPrism& node, int stratum, CKvGeoPrism* out[2]) {
  out[0] = PrismOfSlots(node, 0, 1, 2, stratum);
  if (node.nType != PRISM_LENS2) return 1;
  out[1] = PrismOfSlots(node, 0, 2, 3, stratum);
  return 2;
}

/// True when every corner of the three-cornered node stands on its own borehole (no pinch point) and its
/// top lies at that borehole's collar.
bool IsGroundNode(const DataType::_sLinkRegionPrism& node, const CKvGeoZuanKong* const boreholes[3]) {
  if (node.nType == PRISM_LENS2) return false;
  for (int i = 0; i < 3; ++i) {
    if (GetPrismCornerSource(node, i) != static_cast<PrismCornerSource>(kCornerBorehole0 + i)) return false;
    if (boreholes[i] == nullptr ||
        !(std::fabs(node.ptTop[i].z - boreholes[i]->m_dLevel) < CKvGeoZuanKong::kCollarTolerance))
      return false;
  }
  return true;
}

/// The borehole at `index`, or null.
const CKvGeoZuanKong* BoreholeAt(const std::vector<CKvGeoZuanKong*>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(index)];
}

/// The one code that every layer of the three records carries, or empty when they carry more than one or a
/// record has no layers.
CString SoleCommonCode(const DataType::_sZK* const records[3]) {
  CString code;
  for (int i = 0; i < 3; ++i) {
    if (records[i]->vecDC.empty()) return CString();
    for (const DataType::_sZKDC& dc : records[i]->vecDC) {
      if (code.IsEmpty()) code = dc.strBH;
      else if (code != dc.strBH) return CString();
    }
  }
  return code;
}

}  // namespace

int CKvGeoInfoBase::TranZkType(const CKvGeoZuanKong* zk, DataType::_sZK& record) const {
  if (zk == nullptr) return 0;
  record.strName = zk->m_strName;
  record.dLevel = zk->m_dLevel;
  record.dX = zk->m_dX;
  record.dY = zk->m_dY;
  for (const CKvGeoZuanKongDC* layer : zk->m_vecDC) {
    const CKvGeoDiCeng* stratum = layer != nullptr ? GetDiCeng(layer->m_nDiCengIndex) : nullptr;
    if (stratum == nullptr) continue;  // a layer without a stratum has no code to link by
    DataType::_sZKDC dc;
    dc.strBH = LayerCode(*stratum);
    dc.dTop = layer->m_dTop;
    dc.dBottom = layer->m_dBottom;
    dc.dThick = layer->m_dTop - layer->m_dBottom;
    dc.bFlag = false;
    dc.cAttitude.m_dValue = layer->m_cAttitude.m_dValue;
    dc.cAttitude.m_dDipDirection = layer->m_cAttitude.m_dDipDirection;
    dc.cAttitude.m_dDipAngle = layer->m_cAttitude.m_dDipAngle;
    record.vecDC.push_back(dc);
  }
  return 1;
}

int CKvGeoInfoBase::GetDCIndex(const CString& code) const {
  if (m_vecDiCeng.empty()) return -1;
  int numbers[3];
  if (!ParseLayerCode(static_cast<const char*>(code), numbers)) return -1;
  return GetDCIndex(numbers[0], numbers[1], numbers[2]);
}

int CKvGeoInfoBase::GetDCIndex(int zcbh, int ycbh, int cycbh) const {
  for (size_t i = 0; i < m_vecDiCeng.size(); ++i) {
    const CKvGeoDiCeng* s = m_vecDiCeng[i];
    if (s != nullptr && s->m_nZCBH == zcbh && s->m_nYCBH == ycbh && s->m_nCYCBH == cycbh) return static_cast<int>(i);
  }
  return -1;
}

int CKvGeoInfoBase::ZKLianCengPrism(int a, int b, int c) {
  const CKvGeoZuanKong* zk[3] = {BoreholeAt(m_vecZuanKong, a), BoreholeAt(m_vecZuanKong, b),
                                 BoreholeAt(m_vecZuanKong, c)};
  if (zk[0] == nullptr || zk[1] == nullptr || zk[2] == nullptr) return 1;
  DataType::_sZK records[3];
  for (int i = 0; i < 3; ++i) TranZkType(zk[i], records[i]);

  DataType::_sLinkRegionPrism root;
  LinkDcPrism(records[0], records[1], records[2], root);
  // Three columns of one single stratum leave the library nothing to split: the root stays a leaf without a
  // code. It is that stratum's piece of the triangle all the same.
  if (root.strBH.IsEmpty() && root.vecChild.empty()) {
    const DataType::_sZK* const list[3] = {&records[0], &records[1], &records[2]};
    root.strBH = SoleCommonCode(list);
  }
  CreatePrismByReg(a, b, c, root);
  return 1;
}

void CKvGeoInfoBase::CreatePrismByReg(int a, int b, int c, const DataType::_sLinkRegionPrism& region) {
  if (!region.strBH.IsEmpty()) {
    const int s = GetDCIndex(region.strBH);
    CKvGeoDiCeng* stratum = GetDiCeng(s);
    if (stratum != nullptr) {
      const CKvGeoZuanKong* zk[3] = {BoreholeAt(m_vecZuanKong, a), BoreholeAt(m_vecZuanKong, b),
                                     BoreholeAt(m_vecZuanKong, c)};
      CKvGeoPrism* prisms[2];
      const int count = MakeNodePrisms(region, s, prisms);
      const bool ground = IsGroundNode(region, zk);
      for (int k = 0; k < count; ++k) {
        prisms[k]->m_bSurface = ground ? 1 : 0;
        stratum->AddPrism(prisms[k], a, b, c);
        if (m_pCurTriZK != nullptr)
          m_pCurTriZK->vecPrism.emplace_back(s, static_cast<int>(stratum->m_vecPrism.size()) - 1);
      }
      CreateSubPrismByReg(a, b, c, region);
    }
  }
  for (const DataType::_sLinkRegionPrism& child : region.vecChild) CreatePrismByReg(a, b, c, child);
}

void CKvGeoInfoBase::CreateSubPrismByReg(int a, int b, int c, const DataType::_sLinkRegionPrism& region) {
  CKvGeoDiCeng* stratum = GetDiCeng(GetDCIndex(region.strBH));
  if (stratum == nullptr) return;
  for (const DataType::_sLinkRegionPrism& child : region.vecChild) {
    if (!child.strBH.IsEmpty()) {
      const int inner = GetDCIndex(child.strBH);
      if (inner >= 0) {  // a child naming no stratum has no piece to cut out
        CKvGeoPrism* prisms[2];
        const int count = MakeNodePrisms(child, inner, prisms);
        for (int k = 0; k < count; ++k) stratum->AddSubPrism(prisms[k], a, b, c);
      }
    }
    CreateInSubPrismByReg(stratum, region.strBH, a, b, c, child);
  }
}

void CKvGeoInfoBase::CreateInSubPrismByReg(CKvGeoDiCeng* stratum, CString code, int a, int b, int c,
                                           const DataType::_sLinkRegionPrism& child) {
  if (stratum == nullptr) return;
  for (const DataType::_sLinkRegionPrism& grandchild : child.vecChild) {
    if (grandchild.strBH != code) continue;
    const int s = GetDCIndex(grandchild.strBH);
    if (s < 0) continue;
    CKvGeoPrism* prisms[2];
    const int count = MakeNodePrisms(grandchild, s, prisms);
    for (int k = 0; k < count; ++k) stratum->AddInSubPrism(prisms[k], a, b, c);
  }
}
