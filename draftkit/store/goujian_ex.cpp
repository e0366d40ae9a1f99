/*
 * Gives components their default behaviour, holds the snap switches, and draws and measures the
 * background grid. Drawing, hit tests, snapping and extent read one list of primitives, which
 * GetDrawGraph makes empty on first need and ReDraw empties and refills through the virtual
 * DrawGraph. A changed field therefore reaches the picture only after ReDraw, or after ReGen,
 * which recalculates first. The grid keeps no parsed form: each extent or drawing call parses the
 * span strings through GetJianJu, sums them in Lattice and projects the result through the given
 * coordinate object.
 */
#include "draftkit/store/goujian_ex.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "draftkit/services/view_services.h"
#include "draftkit/shared/tq_profile.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"
#include "widgetry/unit_reader.h"

// Sixteen uses of a macro of sixteen ones fill the 256 entries. Entry 0 is 1 as well, but
// IsSnapEnabled answers 0 for type 0 without reading it.
int g_nSnapEnabled[256] = {
#define SNAP_ON_16 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1
    SNAP_ON_16, SNAP_ON_16, SNAP_ON_16, SNAP_ON_16, SNAP_ON_16, SNAP_ON_16, SNAP_ON_16, SNAP_ON_16,
    SNAP_ON_16, SNAP_ON_16, SNAP_ON_16, SNAP_ON_16, SNAP_ON_16, SNAP_ON_16, SNAP_ON_16, SNAP_ON_16
#undef SNAP_ON_16
};
int g_cGjStatus[256] = {};

// The range test keeps the write inside the table, since the argument is a plain int.
void EnableSnap(int type) {
  if (type >= 1 && type <= 255) g_nSnapEnabled[type] = 1;
}

void DisableSnap(int type) {
  if (type >= 1 && type <= 255) g_nSnapEnabled[type] = 0;
}

int IsSnapEnabled(int type) { return type >= 1 && type <= 255 ? g_nSnapEnabled[type] : 0; }

// ---- CGouJianEx ----------------------------------------------------------------------------------------

CGouJianEx::CGouJianEx() : CGouJianEx(nullptr) {}

CGouJianEx::CGouJianEx(CTqDataBase* pDataBase)
    : m_pDataBase(pDataBase), m_dwGouJianID(0), m_dwGouJianNO(0), m_byteStatus(0), m_nFemID(0), m_dwKey(0),
      m_bSaveUndo(1), m_bCalculated(0), m_bDrawSelf(0), m_bDrawSelfWithGraph(0), m_bGraphFilled(0),
      m_pDrawGraph(nullptr) {}

// CopyFields leaves the list pointer alone, so it must be null before the body runs; otherwise the
// destructor would delete an indeterminate pointer.
CGouJianEx::CGouJianEx(const CGouJianEx& other) : m_pDrawGraph(nullptr) { CopyFields(other); }

// The old list shows the old fields, so it goes; the next GetDrawGraph gives an empty one until
// ReDraw fills it. Self-assignment is passed over so that it does not cost the component its list.
CGouJianEx& CGouJianEx::operator=(const CGouJianEx& other) {
  if (&other != this) {
    ClearDrawGraph();
    CopyFields(other);
  }
  return *this;
}

// The id is copied too, so a copy answers to its source's id until it is given another.
// m_pDrawGraph is left out because each component deletes its own list.
void CGouJianEx::CopyFields(const CGouJianEx& other) {
  m_pDataBase = other.m_pDataBase;
  m_dwGouJianID = other.m_dwGouJianID;
  m_dwGouJianNO = other.m_dwGouJianNO;
  m_byteStatus = other.m_byteStatus;
  m_nFemID = other.m_nFemID;
  m_dwKey = other.m_dwKey;
  m_bSaveUndo = other.m_bSaveUndo;
  m_bCalculated = other.m_bCalculated;
  m_bDrawSelf = other.m_bDrawSelf;
  m_bDrawSelfWithGraph = other.m_bDrawSelfWithGraph;
  m_bGraphFilled = other.m_bGraphFilled;
}

CGouJianEx::~CGouJianEx() { delete m_pDrawGraph; }

int CGouJianEx::IsPhysicalGouJian() { return 1; }

