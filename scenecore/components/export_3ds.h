#pragma once
// CExport3DS: writes triangle bodies into a 3DS file, one triangle-mesh object per body (framing in
// scenecore/components/3ds_chunks.h).
//
// A body is a byte block packed by the caller, little-endian, 17 + 32*nv + 20*nf bytes:
//
//   offset  size        content
//   0       5           reserved (zero)
//   5       4           body id (int32); the object name is its decimal text
//   9       4           face count nf (int32)
//   13      4           vertex count nv (int32)
//   17      32 each     per vertex: 8 reserved bytes, then x, y, z as doubles
//   17+32nv 20 each     per face: 8 reserved bytes, then three int32 vertex indices (0-based)
//
// The writer only reads the blocks; the caller keeps and frees them.

#include <cstdio>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "scenecore/scenecore_export.h"

class SCENECORE_API CExport3DS {
 public:
  /// Bytes of a body's header: reserved bytes, id, face count, vertex count.
  static constexpr int kBodyHeaderSize = 17;
  /// Bytes of one vertex and one face record of a body.
  static constexpr int kBodyVertexSize = 32;
  static constexpr int kBodyFaceSize = 20;

  CExport3DS();
  CExport3DS(const CExport3DS&) = default;
  CExport3DS& operator=(const CExport3DS&) = default;
  virtual ~CExport3DS();

  /// Writes a 3DS file (GBK path) holding one triangle-mesh object per body, in order.
  /// Every body is checked before the file is created, so a refused export leaves an existing file as it
  /// was. A body is refused when it is shorter than its counts say, has a negative count, more than
  /// 65,535 vertices or faces (the format's 16-bit counts and indices), or a face index outside its
  /// vertices. Each failure is reported through the toolkit's error report (code threeds::kErrorCode3ds).
  /// \param[in] bodies `count` byte blocks laid out as above (may be null when count is 0).
  /// \retval 1 the file was written completely.
  /// \retval 0 a body was refused, the file could not be created, or writing or closing it failed (a
  ///         partly written file is left behind in the last case).
  int write3DS(const CString& path, const std::vector<unsigned char>* bodies, int count);

  /// Writes one object chunk (name, mesh, vertex list, local axes, face list) at the file's current
  /// position. Reports nothing itself.
  /// \return the chunk's total length, or 0 when the body is refused (see write3DS; nothing is written)
  ///         or the bytes could not be written.
  LONG WriteOneBody(const std::vector<unsigned char>& body, FILE* file);

 protected:
  WORD m_wChunkId;       ///< scratch: id of the chunk being written
  int m_nIdSize;         ///< 2: bytes of a chunk id
  int m_nFloatSize;      ///< 4: bytes of a coordinate
  int m_nWordSize;       ///< 2: bytes of a count, an index or a flag word
  int m_nLengthSize;     ///< 4: bytes of a chunk length
};
