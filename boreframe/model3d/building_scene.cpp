/*
 * Receives a 3DS file mesh by mesh and keeps each mesh as vertex and face lists plus a boolean
 * solid. Load3DSFile empties the scene and hands it to the reader, which gets its meshes from
 * addMesh and fills them through setVertex and setFace. Vertices have to be in place before the
 * faces that use them, because setFace copies their present positions into the solid. Moves change
 * the vertex lists alone, so the solids, and GetExtent which reads their bounds, follow only after
 * UpdateDateObj.
 */
#include "boreframe/model3d/building_scene.h"

#include <cfloat>

#include "scenecore/components/file_sys.h"
#include "scenecore/components/sb_object3d.h"
#include "scenecore/view/matrix44.h"

CSBObjMesh::CSBObjMesh() : m_pSBObject(new CKVSBObject3D), m_nFaceCnt(0) {}

CSBObjMesh::~CSBObjMesh() { delete m_pSBObject; }

int CSBObjMesh::getVertCnt() { return static_cast<int>(m_vecVertex.size()); }

int CSBObjMesh::getFaceCnt() { return m_nFaceCnt; }

void CSBObjMesh::setVertex(int i, float a, float b, float c) {
  if (i < 0 || i >= static_cast<int>(m_vecVertex.size())) return;
  m_vecVertex[static_cast<size_t>(i)] = CGeoVertex(a, c, b);
}

void CSBObjMesh::BoundEmptySolid() {
  // Acts only before the solid has content, so in setFace it takes effect for the first face and
  // later calls return here.
  if (!m_pSBObject->faces.empty() || !m_pSBObject->vertices.empty() || m_vecVertex.empty()) return;
  const CKVSBBound box(m_vecVertex);
  m_pSBObject->SetOctaTreeBound(box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ);
}

void CSBObjMesh::setFace(int, int A, int B, int C) {
  const int n = static_cast<int>(m_vecVertex.size());
  // All three indices are tested before any list is touched, so the face lists stay equally long.
  if (m_pSBObject == nullptr || A < 0 || A >= n || B < 0 || B >= n || C < 0 || C >= n) return;
  BoundEmptySolid();
  m_pSBObject->AddFace(m_vecVertex[static_cast<size_t>(C)], m_vecVertex[static_cast<size_t>(B)],
                       m_vecVertex[static_cast<size_t>(A)]);
  // Swapping y and z in setVertex mirrors the mesh; reversing the corners undoes the change of
  // facing. File corners (0,0,0), (1,0,0), (0,1,0) face +z; stored and reversed they face +y,
  // which is the file's z axis after the swap.
  m_vecFaceA.push_back(C);
  m_vecFaceB.push_back(B);
  m_vecFaceC.push_back(A);
}

void CSBObjMesh::ApplyMatrix(const CKvMatrix44& m) {
  for (CGeoVertex& v : m_vecVertex) {
    OldType::CGeoVector p(v.x, v.y, v.z);
    m.ApplyMatrixToPoint(p);
    v = CGeoVertex(p.x, p.y, p.z);
  }
}

void CSBObjMesh::TranslateOrg(float dx, float dy) {
  for (CGeoVertex& v : m_vecVertex) {
    v.x -= dx;
    v.y -= dy;
  }
}

void CSBObjMesh::UpdateDateObj() {
  delete m_pSBObject;
  m_pSBObject = new CKVSBObject3D;
  BoundEmptySolid();
  for (size_t f = 0; f < m_vecFaceA.size(); ++f)
    m_pSBObject->AddFace(m_vecVertex[static_cast<size_t>(m_vecFaceA[f])],
                         m_vecVertex[static_cast<size_t>(m_vecFaceB[f])],
                         m_vecVertex[static_cast<size_t>(m_vecFaceC[f])]);
}

CLoad3DSToSBObj::CLoad3DSToSBObj() : m_dScaleX(1.0), m_dScaleY(1.0), m_dScaleZ(1.0) {}

CLoad3DSToSBObj::~CLoad3DSToSBObj() { Clear(); }

IMesh* CLoad3DSToSBObj::addMesh(const char*, int vertexCount, int faceCount) {
  CSBObjMesh* mesh = new CSBObjMesh;
  mesh->m_vecVertex.resize(vertexCount > 0 ? static_cast<size_t>(vertexCount) : 0);
  mesh->m_nFaceCnt = faceCount;
  m_vecMesh.push_back(mesh);
  return mesh;
}

void CLoad3DSToSBObj::remMesh(const char*) {}

void CLoad3DSToSBObj::Clear() {
  for (CSBObjMesh* m : m_vecMesh) delete m;
  m_vecMesh.clear();
}

int CLoad3DSToSBObj::Load3DSFile(const char* path) {
  Clear();
  return FileSys::load3ds(path, -1, this);
}

void CLoad3DSToSBObj::GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax,
                                double& zmax) const {
  xmin = ymin = zmin = DBL_MAX;
  xmax = ymax = zmax = -DBL_MAX;
  for (const CSBObjMesh* m : m_vecMesh) {
    // Empty bounds are skipped, so a mesh without solid faces does not affect the extent.
    if (m->m_pSBObject == nullptr || m->m_pSBObject->bound.IsEmpty()) continue;
    const CKVSBBound& b = m->m_pSBObject->bound;
    if (b.minX < xmin) xmin = b.minX;
    if (b.minY < ymin) ymin = b.minY;
    if (b.minZ < zmin) zmin = b.minZ;
    if (b.maxX > xmax) xmax = b.maxX;
    if (b.maxY > ymax) ymax = b.maxY;
    if (b.maxZ > zmax) zmax = b.maxZ;
  }
}

void CLoad3DSToSBObj::ApplyMatrix(const CKvMatrix44& m) {
  for (CSBObjMesh* mesh : m_vecMesh) mesh->ApplyMatrix(m);
}

void CLoad3DSToSBObj::TranslateOrg(float dx, float dy) {
  for (CSBObjMesh* mesh : m_vecMesh) mesh->TranslateOrg(dx, dy);
}

void CLoad3DSToSBObj::UpdateDateObj() {
  for (CSBObjMesh* mesh : m_vecMesh) mesh->UpdateDateObj();
}
