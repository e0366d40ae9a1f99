/*
 * Keeps a body as a list of triangles that belong to the model, and derives extent, area,
 * centroid, volume, outline rings and vertical crossings from them. The extent comes first: the
 * octree is laid out over it, and the vertical query takes its z range and segment ends from it.
 * That query builds the octree if there is none, collects candidates from its nodes and tests each
 * one exactly. Saving writes the members as number and id pairs, and loading brings back those
 * pairs with an empty triangle list, so geometry results need the pointers filled in again. The
 * octree, the stratum texture and the rings are owned and freed here.
 */
#include "boreframe/model3d/gj_diceng3d.h"

#include <GL/gl.h>

#include <cfloat>

#include "boreframe/model3d/record_lines.h"
#include "boreframe/model3d/triangle_arrays.h"
#include "platform/core/encoding.h"
#include "scenecore/components/octree.h"
#include "scenecore/components/space_math.h"
#include "widgetry/platform_option.h"

#if defined(__x86_64__) && defined(__GLIBC__)
// A section model holds some hundred thousand panels: they fit the component pool's 384-byte slots.
static_assert(sizeof(CGjDiCeng3D) <= 384, "a panel fits a 384-byte slot");
#endif

CGjDiCeng3D::CGjDiCeng3D() { IniMe(); }

CGjDiCeng3D::CGjDiCeng3D(CKvCADDataBase* owner) : CGouJian3D(owner) { IniMe(); }

// GL is called only when a texture name exists, so a solid without one can be destroyed without a
// GL context.
CGjDiCeng3D::~CGjDiCeng3D() {
  delete m_pOctaTree;
  DeleteTexture();
  ClearOutLine();
}

// Pointers and texture names are overwritten without being freed, so this suits only a solid that
// holds no octree or texture yet, as in the constructors.
void CGjDiCeng3D::IniMe() {
  m_nDiCengIndex = -1;
  m_pDiCeng = nullptr;
  m_pOctaTree = nullptr;
  m_bTwoSide = 0;
  m_bTexture = 0;
  m_nTexture = 0;
  m_nSurfaceTexture = 0;
  m_nTag = -1;
  m_dArea = 0.0;
}

CGjDiCeng3D& CGjDiCeng3D::operator=(const CGjDiCeng3D& other) {
  if (this == &other) return *this;
  CGouJian3D::operator=(other);
  // Only the pointers are copied: both solids then refer to the same triangles.
  m_vecTri = other.m_vecTri;
  m_vecTriID = other.m_vecTriID;
  m_vecTriNO = other.m_vecTriNO;
  // The member list is new, so the geometry stamp must move, or the render pass would not look at
  // the members again.
  scenecore::NoteGeometryChange();
  return *this;
}

void CGjDiCeng3D::CalExtent() {
  OldType::CKvBox3D box;
  // The box starts inside out, so the first triangle replaces all six bounds.
  box.xmin = box.ymin = box.zmin = DBL_MAX;
  box.xmax = box.ymax = box.zmax = -DBL_MAX;
  for (const CGjTri3D* t : m_vecTri) {
    if (t == nullptr) continue;
    const OldType::CKvBox3D& e = t->m_Extent;
    if (e.xmin < box.xmin) box.xmin = e.xmin;
    if (e.ymin < box.ymin) box.ymin = e.ymin;
    if (e.zmin < box.zmin) box.zmin = e.zmin;
    if (e.xmax > box.xmax) box.xmax = e.xmax;
    if (e.ymax > box.ymax) box.ymax = e.ymax;
    if (e.zmax > box.zmax) box.zmax = e.zmax;
  }
  m_Extent = box;
}

void CGjDiCeng3D::OnCalcParameters() {
  double area = 0.0;
  CDPoint sum;
  int n = 0;
  for (CGjTri3D* t : m_vecTri) {
    if (t == nullptr) continue;
    area += t->GetArea();
    sum += t->GetCentroid();
    ++n;
  }
  m_dArea = area;
  // This is a plain mean, not weighted by area: centroids at x = 0 and x = 4 give 2 however large
  // either triangle is. Null members are not counted, and the test on n avoids a division by zero.
  if (n > 0) m_ptCentroid = CDPoint(sum.x / n, sum.y / n, sum.z / n);
}

CDPoint CGjDiCeng3D::GetCentroid() { return m_ptCentroid; }

int CGjDiCeng3D::QueryBasicType() { return kTypeDiCeng3D; }

