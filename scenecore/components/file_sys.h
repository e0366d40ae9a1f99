#pragma once
// FileSys: reads the triangle-mesh objects of a 3DS file into a caller's scene (IScene/IMesh, framing in
// scenecore/components/3ds_chunks.h). Names, vertex lists and face lists are read; lights, cameras,
// materials, texture coordinates, smoothing groups and the local axes are skipped.

#include "scenecore/components/3ds_scene.h"
#include "scenecore/scenecore_export.h"

class SCENECORE_API FileSys {
 public:
  FileSys() = delete;

  /// Reads mesh objects of the 3DS file at `path` (GBK) into `scene`: all of them when index is -1, else
  /// only the mesh object with that 0-based number (objects whose first chunk after the name is not a
  /// triangle mesh are not counted). Per object the scene gets addMesh(name, vertex count, face count),
  /// then setVertex for each vertex with ((x - m_dOrgX) * s, (z - m_dOrgY) * s, (y - m_dOrgZ) * s) from
  /// the file's (x, y, z) and s = m_dScaleFactor, then setFace(i, a, c, b) for each stored face (a, b, c).
  /// No more vertices or faces are set than the mesh's getVertCnt()/getFaceCnt() allow. A name longer than
  /// 79 bytes is cut to 79 at a character boundary.
  /// The selected objects are checked completely before the scene hears of any of them: a damaged file
  /// (a chunk length below 6 or beyond its parent or the file's end, a list count beyond its chunk, a
  /// name without its NUL, a face index not below the vertex count) adds nothing, is reported through the
  /// toolkit's error report (code threeds::kErrorCode3ds) and answers 0.
  /// \retval 1 the file was read (also when no object matched the index).
  /// \retval 0 path or scene null, the file cannot be opened or has no main or editor chunk (both
  ///         without a report), or the file is damaged (reported). The scene is unchanged.
  static int load3ds(const char* path, int index, IScene* scene);

  /// Reserved entry for another file format: adds nothing to the scene.
  static void laodobj(const char* path, IScene* scene);
};