CFRect CGouJianEx::GetFrect() {
  CFRect rect = GetDrawGraph()->GetFrect();
  CFPointArray grips;
  GetJiaDian(grips);
  for (int i = 0; i < grips.GetSize(); ++i) {
    // While the extent is null, a grip replaces it instead of widening it, so the null rectangle's
    // own corner does not stretch the result.
    if (rect.IsNull())
      rect = CFRect(grips[i].x, grips[i].y, grips[i].x, grips[i].y);
    else
      rect.Include(grips[i].x, grips[i].y);
  }
  return rect;
}

void CGouJianEx::OnCalcParameters() {}

CFPoint CGouJianEx::GetCentroid() { return CFPoint(0.0f, 0.0f, 0.0f); }

int CGouJianEx::HitTest(const CFRegion& region, int mode) {
  if (m_byteStatus == 2) return 0;
  return GetDrawGraph()->HitTest(region, mode);
}

int CGouJianEx::HitTest(const CFRect& rect, int mode) {
  if (m_byteStatus == 2) return 0;
  return GetDrawGraph()->HitTest(rect, mode);
}

int CGouJianEx::IndexHitTest(const CFRect& rect, int mode) { return GetDrawGraph()->HitTest(rect, mode); }

int CGouJianEx::QueryAbsSnapPoint(UINT mode, CFPointArray& points, CSnapKindArray& kinds) {
  // This returns before the arrays are emptied: with the type switched off, the caller finds in
  // them whatever they held before.
  if (!IsSnapEnabled(get_Gjlx())) return 0;
  // Both arrays start empty so that the kinds stay paired with their points.
  points.RemoveAll();
  kinds.RemoveAll();
  GetDrawGraph()->QueryAbsSnapPoint(mode, points, kinds);
  return 1;
}

int CGouJianEx::GetJiaDian(CFPointArray&) { return 0; }

void CGouJianEx::ClearDrawGraph() {
  delete m_pDrawGraph;
  m_pDrawGraph = nullptr;
}

int CGouJianEx::DrawGraph(CDrawGraph*) { return 0; }

void CGouJianEx::GetDrawInfo(unsigned char, char, COLORREF&, int&) {}

int CGouJianEx::Draw(CDC* dc, CFCoor* coor) {
  if (m_byteStatus == 2) return 0;
  GetDrawGraph()->Draw(dc, coor, this);
  if (m_byteStatus != 1) return 1;
  CFPointArray grips;
  GetJiaDian(grips);
  if (grips.GetSize() == 0) return 1;
  // Markers off the picture are skipped (the picture's clip box stands for the screen).
  CRect clip;
  dc->GetClipBox(&clip);
  CBrush brush(RGB(0, 0, 255));
  CPen pen(PS_SOLID, 1, RGB(128, 128, 128));
  CBrush* oldBrush = dc->SelectObject(&brush);
  CPen* oldPen = dc->SelectObject(&pen);
  // The markers need plain overwriting whatever raster mode the caller left; that mode is put back
  // below.
  const int oldRop = dc->SetROP2(R2_COPYPEN);
  for (int i = 0; i < grips.GetSize(); ++i) {
    const CPoint p = coor->FPtoDP(grips[i]);
    if (p.x < 0 || p.y < 0 || p.x > clip.right || p.y > clip.bottom) continue;
    // Rectangle leaves out its right and bottom edges, so the marker is 7 x 7 pixels centred on
    // the grip: for p = (100, 50) it covers 97 to 103 and 47 to 53.
    dc->Rectangle(p.x - 3, p.y - 3, p.x + 4, p.y + 4);
  }
  dc->SetROP2(oldRop);
  // The old pen and brush must be back in the context before the local ones are destroyed at the
  // end of the function.
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
  return 1;
}

int CGouJianEx::ReGen(CTqViewServices* view) {
  OnCalcParameters();
  ReDraw(view);
  return 1;
}

int CGouJianEx::ReDraw(CTqViewServices* view) {
  // The view is called while the list still holds the old primitives; after RemoveAll the area
  // they covered could no longer be told from it.
  if (view != nullptr) view->ReGenObject(this);
  // Only a component with m_bDrawSelf set and m_bDrawSelfWithGraph clear keeps its list as it is;
  // the other combinations refill it.
  if (m_bDrawSelf && !m_bDrawSelfWithGraph) return 1;
  CDrawGraph* graph = GetDrawGraph();
  graph->RemoveAll();
  DrawGraph(graph);
  return 1;
}