int CGjDiCeng3D::SaveData(FILE* fp) {
  if (fp == nullptr || CGouJian3D::SaveData(fp) == 0) return 0;
  // %lf follows the numeric locale, and a decimal comma would be taken for a field separator in
  // these comma-separated records.
  platform::CNumericLocaleGuard cLocale;
  std::fprintf(fp, "%d,%lf,%lf,%lf,%lf,%d,%d,%d,%d,%d\n", m_nDiCengIndex, m_ptCentroid.x, m_ptCentroid.y,
               m_ptCentroid.z, m_dArea, m_bTwoSide, m_bTexture, static_cast<int>(m_nTexture),
               static_cast<int>(m_nSurfaceTexture), m_nTag);
  std::fprintf(fp, "%lf,%lf,%lf,%lf,%lf,%lf\n", m_boxSurface.xmin, m_boxSurface.ymin, m_boxSurface.zmin,
               m_boxSurface.xmax, m_boxSurface.ymax, m_boxSurface.zmax);
  // The shorter list sets the count, so neither list is read past its end and the count matches
  // the pairs written.
  const size_t n = m_vecTriNO.size() < m_vecTriID.size() ? m_vecTriNO.size() : m_vecTriID.size();
  std::fprintf(fp, "%d\n", static_cast<int>(n));
  for (size_t i = 0; i < n; ++i) std::fprintf(fp, "%d,%d\n", m_vecTriNO[i], m_vecTriID[i]);
  // The stream's error flag stays set once a write has failed, so one test here covers all the
  // lines above.
  return std::ferror(fp) ? 0 : 1;
}

// All lines are parsed into locals and assigned only after the last pair has been read. A failure
// therefore leaves this class's own fields as they were, although the base part has already been
// read.
int CGjDiCeng3D::LoadData(FILE* fp) {
  if (fp == nullptr || CGouJian3D::LoadData(fp) == 0) return 0;
  char line[model3d::kRecordLineSize];
  int index = 0, twoSide = 0, texture = 0, textureName = 0, surfaceName = 0, tag = 0;
  double cx = 0.0, cy = 0.0, cz = 0.0, area = 0.0;
  if (!model3d::ReadRecordLine(fp, line) ||
      widgetry::vsscanf(line, "%d,%lf,%lf,%lf,%lf,%d,%d,%d,%d,%d", &index, &cx, &cy, &cz, &area, &twoSide, &texture,
                        &textureName, &surfaceName, &tag) != 10)
    return 0;
  OldType::CKvBox3D box;
  if (!model3d::ReadRecordLine(fp, line) ||
      widgetry::vsscanf(line, "%lf,%lf,%lf,%lf,%lf,%lf", &box.xmin, &box.ymin, &box.zmin, &box.xmax, &box.ymax,
                        &box.zmax) != 6)
    return 0;
  int n = 0;
  if (!model3d::ReadRecordLine(fp, line) || widgetry::vsscanf(line, "%d", &n) != 1 || n < 0) return 0;
  scenecore::PooledVector<int> numbers, ids;
  for (int i = 0; i < n; ++i) {
    int no = 0, id = 0;
    if (!model3d::ReadRecordLine(fp, line) || widgetry::vsscanf(line, "%d,%d", &no, &id) != 2) return 0;
    numbers.push_back(no);
    ids.push_back(id);
  }
  m_nDiCengIndex = index;
  m_ptCentroid = CDPoint(cx, cy, cz);
  m_dArea = area;
  m_bTwoSide = twoSide;
  m_bTexture = texture;
  // The names came from another GL context: this solid has no texture yet.
  m_nTexture = 0;
  m_nSurfaceTexture = 0;
  m_nTag = tag;
  m_boxSurface = box;
  // The old pointers would not match the ids just read, so they are dropped; the triangles
  // themselves are not deleted.
  m_vecTri.clear();
  scenecore::NoteGeometryChange();
  m_vecTriNO.swap(numbers);
  m_vecTriID.swap(ids);
  return 1;
}

int CGjDiCeng3D::ApplyTempMatrix() { return GetTempMatrix() == nullptr ? 0 : 1; }

// The extent must be up to date before this call, because the root box is taken from it and not
// computed from the triangles.
void CGjDiCeng3D::CreateOctaTree() {
  delete m_pOctaTree;
  m_pOctaTree = new OldType::CKvOctaTree;
  m_pOctaTree->Create(static_cast<float>(m_Extent.xmin), static_cast<float>(m_Extent.ymin),
                      static_cast<float>(m_Extent.zmin), static_cast<float>(m_Extent.xmax),
                      static_cast<float>(m_Extent.ymax), static_cast<float>(m_Extent.zmax),
                      G_cCADPlatOption.m_nOctaTreeDepth, G_cCADPlatOption.m_fOctaTreeRatio);
  for (CGjTri3D* t : m_vecTri) {
    if (t == nullptr) continue;
    const OldType::CKvBox3D& e = t->m_Extent;
    m_pOctaTree->Insert(t, static_cast<float>(e.xmin), static_cast<float>(e.ymin), static_cast<float>(e.zmin),
                        static_cast<float>(e.xmax), static_cast<float>(e.ymax), static_cast<float>(e.zmax));
  }
  m_pOctaTree->m_nCount = static_cast<int>(m_vecTri.size());
}

