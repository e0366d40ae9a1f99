#pragma once
// Framing of the 3DS files the model exchange writes and reads. A chunk is a little-endian 16-bit id and a
// 32-bit length that counts its 6-byte header, its data and its sub-chunks. Only triangle-mesh objects are
// exchanged:
//
//   0x4D4D main
//     0x3D3D 3D editor
//       0x4000 object: NUL-terminated name, then sub-chunks
//         0x4100 triangle mesh
//           0x4110 vertex list: u16 count, then per vertex three f32
//           0x4160 local axes: twelve f32 (written as identity axes and a zero origin, ignored on reading)
//           0x4120 face list: u16 count, then per face three u16 vertex indices and a u16 flag word
//
// The file's second and third coordinates are the model's z and y: a model point (x, y, z) is stored as
// (x, z, y) and a face (a, b, c) as (a, c, b), so the faces keep their orientation in the file's axes.

#include "widgetry/services.h"

#include <cstdint>

namespace threeds {

constexpr uint16_t kChunkMain = 0x4D4D;
constexpr uint16_t kChunkEditor = 0x3D3D;
constexpr uint16_t kChunkObject = 0x4000;
constexpr uint16_t kChunkTriMesh = 0x4100;
constexpr uint16_t kChunkVertexList = 0x4110;
constexpr uint16_t kChunkFaceList = 0x4120;
constexpr uint16_t kChunkLocalAxes = 0x4160;

/// Bytes of a chunk header: the id and the length.
constexpr uint32_t kChunkHeaderSize = 6;
/// Largest vertex or face count of one mesh object: counts and indices are unsigned 16-bit.
constexpr int kMaxCount = 65535;
/// Bytes of one stored vertex (three f32) and one stored face (three u16 indices and a flag word).
constexpr uint32_t kVertexRecordSize = 12;
constexpr uint32_t kFaceRecordSize = 8;
/// Bytes of the local-axes chunk: its header and twelve f32.
constexpr uint32_t kLocalAxesChunkSize = 54;
/// The reader keeps at most this many bytes of an object name (a buffer of 80 with its NUL); a longer
/// name is cut at a character boundary.
constexpr int kMaxNameBytes = 79;

/// Error code of the toolkit's error report for a 3DS file that cannot be written or read.
constexpr int kErrorCode3ds = widgetry::kError3dsFile;

}  // namespace threeds
