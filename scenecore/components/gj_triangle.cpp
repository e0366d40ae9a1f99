
#include "platform/core/encoding.h"
#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/draw_helpers.h"
#include "scenecore/components/plane_area.h"
#include "scenecore/components/record_io.h"
#include "scenecore/components/space_math.h"
#include "widgetry/text_reader.h"

#if defined(__x86_64__) && defined(__GLIBC__)
// The slots of the component pool these kinds fit in; a model holds hundreds of thousands of each.
static_assert(sizeof(CGjTri3D) <= 272, "a triangle fits a 272-byte slot");
static_assert(sizeof(CGjPoint3D) <= 256, "a point fits a 256-byte slot");
#endif

namespace {

/// Entries a point's triangle list has room for from its first triangle on: the mean number of triangles
/// at an inner point of a plane triangulation.
constexpr int kTrianglesAtPoint = 6;

/// Appends the triangle to a point's triangle list. The first triangle makes room for kTrianglesAtPoint
/// entries at once, so that the list of a mesh point is not regrown three times on its way to six (a
/// terrain of a million points would otherwise allocate some four million times for these lists).
void AppendTriangle(decltype(CGjPoint3D::m_aryTri)& list, CGjTri3D* t) {
  if (list.GetSize() != 0) {
    list.Add(t);
    return;
  }
  list.SetSize(kTrianglesAtPoint);  // the room ...
  list.SetAt(0, t);
  list.SetSize(1);  // ... of which the first entry is used; shrinking keeps the storage
}

}  // namespace

CGjTri3D::CGjTri3D()
    : m_pPt{nullptr, nullptr, nullptr},
      m_nPtNO{-1, -1, -1},
      m_nPtID{-1, -1, -1},
      m_fCentroid{0.0f, 0.0f, 0.0f},
      m_dNormal{0.0, 0.0, 0.0},
      m_dPlaneD(0.0),
      m_dArea(0.0) {
  m_bDrawsNothing = true;  // the solids and meshes that own triangles draw them
}

CGjTri3D::CGjTri3D(CKvCADDataBase* owner) : CGjTri3D() { m_pDataBase = owner; }

CGjTri3D::~CGjTri3D() = default;

CGjTri3D& CGjTri3D::operator=(const CGjTri3D& other) {
  CGouJian3D::operator=(other);
  for (int i = 0; i < 3; ++i) {
    m_pPt[i] = other.m_pPt[i];
    m_nPtNO[i] = other.m_nPtNO[i];
    m_nPtID[i] = other.m_nPtID[i];
    m_fCentroid[i] = other.m_fCentroid[i];
    m_dNormal[i] = other.m_dNormal[i];
  }
  m_dPlaneD = other.m_dPlaneD;
  m_dArea = other.m_dArea;
  scenecore::NoteGeometryChange();
  return *this;
}

void CGjTri3D::CalExtent() {
  m_Extent = scenecore::draw::EmptyBox();
  for (const CGjPoint3D* p : m_pPt)
    if (p != nullptr) scenecore::draw::Include(m_Extent, p->m_Point.x, p->m_Point.y, p->m_Point.z);
}

void CGjTri3D::Measure(const CDPoint& a, const CDPoint& b, const CDPoint& c, double normal[3], double& d,
                       double& area, float centroid[3]) {
  OldType::CGeoVector n;
  CKvSpaceMath::PlaneFromPoints(CGeoVertex(a.x, a.y, a.z), CGeoVertex(b.x, b.y, b.z), CGeoVertex(c.x, c.y, c.z), n,
                                d);
  normal[0] = n.x, normal[1] = n.y, normal[2] = n.z;
  const double xs[3] = {a.x, b.x, c.x}, ys[3] = {a.y, b.y, c.y}, zs[3] = {a.z, b.z, c.z};
  area = scenecore::PlaneArea(normal, 3, xs, ys, zs);
  centroid[0] = static_cast<float>((a.x + b.x + c.x) / 3.0);
  centroid[1] = static_cast<float>((a.y + b.y + c.y) / 3.0);
  centroid[2] = static_cast<float>((a.z + b.z + c.z) / 3.0);
}

void CGjTri3D::OnCalcParameters() {
  if (m_pPt[0] == nullptr || m_pPt[1] == nullptr || m_pPt[2] == nullptr) return;
  Measure(m_pPt[0]->m_Point, m_pPt[1]->m_Point, m_pPt[2]->m_Point, m_dNormal, m_dPlaneD, m_dArea, m_fCentroid);
  scenecore::NoteGeometryChange();
  for (CGjPoint3D* p : m_pPt) AppendTriangle(p->m_aryTri, this);
}

CDPoint CGjTri3D::GetCentroid() { return CDPoint(m_fCentroid[0], m_fCentroid[1], m_fCentroid[2]); }

int CGjTri3D::QueryBasicType() { return kTypeTriangle; }

int CGjTri3D::SaveData(FILE* fp) {
  if (CGouJian3D::SaveData(fp) == 0) return 0;
  platform::CNumericLocaleGuard cLocale;
  const bool ok =
      std::fprintf(fp, "%d,%d,%d,%d,%d,%d\n", m_nPtNO[0], m_nPtID[0], m_nPtNO[1], m_nPtID[1], m_nPtNO[2],
                   m_nPtID[2]) >= 0 &&
      std::fprintf(fp, "%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf\n", static_cast<double>(m_fCentroid[0]),
                   static_cast<double>(m_fCentroid[1]), static_cast<double>(m_fCentroid[2]), m_dNormal[0],
                   m_dNormal[1], m_dNormal[2], m_dPlaneD, m_dAlpha) >= 0;
  return ok ? 1 : 0;
}

int CGjTri3D::LoadData(FILE* fp) {
  if (CGouJian3D::LoadData(fp) == 0) return 0;
  char line[scenecore::records::kLineBufferSize];
  int ref[6] = {0, 0, 0, 0, 0, 0};
  if (!scenecore::records::ReadLine(fp, line) ||
      widgetry::vsscanf(line, "%d,%d,%d,%d,%d,%d\n", &ref[0], &ref[1], &ref[2], &ref[3], &ref[4], &ref[5]) != 6)
    return 0;
  float c[3] = {0.0f, 0.0f, 0.0f};
  double v[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  if (!scenecore::records::ReadLine(fp, line) ||
      widgetry::vsscanf(line, "%f,%f,%f,%lf,%lf,%lf,%lf,%lf\n", &c[0], &c[1], &c[2], &v[0], &v[1], &v[2], &v[3],
                        &v[4]) != 8)
    return 0;
  for (int i = 0; i < 3; ++i) {
    m_nPtNO[i] = ref[2 * i];
    m_nPtID[i] = ref[2 * i + 1];
    m_fCentroid[i] = c[i];
    m_dNormal[i] = v[i];
  }
  m_dPlaneD = v[3];
  m_dAlpha = v[4];
  scenecore::NoteGeometryChange();
  return 1;
}
