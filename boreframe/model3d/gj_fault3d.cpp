/*
 * Links a triangle mesh to its fault record and owns its boundary rings, while saving and loading
 * report success without touching the stream.
 */
#include "boreframe/model3d/gj_fault3d.h"

CGjFault3D::CGjFault3D() : m_pFault(nullptr), m_nFaultIndex(-1), m_pGeoInfo(nullptr) {}

CGjFault3D::CGjFault3D(CKvCADDataBase* owner)
    : CGjTriMesh(owner), m_pFault(nullptr), m_nFaultIndex(-1), m_pGeoInfo(nullptr) {}

CGjFault3D::~CGjFault3D() { ClearOutLine(); }

CGjFault3D& CGjFault3D::operator=(const CGjFault3D& other) {
  if (this == &other) return *this;
  CGjTriMesh::operator=(other);
  m_pFault = other.m_pFault;
  m_nFaultIndex = other.m_nFaultIndex;
  return *this;
}

int CGjFault3D::QueryBasicType() { return kTypeFault3D; }

int CGjFault3D::SaveData(FILE*) { return 1; }

int CGjFault3D::LoadData(FILE*) { return 1; }

int CGjFault3D::FindOutLine() {
  // Clearing comes before the test for an empty mesh, so a surface that has lost its triangles
  // does not keep rings from its earlier shape.
  ClearOutLine();
  if (m_aryTri.GetSize() == 0) return 0;
  std::vector<CGjTri3D*> tris;
  tris.reserve(static_cast<size_t>(m_aryTri.GetSize()));
  for (int i = 0; i < m_aryTri.GetSize(); ++i) tris.push_back(m_aryTri[i]);
  return model3d::FindOutlineRings(tris, false, 0.0, m_vecOutLine);
}

void CGjFault3D::ClearOutLine() {
  for (tagOutLineRing* r : m_vecOutLine) delete r;
  m_vecOutLine.clear();
}
