#pragma once
// The imported building scene of a model: the meshes of a 3DS file received through the reader's scene
// interface (FileSys::load3ds). Each mesh keeps its triangles twice: as vertex and face lists for drawing
// and moving, and as a boolean solid with which the program cuts the model by the building's volume.
//
// Faces: the reader hands each face as (A, B, C); the mesh records it as (first, second, third) =
// (C, B, A) and adds that triangle to its solid. Moving the scene (ApplyMatrix, TranslateOrg) changes the
// vertex lists only; UpdateDateObj rebuilds the solids from them with the same corner order, so a rebuilt
// solid faces the same way as the one made while loading.

#include <vector>

#include "boreframe/boreframe_export.h"
#include "platform/core/win_types.h"
#include "scenecore/components/3ds_scene.h"
#include "widgetry/geo_vertex.h"

class CKVSBObject3D;
class CKvMatrix44;

class BOREFRAME_API CSBObjMesh : public IMesh {
 public:
  /// A new empty solid, no vertices, face count 0.
  CSBObjMesh();
  /// Deletes the solid.
  ~CSBObjMesh() override;
  CSBObjMesh(const CSBObjMesh&) = delete;
  CSBObjMesh& operator=(const CSBObjMesh&) = delete;

  /// The size of the vertex list.
  int getVertCnt() override;
  /// The face count announced by the reader.
  int getFaceCnt() override;
  /// Stores vertex i as (a, c, b): x = a, y = c, z = b. An index outside the vertex list is ignored.
  void setVertex(int i, float a, float b, float c) override;
  /// Appends the face (C, B, A) to the solid and records first = C, second = B, third = A. The face index
  /// is not used. Nothing happens without a solid or when an index lies outside the vertex list; the
  /// solid may refuse a degenerate face, the lists keep it.
  void setFace(int face, int A, int B, int C) override;

  /// Maps every vertex through the matrix in place; the solid is not touched.
  void ApplyMatrix(const CKvMatrix44& m);
  /// Subtracts dx from every x and dy from every y; the solid is not touched.
  void TranslateOrg(float dx, float dy);
  /// Replaces the solid by one built from the current vertices and the recorded faces, each added as
  /// (first, second, third).
  void UpdateDateObj();
  /// GL_RENDER only (scene_draw.cpp): every recorded face as one lit triangle (P, Q, R) = (first,
  /// second, third) with the unit normal of (Q - P) x (R - P), in model coordinates, both sides lit,
  /// in the colour the caller set. The GL state it changes is restored.
  void DrawMe(UINT mode);

  CKVSBObject3D* m_pSBObject;       ///< the mesh as a boolean solid, owned
  int m_nFaceCnt;                   ///< face count announced by the reader (0)
  std::vector<CGeoVertex> m_vecVertex;  ///< vertices
  std::vector<int> m_vecFaceA;      ///< first vertex of each face
  std::vector<int> m_vecFaceB;      ///< second vertex
  std::vector<int> m_vecFaceC;      ///< third vertex

 private:
  /// Sets the octree bound of an empty solid to the box of the vertices, so that its vertex merging
  /// searches an octree instead of the whole vertex list.
  void BoundEmptySolid();
};

class BOREFRAME_API CLoad3DSToSBObj : public IScene {
 public:
  CLoad3DSToSBObj();
  /// Deletes every mesh.
  ~CLoad3DSToSBObj() override;
  CLoad3DSToSBObj(const CLoad3DSToSBObj&) = delete;
  CLoad3DSToSBObj& operator=(const CLoad3DSToSBObj&) = delete;

  /// A new mesh with `vertexCount` vertices at the origin (none for a negative count) and the face
  /// count, appended to the scene. The name is not kept.
  IMesh* addMesh(const char* name, int vertexCount, int faceCount) override;
  /// Does nothing.
  void remMesh(const char* name) override;

  /// Deletes every mesh, then reads every mesh of the file. \return the reader's answer: 1 read, 0 the
  /// file could not be opened or is damaged (reported by the reader; the scene stays empty).
  int Load3DSFile(const char* path);
  /// Deletes every mesh.
  void Clear();
  /// The union of the bounds of every mesh's solid (the display scales are not applied); +DBL_MAX minima
  /// and -DBL_MAX maxima for a scene without solid vertices.
  void GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax) const;
  void ApplyMatrix(const CKvMatrix44& m);
  void TranslateOrg(float dx, float dy);
  void UpdateDateObj();
  /// Draws every mesh (CSBObjMesh::DrawMe) scaled by the three display scales, the model-view matrix
  /// restored afterwards.
  void DrawMe(UINT mode);

  std::vector<CSBObjMesh*> m_vecMesh;  ///< the meshes, owned
  double m_dScaleX;                    ///< display scales applied when drawing (1.0)
  double m_dScaleY;
  double m_dScaleZ;
};
