// The value field's interpolation, colour scale, cloud picture and legend.

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"
#include "widgetry/chang.h"

namespace {

// Steps are numbered 0 to kSteps - 1, so the scale's arithmetic divides and multiplies by 126.
constexpr int kSteps = 127;
constexpr int kMaxImageSide = 2048;
/// Square plan units: twice a triangle's area below this is no triangle (flat corners apart from rounding).
constexpr double kFlatTriangle = 1e-12;

/// Barycentric weights of (x, y) in the plan triangle a, b, c. \return false for a degenerate triangle.
bool Weights(const CChangNode& a, const CChangNode& b, const CChangNode& c, double x, double y, double& wa,
             double& wb, double& wc) {
  const double x1 = a.GetX(), y1 = a.GetY(), x2 = b.GetX(), y2 = b.GetY(), x3 = c.GetX(), y3 = c.GetY();
  // Twice the signed area of the triangle. The weights below are divided by it, so its sign
  // cancels and corners may run clockwise or counter-clockwise.
  const double det = (y2 - y3) * (x1 - x3) + (x3 - x2) * (y1 - y3);
  if (std::fabs(det) < kFlatTriangle) return false;
  wa = ((y2 - y3) * (x - x3) + (x3 - x2) * (y - y3)) / det;
  wb = ((y3 - y1) * (x - x3) + (x1 - x3) * (y - y3)) / det;
  wc = 1.0 - wa - wb;
  return true;
}

/// The value of the field at (x, y) through triangle t. \return false when the point is outside it.
bool ValueInTriangle(const CChang& f, int t, double x, double y, float& value) {
  const CChangTri& tri = f.m_aTri[t];
  const CChangNode* a = f.GetNode(tri.m_nNode[0]);
  const CChangNode* b = f.GetNode(tri.m_nNode[1]);
  const CChangNode* c = f.GetNode(tri.m_nNode[2]);
  if (a == nullptr || b == nullptr || c == nullptr) return false;
  double wa = 0, wb = 0, wc = 0;
  if (!Weights(*a, *b, *c, x, y, wa, wb, wc)) return false;
  // A weight may fall slightly below zero through rounding. Without this slack a point on an edge
  // shared by two triangles could be refused by both and leave a black pixel in the picture.
  const double eps = -1e-6;
  if (wa < eps || wb < eps || wc < eps) return false;
  value = static_cast<float>(wa * f.GetShownValue(tri.m_nNode[0]) + wb * f.GetShownValue(tri.m_nNode[1]) +
                             wc * f.GetShownValue(tri.m_nNode[2]));
  return true;
}

/// Triangles by the cells of a plan grid over the field, for per-pixel look-ups.
class TriangleBuckets {
 public:
  // Enters each triangle in every cell that its bounding box touches, so a look-up has to test the
  // triangles of one cell only. Entries go in by ascending index, so where triangles overlap the
  // first one wins, as in Get_Value.
  TriangleBuckets(const CChang& f, const CFRect& r) : f_(f), r_(r) {
    const int n = std::max(1, f.GetTriNum());
    // About one cell per triangle: 10000 triangles give a grid of 100 by 100, and from 65536 up it
    // stays at 256 by 256.
    side_ = std::max(1, std::min(256, static_cast<int>(std::sqrt(static_cast<double>(n)))));
    cells_.resize(static_cast<size_t>(side_ * side_));
    for (int t = 0; t < f.GetTriNum(); ++t) {
      float lx = 0, ly = 0, hx = 0, hy = 0;
      bool first = true;
      for (int k = 0; k < 3; ++k) {
        const CChangNode* p = f.GetNode(f.m_aTri[t].m_nNode[k]);
        if (p == nullptr) continue;
        if (first) {
          lx = hx = p->GetX();
          ly = hy = p->GetY();
          first = false;
        }
        lx = std::min(lx, p->GetX());
        hx = std::max(hx, p->GetX());
        ly = std::min(ly, p->GetY());
        hy = std::max(hy, p->GetY());
      }
      if (first) continue;
      // Value finds its cell with the same function, so filling and look-up agree on the borders
      // between cells.
      const int i0 = Cell(lx, r_.x1, r_.x2), i1 = Cell(hx, r_.x1, r_.x2);
      const int j0 = Cell(ly, r_.y1, r_.y2), j1 = Cell(hy, r_.y1, r_.y2);
      for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) cells_[static_cast<size_t>(j * side_ + i)].push_back(t);
    }
  }
  bool Value(double x, double y, float& v) const {
    const int i = Cell(static_cast<float>(x), r_.x1, r_.x2), j = Cell(static_cast<float>(y), r_.y1, r_.y2);
    for (int t : cells_[static_cast<size_t>(j * side_ + i)])
      if (ValueInTriangle(f_, t, x, y, v)) return true;
    return false;
  }

