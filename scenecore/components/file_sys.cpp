#include "scenecore/components/file_sys.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/encoding.h"
#include "platform/core/gbk.h"
#include "platform/core/input_limits.h"
#include "scenecore/components/3ds_chunks.h"
#include "widgetry/services.h"

namespace {

const char kTextDamaged[] = "3DS文件已损坏(%s)，未读入任何实体：%s";
const char kTextNotA3ds[] = "不是3DS文件(%s)，未读入任何实体：%s";

// What is wrong with a damaged file. Every fault is found before the scene hears of any object.
enum class Damage { kNone, kTruncated, kBadLength, kNoNameEnd, kBadCount, kBadIndex, kBadCoordinate };

const char* ReasonText(Damage damage) {
  switch (damage) {
    case Damage::kTruncated: return "文件不完整";
    case Damage::kBadLength: return "数据块长度错误";
    case Damage::kNoNameEnd: return "对象名称没有结束符";
    case Damage::kBadCount: return "顶点数或面数超出数据块";
    case Damage::kBadIndex: return "面的顶点序号超出范围";
    case Damage::kBadCoordinate: return "顶点坐标的数值不是有限数或绝对值超过1000000000";
    case Damage::kNone: break;
  }
  return "";
}

// One selected mesh object, read and checked.
struct MeshRecord {
  std::string name;
  int vertexCount = 0;
  int faceCount = 0;
  std::vector<float> vertices;   // the file's x, y, z per vertex
  std::vector<uint16_t> faces;   // the file's a, b, c per face
};

// Reads at absolute positions of an open file of known size. Every read is exact or fails.
class ChunkFile {
 public:
  ChunkFile(FILE* fp, long size) : m_fp(fp), m_size(size) {}
  long Size() const { return m_size; }

  bool Read(long pos, void* buffer, size_t count) {
    if (pos < 0 || count > static_cast<size_t>(m_size) || pos > m_size - static_cast<long>(count)) return false;
    if (std::fseek(m_fp, pos, SEEK_SET) != 0) return false;
    return std::fread(buffer, 1, count, m_fp) == count;
  }