int CGouJianEx::SelfOutPutDXF() { return 0; }
void CGouJianEx::OutPutDXF(CBase_SGT*, CFCoor*) {}
void CGouJianEx::OnDestroy() {}
int CGouJianEx::QueryBasicType() { return 0; }
int CGouJianEx::SaveData(FILE*) { return 1; }
int CGouJianEx::LoadData(FILE*) { return 1; }
CFPoint CGouJianEx::GetSortPoint() { return CFPoint(0.0f, 0.0f, 0.0f); }

CDrawGraph* CGouJianEx::GetDrawGraph() {
  if (m_pDrawGraph == nullptr) m_pDrawGraph = new CDrawGraph;
  return m_pDrawGraph;
}

int CGouJianEx::GreaterThanX(CGouJianEx* a, CGouJianEx* b) {
  return a->GetSortPoint().x > b->GetSortPoint().x ? 1 : 0;
}

// With a least distance of 50, y = 1040 against 1000 gives 0 in either order, so both count as one
// row; 1060 against 1000 gives 1.
int CGouJianEx::GreaterThanY(CGouJianEx* a, CGouJianEx* b) {
  return a->GetSortPoint().y > b->GetSortPoint().y + g_cTqProfile.m_nMinNodeDist ? 1 : 0;
}

int CGouJianEx::GreaterThanBH(CGouJianEx* a, CGouJianEx* b) { return a->m_dwGouJianNO > b->m_dwGouJianNO ? 1 : 0; }

int CGouJianEx::GreaterThanFEM_ID(CGouJianEx* a, CGouJianEx* b) { return a->m_nFemID > b->m_nFemID ? 1 : 0; }

// ---- CBackgrnd -----------------------------------------------------------------------------------------

namespace {

/// Pixels per lattice unit: a smaller step is no movement, so the whole line projects onto one pixel row.
constexpr double kNoPixelStep = 1e-12;

// The lattice coordinates of an axis: the origin, then the running sums of the spans.
std::vector<double> Lattice(double origin, const CFloatArray& spans) {
  // n spans give n + 1 coordinates: origin 0 with spans 6000 and 6000 gives 0, 6000, 12000. The
  // result is never empty, which the callers' back() and minmax_element rely on. Summing in double
  // keeps rounding from building up along a long list.
  std::vector<double> v{origin};
  double at = origin;
  for (int i = 0; i < spans.GetSize(); ++i) {
    at += spans[i];
    v.push_back(at);
  }
  return v;
}

// A list cut to kMaxListLength bytes without splitting a GBK double-byte character.
std::string CutList(const CString& list) {
  std::string s(static_cast<const char*>(list), static_cast<size_t>(list.GetLength()));
  const size_t limit = CBackgrnd::kMaxListLength;
  if (s.size() <= limit) return s;
  size_t i = 0;
  // The walk starts at the front because a second byte can also lie in the lead range, so a look
  // back from the cut could not tell the two apart. A double-byte character starting at 1998 would
  // end at 2000, past the limit of 1999, and is dropped whole.
  while (i < limit) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t len = c >= 0x81 && c <= 0xFE ? 2 : 1;
    if (i + len > limit) break;
    i += len;
  }
  return s.substr(0, i);
}

}  // namespace

// "6.0*10" gives ten spans of 6000, thus eleven lattice lines; "0*0" has count 0 and adds no span,
// leaving Z with its origin alone.
CBackgrnd::CBackgrnd()
    : m_bPlanOnly(0), m_fOriginX(0.0f), m_fOriginY(0.0f), m_fOriginZ(0.0f), m_strSpanX("6.0*10"),
      m_strSpanY("6.0*10"), m_strSpanZ("0*0") {}

