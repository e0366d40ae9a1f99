#pragma once
// IScene and IMesh: the receiving side of the 3DS reader (FileSys::load3ds). A caller implements both; the
// reader asks the scene for one mesh per triangle-mesh object and fills it vertex by vertex and face by
// face. Coordinates arrive in the model's axes (the file's y and z already swapped back).

#include "scenecore/scenecore_export.h"

/// A mesh being filled by the reader.
class SCENECORE_API IMesh {
 public:
  IMesh() = default;
  IMesh(const IMesh&) = default;
  IMesh& operator=(const IMesh&) = default;
  virtual ~IMesh();

  /// Number of vertices the reader may set (indices 0 .. getVertCnt() - 1).
  virtual int getVertCnt() = 0;
  /// Number of faces the reader may set (indices 0 .. getFaceCnt() - 1).
  virtual int getFaceCnt() = 0;
  /// Sets vertex i to (x, y, z), model axes, already shifted and scaled by the scene's settings.
  virtual void setVertex(int i, float x, float y, float z) = 0;
  /// Sets face i to the vertices a, b, c (0-based, each below the count given to IScene::addMesh).
  virtual void setFace(int i, int a, int b, int c) = 0;
};

/// A scene receiving the meshes of a 3DS file, with the placement the reader applies to every coordinate:
/// stored = (file - origin) * scale, origin and result in the model's axes.
class SCENECORE_API IScene {
 public:
  IScene() = default;
  IScene(const IScene&) = default;
  IScene& operator=(const IScene&) = default;
  virtual ~IScene();

  /// Creates an empty mesh of `vertexCount` vertices and `faceCount` faces in the scene.
  /// \return the mesh to fill (owned by the scene), or null to skip this object.
  virtual IMesh* addMesh(const char* name, int vertexCount, int faceCount) = 0;
  /// Removes the mesh of that name (the reader does not call it).
  virtual void remMesh(const char* name) = 0;

  double m_dScaleFactor = 1.0;  ///< factor applied to every coordinate read
  double m_dOrgX = 0.0;         ///< model-axis origin subtracted before scaling
  double m_dOrgY = 0.0;
  double m_dOrgZ = 0.0;
};