 private:
  FILE* m_fp;
  long m_size;
};

uint16_t GetShort(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t GetLong(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

float GetFloat(const unsigned char* p) {
  const uint32_t bits = GetLong(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool readShort(ChunkFile& file, long pos, uint16_t& value) {
  unsigned char b[2];
  if (!file.Read(pos, b, sizeof b)) return false;
  value = GetShort(b);
  return true;
}

enum class Scan { kFound, kNotFound, kDamaged };

// Scans the chunks in [from, end) for the first one with `id`, skipping the others by their lengths.
// Found: `data` is that chunk's data start and `chunkEnd` its end. Every length is checked against the
// enclosing range; fewer than 6 bytes left over at the end of the range are ignored. A chunk running past
// the range is a bad length inside a chunk, and a truncated file at the top level (`atTop`).
Scan enterChunk(ChunkFile& file, uint16_t id, long from, long end, long& data, long& chunkEnd, Damage& damage,
                bool atTop = false) {
  long p = from;
  while (end - p >= static_cast<long>(threeds::kChunkHeaderSize)) {
    unsigned char head[threeds::kChunkHeaderSize];
    if (!file.Read(p, head, sizeof head)) {
      damage = Damage::kTruncated;
      return Scan::kDamaged;
    }
    const long length = static_cast<long>(GetLong(head + 2));
    if (length < static_cast<long>(threeds::kChunkHeaderSize)) {
      damage = Damage::kBadLength;
      return Scan::kDamaged;
    }
    if (length > end - p) {
      damage = atTop ? Damage::kTruncated : Damage::kBadLength;
      return Scan::kDamaged;
    }
    if (GetShort(head) == id) {
      data = p + static_cast<long>(threeds::kChunkHeaderSize);
      chunkEnd = p + length;
      return Scan::kFound;
    }
    p += length;
  }
  return Scan::kNotFound;
}

// Reads the NUL-terminated name that starts at `from` inside [from, end); keeps at most kMaxNameBytes
// bytes, cut at a character boundary. `after` is the position behind the NUL.
Damage readString(ChunkFile& file, long from, long end, std::string& name, long& after) {
  constexpr size_t kKeep = threeds::kMaxNameBytes + 4;  // enough to see the character at the cut
  std::string kept;
  unsigned char block[256];
  long p = from;
  while (p < end) {
    const size_t n = static_cast<size_t>(std::min<long>(end - p, static_cast<long>(sizeof block)));
    if (!file.Read(p, block, n)) return Damage::kTruncated;
    const void* nul = std::memchr(block, 0, n);
    const size_t used = nul ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - block) : n;
    if (kept.size() < kKeep)
      kept.append(reinterpret_cast<const char*>(block), std::min(used, kKeep - kept.size()));
    if (nul) {
      name = kept.substr(0, platform::GbkClampLength(kept.data(), kept.size(), threeds::kMaxNameBytes));
      after = p + static_cast<long>(used) + 1;
      return Damage::kNone;
    }
    p += static_cast<long>(n);
  }
  return Damage::kNoNameEnd;
}

// Vertex list chunk data in [data, end): the count, then the vertices.
Damage readVertList(ChunkFile& file, long data, long end, MeshRecord& mesh) {
  uint16_t count;
  if (end - data < 2 || !readShort(file, data, count)) return Damage::kBadCount;
  const long bytes = static_cast<long>(count) * static_cast<long>(threeds::kVertexRecordSize);
  if (bytes > end - data - 2) return Damage::kBadCount;
  std::vector<unsigned char> raw(static_cast<size_t>(bytes));
  if (!file.Read(data + 2, raw.data(), raw.size())) return Damage::kTruncated;
  mesh.vertexCount = count;
  mesh.vertices.resize(static_cast<size_t>(count) * 3);
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    mesh.vertices[i] = GetFloat(raw.data() + 4 * i);
    // The bound of every outside number: NaN, infinities and absurd sizes make no model.
    if (!platform::IsInputValue(mesh.vertices[i])) return Damage::kBadCoordinate;
  }
  return Damage::kNone;
}

// Face list chunk data in [data, end): the count, then the faces; every index must name a vertex.
Damage readFaceList(ChunkFile& file, long data, long end, MeshRecord& mesh) {
  uint16_t count;
  if (end - data < 2 || !readShort(file, data, count)) return Damage::kBadCount;
  const long bytes = static_cast<long>(count) * static_cast<long>(threeds::kFaceRecordSize);
  if (bytes > end - data - 2) return Damage::kBadCount;
  std::vector<unsigned char> raw(static_cast<size_t>(bytes));
  if (!file.Read(data + 2, raw.data(), raw.size())) return Damage::kTruncated;
  mesh.faceCount = count;
  mesh.faces.resize(static_cast<size_t>(count) * 3);
  for (size_t f = 0; f < count; ++f) {
    for (size_t k = 0; k < 3; ++k) {
      const uint16_t index = GetShort(raw.data() + threeds::kFaceRecordSize * f + 2 * k);
      if (index >= mesh.vertexCount) return Damage::kBadIndex;
      mesh.faces[3 * f + k] = index;
    }
  }
  return Damage::kNone;
}

// The triangle mesh chunk that starts at `from` inside the object [from, end). Each list is looked up
// from the start of the mesh data, so the order of the mesh's sub-chunks does not matter; a missing list
// counts as empty.
Damage readMeshObject(ChunkFile& file, long from, long end, MeshRecord& mesh) {
  Damage damage = Damage::kNone;
  long meshData = 0, meshEnd = 0;
  if (enterChunk(file, threeds::kChunkTriMesh, from, end, meshData, meshEnd, damage) != Scan::kFound)
    return damage != Damage::kNone ? damage : Damage::kBadLength;

  long data = 0, chunkEnd = 0;
  switch (enterChunk(file, threeds::kChunkVertexList, meshData, meshEnd, data, chunkEnd, damage)) {
    case Scan::kDamaged: return damage;
    case Scan::kNotFound: break;
    case Scan::kFound:
      damage = readVertList(file, data, chunkEnd, mesh);
      if (damage != Damage::kNone) return damage;
  }
  switch (enterChunk(file, threeds::kChunkFaceList, meshData, meshEnd, data, chunkEnd, damage)) {
    case Scan::kDamaged: return damage;
    case Scan::kNotFound: break;
    case Scan::kFound:
      damage = readFaceList(file, data, chunkEnd, mesh);
      if (damage != Damage::kNone) return damage;
  }
  return Damage::kNone;
}

enum class Outcome { kRead, kNotA3ds, kDamaged };

// Walks main, editor and its objects and reads the selected mesh objects into `meshes`.
Outcome readObjects(ChunkFile& file, int index, std::vector<MeshRecord>& meshes, Damage& damage) {
  long mainData = 0, mainEnd = 0;
  switch (enterChunk(file, threeds::kChunkMain, 0, file.Size(), mainData, mainEnd, damage, true)) {
    case Scan::kDamaged: return Outcome::kDamaged;
    case Scan::kNotFound: return Outcome::kNotA3ds;
    case Scan::kFound: break;
  }
  long editorData = 0, editorEnd = 0;
  switch (enterChunk(file, threeds::kChunkEditor, mainData, mainEnd, editorData, editorEnd, damage)) {
    case Scan::kDamaged: return Outcome::kDamaged;
    case Scan::kNotFound: return Outcome::kNotA3ds;
    case Scan::kFound: break;
  }

  int meshNumber = 0;
  long p = editorData;
  for (;;) {
    long objectData = 0, objectEnd = 0;
    const Scan scan = enterChunk(file, threeds::kChunkObject, p, editorEnd, objectData, objectEnd, damage);
    if (scan == Scan::kDamaged) return Outcome::kDamaged;
    if (scan == Scan::kNotFound) break;

    std::string name;
    long afterName = 0;
    damage = readString(file, objectData, objectEnd, name, afterName);
    if (damage != Damage::kNone) return Outcome::kDamaged;

    // A mesh object's first chunk after the name is the triangle mesh.
    uint16_t firstId = 0;
    const bool isMesh =
        objectEnd - afterName >= 2 && readShort(file, afterName, firstId) && firstId == threeds::kChunkTriMesh;
    if (isMesh) {
      if (index == -1 || index == meshNumber) {
        MeshRecord mesh;
        mesh.name = name;
        damage = readMeshObject(file, afterName, objectEnd, mesh);
        if (damage != Damage::kNone) return Outcome::kDamaged;
        meshes.push_back(std::move(mesh));
      }
      ++meshNumber;
    }
    p = objectEnd;
  }
  return Outcome::kRead;
}

// Hands the checked meshes to the scene, placed by the scene's origin and scale.
void deliver(const std::vector<MeshRecord>& meshes, IScene& scene) {
  for (const MeshRecord& rec : meshes) {
    IMesh* mesh = scene.addMesh(rec.name.c_str(), rec.vertexCount, rec.faceCount);
    if (mesh == nullptr) continue;
    const double s = scene.m_dScaleFactor;
    const int nv = std::min(mesh->getVertCnt(), rec.vertexCount);
    for (int i = 0; i < nv; ++i) {
      const float* v = &rec.vertices[3 * static_cast<size_t>(i)];
      mesh->setVertex(i, static_cast<float>((v[0] - scene.m_dOrgX) * s),
                      static_cast<float>((v[2] - scene.m_dOrgY) * s),
                      static_cast<float>((v[1] - scene.m_dOrgZ) * s));
    }
    const int nf = std::min(mesh->getFaceCnt(), rec.faceCount);
    for (int i = 0; i < nf; ++i) {
      const uint16_t* f = &rec.faces[3 * static_cast<size_t>(i)];
      mesh->setFace(i, f[0], f[2], f[1]);
    }
  }
}

}  // namespace

int FileSys::load3ds(const char* path, int index, IScene* scene) {
  if (path == nullptr || scene == nullptr) return 0;
  FILE* fp = platform::FopenGbk(path, "rb");
  if (fp == nullptr) return 0;

  long size = -1;
  if (std::fseek(fp, 0, SEEK_END) == 0) size = std::ftell(fp);
  std::vector<MeshRecord> meshes;
  Damage damage = Damage::kNone;
  Outcome outcome = Outcome::kNotA3ds;
  if (size >= 0) {
    ChunkFile file(fp, size);
    outcome = readObjects(file, index, meshes, damage);
  }
  std::fclose(fp);

  switch (outcome) {
    case Outcome::kNotA3ds: {
      // A file that opened but holds no 3DS data (an empty file, another kind of file) is told too: the
      // user chose it and would otherwise see nothing happen.
      CString text;
      text.Format(kTextNotA3ds, size == 0 ? "文件为空" : "没有3DS文件的数据块", path);
      widgetry::tell_error(threeds::kErrorCode3ds, text);
      return 0;
    }
    case Outcome::kDamaged: {
      CString text;
      text.Format(kTextDamaged, ReasonText(damage), path);
      widgetry::tell_error(threeds::kErrorCode3ds, text);
      return 0;
    }
    case Outcome::kRead:
      break;
  }
  deliver(meshes, *scene);
  return 1;
}

void FileSys::laodobj(const char* /*path*/, IScene* /*scene*/) {}