int CBackgrnd::Get_Kua_Data(const char* text, CFloatArray& spans) {
  if (text == nullptr) return 1;
  int pos = 0;
  char unit[kUnitTextLimit + 1];
  while (read_one_unit_from_string(text, pos, unit) > 0) {
    const char* star = std::strchr(unit, '*');
    if (star == nullptr) {
      // A unit without '*' is a single span: "6.0*2" followed by "3.6" appends 6000, 6000 and
      // 3600.
      spans.Add(static_cast<float>(std::atof(unit) * 1000.0));
      continue;
    }
    if (star == unit || star[1] == '\0') return 0;
    // A count of zero, a negative one or one that is not a number adds no span and is not an
    // error.
    const int count = std::atoi(star + 1);
    if (count > kMaxUnitCount) return 0;
    const float value = static_cast<float>(std::atof(unit) * 1000.0);
    for (int i = 0; i < count; ++i) spans.Add(value);
  }
  return 1;
}

int CBackgrnd::GetJianJu(int axis, CFloatArray& spans) {
  const CString* list = axis == 0 ? &m_strSpanX : axis == 1 ? &m_strSpanY : axis == 2 ? &m_strSpanZ : nullptr;
  const std::string text = list != nullptr ? CutList(*list) : std::string();
  // The parser's result is not passed on: when the third unit is refused, the spans of the first
  // two are used and the answer is still 1.
  Get_Kua_Data(text.c_str(), spans);
  return 1;
}

