/*
 * Keeps a solid made of triangles: its extent is gathered from theirs, and its text record is the
 * base record, then the triangle number and id pairs, then one line with centroid, opacity and
 * volume. Loading must follow that same order; it fills the number and id lists, not m_aryTri.
 */
#include "platform/core/encoding.h"
#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/draw_helpers.h"
#include "scenecore/components/record_io.h"
#include "widgetry/text_reader.h"

CGjTriSolid::CGjTriSolid() : m_fCentroid{0.0f, 0.0f, 0.0f}, m_dArea(0.0), m_dVolumn(0.0) {
  m_bDrawsNothing = true;  // its triangles are drawn by whoever shows the solid
}

CGjTriSolid::CGjTriSolid(CKvCADDataBase* owner) : CGjTriSolid() { m_pDataBase = owner; }

CGjTriSolid::~CGjTriSolid() = default;

CGjTriSolid& CGjTriSolid::operator=(const CGjTriSolid& other) {
  CGouJian3D::operator=(other);
  return *this;
}

void CGjTriSolid::CalExtent() {
  // Null entries are skipped, and each triangle's stored extent is taken as it stands, so those
  // must be up to date before this runs.
  m_Extent = scenecore::draw::EmptyBox();
  for (int i = 0; i < m_aryTri.GetSize(); ++i)
    if (const CGjTri3D* t = m_aryTri[i]) scenecore::draw::Include(m_Extent, t->m_Extent);
}

CDPoint CGjTriSolid::GetCentroid() { return CDPoint(m_fCentroid[0], m_fCentroid[1], m_fCentroid[2]); }

int CGjTriSolid::QueryBasicType() { return kTypeTriSolid; }

int CGjTriSolid::SaveData(FILE* fp) {
  if (CGouJian3D::SaveData(fp) == 0) return 0;
  platform::CNumericLocaleGuard cLocale;
  bool ok = scenecore::records::WritePairList(fp, scenecore::records::PairCount(m_aryTriNO, m_aryTriID), m_aryTriNO,
                                              m_aryTriID);
  // This line is attempted even when the pair list failed; the trailing ok carries that earlier
  // failure into the result.
  ok = std::fprintf(fp, "%lf,%lf,%lf,%lf,%lf\n", static_cast<double>(m_fCentroid[0]),
                    static_cast<double>(m_fCentroid[1]), static_cast<double>(m_fCentroid[2]), m_dAlpha,
                    m_dVolumn) >= 0 &&
       ok;
  return ok ? 1 : 0;
}

int CGjTriSolid::LoadData(FILE* fp) {
  if (CGouJian3D::LoadData(fp) == 0) return 0;
  if (!scenecore::records::ReadPairList(fp, m_aryTriNO, m_aryTriID)) return 0;
  char line[scenecore::records::kLineBufferSize];
  float c[3] = {0.0f, 0.0f, 0.0f};
  double alpha = 0.0, volume = 0.0;
  if (!scenecore::records::ReadLine(fp, line) ||
      widgetry::vsscanf(line, "%f,%f,%f,%lf,%lf\n", &c[0], &c[1], &c[2], &alpha, &volume) != 5)
    return 0;
  // Reached only once all five fields were read; m_dAlpha replaces the value read from the base
  // record.
  m_fCentroid[0] = c[0], m_fCentroid[1] = c[1], m_fCentroid[2] = c[2];
  m_dAlpha = alpha;
  m_dVolumn = volume;
  return 1;
}