 private:
  int Cell(float v, float lo, float hi) const {
    // A field without extent in this direction has a single cell; this also avoids dividing by
    // zero.
    if (hi <= lo) return 0;
    const int c = static_cast<int>((v - lo) / (hi - lo) * static_cast<float>(side_));
    // The upper border itself yields side_, for example 100 in a grid of 100, and has to fall into
    // the last cell, 99.
    return std::clamp(c, 0, side_ - 1);
  }
  // Held by reference: the field must outlive the grid, and its points and triangles must not
  // change meanwhile.
  const CChang& f_;
  CFRect r_;
  int side_ = 1;
  std::vector<std::vector<int>> cells_;
};

}  // namespace

// m_pImage is left out and stays null, because the destructor deletes it and two fields must not
// own one picture. A new member has to be added by hand both here and in operator=.
CChang::CChang(const CChang& other)
    : m_aNode(other.m_aNode),
      m_aTri(other.m_aTri),
      m_nShowColumn(other.m_nShowColumn),
      m_fZScale(other.m_fZScale),
      m_fZMax(other.m_fZMax),
      m_fZMin(other.m_fZMin),
      m_nMode(other.m_nMode),
      m_fValueFactor(other.m_fValueFactor),
      m_aLine(other.m_aLine),
      m_aDengGaoZhi(other.m_aDengGaoZhi),
      m_bShowLabel(other.m_bShowLabel),
      m_bSmoothLine(other.m_bSmoothLine),
      m_nDecimals(other.m_nDecimals) {}

// The target keeps its own picture, which still shows the old values until the next DrawBaseMap.
CChang& CChang::operator=(const CChang& other) {
  if (this == &other) return *this;
  m_aNode = other.m_aNode;
  m_aTri = other.m_aTri;
  m_nShowColumn = other.m_nShowColumn;
  m_fZScale = other.m_fZScale;
  m_fZMax = other.m_fZMax;
  m_fZMin = other.m_fZMin;
  m_nMode = other.m_nMode;
  m_fValueFactor = other.m_fValueFactor;
  m_aLine = other.m_aLine;
  m_aDengGaoZhi = other.m_aDengGaoZhi;
  m_bShowLabel = other.m_bShowLabel;
  m_bSmoothLine = other.m_bSmoothLine;
  m_nDecimals = other.m_nDecimals;
  return *this;
}

CChang::~CChang() { delete m_pImage; }

CFRect CChang::GetFRect() const {
  if (m_aNode.GetSize() == 0) return CFRect();
  // Starts from the first point, not from zeros, which would stretch the extent to the origin.
  CFRect r(m_aNode[0].GetX(), m_aNode[0].GetY(), m_aNode[0].GetX(), m_aNode[0].GetY());
  for (int i = 1; i < m_aNode.GetSize(); ++i) {
    r.x1 = std::min(r.x1, m_aNode[i].GetX());
    r.x2 = std::max(r.x2, m_aNode[i].GetX());
    r.y1 = std::min(r.y1, m_aNode[i].GetY());
    r.y2 = std::max(r.y2, m_aNode[i].GetY());
  }
  return r;
}

void CChang::GetMinMaxZ(float& min, float& max) const {
  min = max = 0.0f;
  bool first = true;
  for (int n = 1; n <= m_aNode.GetSize(); ++n) {
    const float v = GetShownValue(n);
    // One infinite or NaN value would otherwise spoil the range and with it the colour of every
    // point.
    if (!std::isfinite(v)) continue;
    if (first) {
      min = max = v;
      first = false;
    }
    min = std::min(min, v);
    max = std::max(max, v);
  }
}

int CChang::GetColorIndex(float value, float min, float max) {
  // Written as a negation so that a NaN bound also ends here.
  if (!(max > min) || !std::isfinite(value)) return 0;
  const double t = (static_cast<double>(value) - min) / (static_cast<double>(max) - min);
  // The cast truncates: in a range of 0 to 10 the value 5 gives 63, and step 126 is reached only
  // at the maximum.
  return std::clamp(static_cast<int>(t * (kSteps - 1)), 0, kSteps - 1);
}

COLORREF CChang::GetStepColor(int i) {
  // Blue -> cyan -> green -> yellow -> red in four equal legs.
  const double t = std::clamp(i, 0, kSteps - 1) / static_cast<double>(kSteps - 1) * 4.0;
  // Step 63 gives t = 2, the start of leg 2, which is pure green. Step 126 gives t = 4 and needs
  // the cap: leg 3 with u = 255 is red, while leg 4 with u = 0 would come out yellow.
  const int leg = std::min(3, static_cast<int>(t));
  const int u = static_cast<int>(std::lround((t - leg) * 255.0));
  switch (leg) {
    case 0: return RGB(0, u, 255);
    case 1: return RGB(0, 255, 255 - u);
    case 2: return RGB(u, 255, 0);
    default: return RGB(255, 255 - u, 0);
  }
}