void CGjDiCeng3D::GetInterBox(const OldType::CKvBox3D& box, std::vector<CGjTri3D*>& out) {
  if (m_pOctaTree == nullptr) return;
  out.clear();
  CPtrArray nodes;
  m_pOctaTree->Search(static_cast<float>(box.xmin), static_cast<float>(box.ymin), static_cast<float>(box.zmin),
                      static_cast<float>(box.xmax), static_cast<float>(box.ymax), static_cast<float>(box.zmax), nodes);
  for (int n = 0; n < nodes.GetSize(); ++n) {
    const OldType::CKvOctaItems& items = static_cast<OldType::CKvOctaNode*>(nodes[n])->m_aryData;
    // Items are taken without testing them against the box, so a node that reaches into the box
    // also yields triangles outside it. Callers must treat the result as candidates.
    for (int i = 0; i < items.GetSize(); ++i) out.push_back(static_cast<CGjTri3D*>(items[i]));
  }
}

// An existing octree is used as it stands, so after a change to the members or the extent
// CreateOctaTree must be called before this query.
void CGjDiCeng3D::GetZArray(double x, double y, std::vector<double>& out) {
  if (m_pOctaTree == nullptr) CreateOctaTree();
  OldType::CKvBox3D box;
  box.xmin = x - kZArrayHalfWidth, box.xmax = x + kZArrayHalfWidth;
  box.ymin = y - kZArrayHalfWidth, box.ymax = y + kZArrayHalfWidth;
  box.zmin = m_Extent.zmin, box.zmax = m_Extent.zmax;
  std::vector<CGjTri3D*> candidates;
  GetInterBox(box, candidates);
  // The extra reach keeps the segment's ends off the body: for an extent from 10 to 40 it runs
  // from 41 down to 9, so a flat triangle at either limit is crossed inside the segment.
  const CGeoVertex top(x, y, m_Extent.zmax + kZArrayReach);
  const CGeoVertex bottom(x, y, m_Extent.zmin - kZArrayReach);
  for (const CGjTri3D* t : candidates) {
    if (t == nullptr || t->m_pPt[0] == nullptr || t->m_pPt[1] == nullptr || t->m_pPt[2] == nullptr) continue;
    const CDPoint& a = t->m_pPt[0]->m_Point;
    const CDPoint& b = t->m_pPt[1]->m_Point;
    const CDPoint& c = t->m_pPt[2]->m_Point;
    CGeoVertex hit;
    if (CKvSpaceMath::Test_Intersect_Ray_And_Triangle_3D(top, bottom, CGeoVertex(a.x, a.y, a.z),
                                                         CGeoVertex(b.x, b.y, b.z), CGeoVertex(c.x, c.y, c.z),
                                                         hit) == 1)
      out.push_back(hit.z);
  }
}

// The result is six times the signed volume of the tetrahedron between the triangle and the
// origin. For (1,0,0), (0,1,0), (0,0,1) the differences are (1,-1,0) and (0,1,-1), and the sum is
// 1, which means a volume of 1/6. Reversing the corner order changes the sign.
double CGjDiCeng3D::GetVolumeTetrahedron(int i) {
  if (i < 0 || i >= static_cast<int>(m_vecTri.size())) return 0.0;
  const CGjTri3D* t = m_vecTri[static_cast<size_t>(i)];
  if (t == nullptr || t->m_pPt[0] == nullptr || t->m_pPt[1] == nullptr || t->m_pPt[2] == nullptr) return 0.0;
  const CDPoint& p0 = t->m_pPt[0]->m_Point;
  const CDPoint& p1 = t->m_pPt[1]->m_Point;
  const CDPoint& p2 = t->m_pPt[2]->m_Point;
  // det of the rows (P0 - P1), (P1 - P2), P2, which equals P0 . (P1 x P2).
  const double ax = p0.x - p1.x, ay = p0.y - p1.y, az = p0.z - p1.z;
  const double bx = p1.x - p2.x, by = p1.y - p2.y, bz = p1.z - p2.z;
  return ax * (by * p2.z - bz * p2.y) - ay * (bx * p2.z - bz * p2.x) + az * (bx * p2.y - by * p2.x);
}

// The signed parts outside the body cancel only if the triangles form a closed surface and are all
// wound the same way. The position of the origin then makes no difference.
double CGjDiCeng3D::GetVolumn() {
  double sum = 0.0;
  for (int i = 0; i < static_cast<int>(m_vecTri.size()); ++i) sum += GetVolumeTetrahedron(i);
  return sum / 6.0;
}

// The GL context that holds the texture must be current. Setting the name to 0 makes a repeated
// call harmless.
void CGjDiCeng3D::DeleteTexture() {
  if (m_nTexture != 0) {
    const GLuint name = m_nTexture;
    glDeleteTextures(1, &name);
  }
  m_nTexture = 0;
}

int CGjDiCeng3D::FindOutLine(double angleDeg) {
  if (m_vecTri.empty()) return 0;
  ClearOutLine();
  // The members sit in a pooled vector, while the ring search is given a std::vector, so the
  // pointers are copied. The true flag asks for the angle test, which the fault surface turns off.
  const std::vector<CGjTri3D*> tris(m_vecTri.begin(), m_vecTri.end());
  return model3d::FindOutlineRings(tris, true, angleDeg, m_vecOutLine);
}

void CGjDiCeng3D::ClearOutLine() {
  for (tagOutLineRing* r : m_vecOutLine) delete r;
  m_vecOutLine.clear();
}