CFRect CBackgrnd::GetFrect(CFCoor* coor) {
  CFloatArray sx, sy, sz;
  GetJianJu(0, sx);
  GetJianJu(1, sy);
  // In plan mode sz stays empty, so zs holds only the origin and the corners below coincide in
  // pairs.
  if (!m_bPlanOnly) GetJianJu(2, sz);
  const std::vector<double> xs = Lattice(m_fOriginX, sx), ys = Lattice(m_fOriginY, sy), zs = Lattice(m_fOriginZ, sz);
  const CFPoint o = coor->PointTouYing(CFPoint(m_fOriginX, m_fOriginY, m_fOriginZ));
  CFRect rect(o.x, o.y, o.x, o.y);
  // The projection is linear, so the lattice's extent is that of the corners of its bounding box.
  const auto [xlo, xhi] = std::minmax_element(xs.begin(), xs.end());
  // The extremes are searched for, not taken from the ends, because a negative span makes the
  // coordinates turn back.
  const auto [ylo, yhi] = std::minmax_element(ys.begin(), ys.end());
  const auto [zlo, zhi] = std::minmax_element(zs.begin(), zs.end());
  for (double x : {*xlo, *xhi})
    for (double y : {*ylo, *yhi})
      for (double z : {*zlo, *zhi}) {
        const CFPoint p = coor->PointTouYing(CFPoint(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
        rect.Include(p.x, p.y);
      }
  return rect;
}

int CBackgrnd::Draw(CDC* dc, CFCoor* coor, int erase) {
  CFloatArray sx, sy, sz;
  GetJianJu(0, sx);
  GetJianJu(1, sy);
  GetJianJu(2, sz);
  const std::vector<double> xs = Lattice(m_fOriginX, sx), ys = Lattice(m_fOriginY, sy), zs = Lattice(m_fOriginZ, sz);
  const COLORREF color = erase ? g_cTqProfile.m_crBackground : g_cTqProfile.m_crGrid;
  // A dot is set only on a pixel that has this colour, so drawing leaves other content untouched
  // and erasing takes away only pixels in the grid colour.
  const COLORREF from = erase ? g_cTqProfile.m_crGrid : g_cTqProfile.m_crBackground;

  // Dots, only at lattice points whose pixel lies in the clip box. The device position is affine in the
  // model point; along y it moves by a fixed step, which bounds the y values worth projecting.
  CRect clip;
  dc->GetClipBox(&clip);
  // Gives the pixel position as unrounded doubles, so that the step along y can be measured
  // exactly enough to divide by.
  const auto device = [&](double x, double y, double z, double& fx, double& fy) {
    double u = 0.0, v = 0.0;
    coor->TouYing3Dto2D(x, y, z, coor->m_fAlpha, coor->m_fBeta, u, v);
    fx = (u - coor->m_ptOrigin.x) * coor->m_fScale;
    fy = (coor->m_bReverseY ? coor->m_ptOrigin.y - v : v - coor->m_ptOrigin.y) * coor->m_fScale;
  };
  // A negative span leaves ys unsorted, where a binary search would be invalid; every y is then
  // projected and the pixel test below decides.
  const bool ascending = std::is_sorted(ys.begin(), ys.end());
  // Solves lo <= f0 + step * t <= hi for t and cuts [tlo, thi] to the solution. With f0 = 10, step
  // = 0.01, lo = -1 and hi = 801, t runs from -1100 to 79100. A negative step yields the bounds
  // reversed, hence the swap.
  const auto narrow = [](double f0, double step, double lo, double hi, double& tlo, double& thi) {
    if (std::fabs(step) < kNoPixelStep) {
      // 1 and 0 stand for an empty interval; later calls only raise tlo and lower thi, so it stays
      // empty.
      if (f0 < lo || f0 > hi) tlo = 1.0, thi = 0.0;
      return;
    }
    double a = (lo - f0) / step, b = (hi - f0) / step;
    if (a > b) std::swap(a, b);
    tlo = std::max(tlo, a);
    thi = std::min(thi, b);
  };
  if (!clip.IsRectEmpty()) {
    for (double x : xs) {
      for (double z : zs) {
        double f0x, f0y, f1x, f1y;
        // Sampling at y = 0 and y = 1 gives the start and the step per unit of y, so the interval
        // found is in model y and compares directly with ys.
        device(x, 0.0, z, f0x, f0y);
        device(x, 1.0, z, f1x, f1y);
        double tlo = -HUGE_VAL, thi = HUGE_VAL;
        // One pixel of slack on each side covers the rounding of FPtoDP.
        narrow(f0x, f1x - f0x, clip.left - 1.0, clip.right + 1.0, tlo, thi);
        narrow(f0y, f1y - f0y, clip.top - 1.0, clip.bottom + 1.0, tlo, thi);
        if (tlo > thi) continue;
        auto first = ys.begin(), last = ys.end();
        if (ascending) {
          // With ys 0, 6000, 12000, 18000 and the interval 5000 to 12500, only 6000 and 12000 are
          // projected.
          first = std::lower_bound(ys.begin(), ys.end(), tlo);
          last = std::upper_bound(first, ys.end(), thi);
        }
        for (auto it = first; it != last; ++it) {
          const CPoint p = coor->FPtoDP(CFPoint(static_cast<float>(x), static_cast<float>(*it), static_cast<float>(z)));
          // Drops the candidates let in by the slack; right and bottom are exclusive, as in CRect.
          if (p.x < clip.left || p.x >= clip.right || p.y < clip.top || p.y >= clip.bottom) continue;
          if (dc->GetPixel(p.x, p.y) == from) dc->SetPixel(p.x, p.y, color);
        }
      }
    }
  }
  if (m_bPlanOnly) return 1;

  const float x0 = m_fOriginX, y0 = m_fOriginY, z0 = m_fOriginZ;
  const float xmax = static_cast<float>(xs.back()), ymax = static_cast<float>(ys.back()),
              zmax = static_cast<float>(zs.back());
  CPen pen(PS_SOLID, 1, color);
  CPen* oldPen = dc->SelectObject(&pen);
  const auto line = [&](float ax, float ay, float az, float bx, float by, float bz) {
    dc->MoveTo(coor->FPtoDP(CFPoint(ax, ay, az)));
    dc->LineTo(coor->FPtoDP(CFPoint(bx, by, bz)));
  };
  // The three loops rule only the faces that meet at the origin: each x gives a line in the face y
  // = y0 and one in z = z0, and the y and z loops supply the crossing lines and the face x = x0.
  for (double xd : xs) {
    const float x = static_cast<float>(xd);
    line(x, y0, z0, x, y0, zmax);
    line(x, y0, z0, x, ymax, z0);
  }
  for (double yd : ys) {
    const float y = static_cast<float>(yd);
    line(x0, y, z0, x0, y, zmax);
    line(x0, y, z0, xmax, y, z0);
  }
  for (double zd : zs) {
    const float z = static_cast<float>(zd);
    line(x0, y0, z, xmax, y0, z);
    line(x0, y0, z, x0, ymax, z);
  }
  dc->SelectObject(oldPen);
  return 1;
}