// Scans all points for the range on each call, so a loop over many values should fetch the range
// once, as DrawBaseMap does.
COLORREF CChang::GetIndexColor(float value) const {
  float min = 0, max = 0;
  GetMinMaxZ(min, max);
  return GetStepColor(GetColorIndex(value, min, max));
}

int CChang::PointInChang(float x, float y) const {
  float v = 0;
  for (int t = 0; t < m_aTri.GetSize(); ++t)
    if (ValueInTriangle(*this, t, x, y, v)) return 1;
  return 0;
}

// A result of 0 may also be a true value; PointInChang tells the two apart.
float CChang::Get_Value(float x, float y) const {
  float v = 0;
  for (int t = 0; t < m_aTri.GetSize(); ++t)
    if (ValueInTriangle(*this, t, x, y, v)) return v;
  return 0.0f;
}

void CChang::DrawBaseMap(CDC* target, CDC* image, const CFCoor* coor, int& width, int& height, float unitScale) {
  // Set before the checks, so that an early return reports an empty picture; the context and the
  // previous picture then stay as they were.
  width = height = 0;
  if (image == nullptr || coor == nullptr) return;
  const CFRect field = GetFRect();
  const double scale = coor->GetScale();
  if (field.IsEmpty() || !(scale > 0.0) || !(unitScale > 0.0f)) return;
  // Model extent of the field and its size in device pixels.
  const double mx1 = field.x1 * unitScale, my2 = field.y2 * unitScale;
  const double mw = field.Width() * unitScale, mh = field.Height() * unitScale;
  width = std::clamp(static_cast<int>(std::lround(mw * scale)), 1, kMaxImageSide);
  height = std::clamp(static_cast<int>(std::lround(mh * scale)), 1, kMaxImageSide);
  float min = 0, max = 0;
  GetMinMaxZ(min, max);
  const TriangleBuckets buckets(*this, field);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
  for (int j = 0; j < height; ++j) {
    // Row 0 is the top of the picture and so the largest y. Dividing by the clamped height spreads
    // the samples over the whole extent even when the side was cut to 2048.
    const double y = (my2 - (j + 0.5) * mh / height) / unitScale;
    for (int i = 0; i < width; ++i) {
      const double x = (mx1 + (i + 0.5) * mw / width) / unitScale;
      float v = 0;
      if (!buckets.Value(x, y, v)) continue;
      const COLORREF c = GetStepColor(GetColorIndex(v, min, max));
      // The pixel holds blue in its lowest byte whereas COLORREF holds red there, so the two
      // change places: RGB(255, 0, 0) becomes 0x00FF0000.
      pixels[static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i)] =
          static_cast<uint32_t>(GetBValue(c)) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
          (static_cast<uint32_t>(GetRValue(c)) << 16);
    }
  }
  // The context goes before the bitmap, since it may still have the previous picture selected and
  // GDI does not delete a selected bitmap.
  if (image->GetSafeHdc() != nullptr) image->DeleteDC();
  delete m_pImage;
  m_pImage = new CBitmap;
  m_pImage->CreateBitmap(width, height, 1, 32, pixels.data());
  image->CreateCompatibleDC(target);
  image->SelectObject(m_pImage);
}

void CChang::DrawLegend(CDC* pDC, const CRect& rect, const CFCoor*) {
  if (pDC == nullptr) return;
  float min = 0, max = 0;
  GetMinMaxZ(min, max);
  const int boxes = 10;
  // Ten pixels stay free above and below: a height of 220 gives steps of 20, each a box of 16 and
  // a gap of 4.
  const int boxH = std::max(1, (rect.Height() - 20) / boxes);
  const int mode = pDC->SetBkMode(TRANSPARENT);
  const COLORREF old = pDC->SetTextColor(RGB(255, 255, 255));
  for (int k = 0; k < boxes; ++k) {
    // Dividing by 9 makes the first box the maximum and the last the minimum: a range of 0 to 90
    // gives 90, 80 and so on down to 0.
    const float v = max - (max - min) * static_cast<float>(k) / static_cast<float>(boxes - 1);
    const int top = rect.top + 10 + k * boxH;
    const CRect box(rect.left + 10, top, rect.left + 40, top + boxH - 4);
    // The colour comes from the unscaled value, as the scale is built from the points;
    // m_fValueFactor enters the label only.
    pDC->FillSolidRect(&box, GetIndexColor(v));
    CString label;
    label.Format("%.2f", static_cast<double>(v * m_fValueFactor));
    pDC->TextOut(box.right + 8, top, label);
  }
  pDC->SetTextColor(old);
  pDC->SetBkMode(mode);
}
