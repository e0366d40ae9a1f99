/*
 * Turns packed triangle bodies into a 3DS file whose nested chunk lengths are all computed before
 * the first byte is written. write3DS runs CheckBody over the bodies and sums their lengths from
 * LengthsOf, then opens the writer, puts out the two enclosing headers and calls WriteOneBody for
 * one body after another. WriteOneBody checks and measures its body again, builds the object chunk
 * in a ByteSink and writes it in one call. The length arithmetic and the bytes put must change
 * together; asserts compare the two.
 */
#include "scenecore/components/export_3ds.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/core/encoding.h"
#include "platform/core/safe_file.h"
#include "scenecore/components/3ds_chunks.h"
#include "widgetry/services.h"

namespace {

const char kTextMalformed[] = "错误：第%d个实体的数据块与其顶点数和面数不符，未输出3DS文件!";
const char kTextTooLarge[] =
    "错误：实体%d有%d个顶点和%d个面，超过了3DS格式每个实体65535个顶点和65535个面的上限，未输出3DS文件!";
const char kTextBadIndex[] = "错误：实体%d的面引用了不存在的顶点，未输出3DS文件!";
const char kTextFileTooLarge[] = "错误：3DS文件超过了4GB的上限，未输出3DS文件!";

// Offsets inside a body's header.
constexpr size_t kBodyIdOffset = 5;
// The face count comes before the vertex count here, although the vertex records come before the
// face records.
constexpr size_t kBodyFaceCountOffset = 9;
constexpr size_t kBodyVertexCountOffset = 13;
// Reserved bytes at the start of each vertex and face record.
constexpr size_t kRecordReserved = 8;

// Assembled byte by byte because the fields lie at odd offsets such as 5 and 9, and so that the
// host's byte order does not matter. Bytes FF FF FF FF give -1, which CheckBody refuses as a
// count.
int32_t GetInt32(const unsigned char* p) {
  uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  int32_t r;
  std::memcpy(&r, &v, sizeof r);
  return r;
}

double GetDouble(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  double r;
  std::memcpy(&r, &v, sizeof r);
  return r;
}

enum class BodyFault { kNone, kMalformed, kTooLarge, kBadIndex };

// The parts of a body the writer uses, once its layout has been checked.
struct BodyView {
  int32_t id = 0;
  int32_t nf = 0;
  int32_t nv = 0;
  // Both pointers point into the checked body, so the view must not outlive that vector or a
  // change of its size.
  const unsigned char* vertices = nullptr;
  const unsigned char* faces = nullptr;
};

// The id and both counts are stored in the view before the later checks, since write3DS quotes
// them when it reports kTooLarge or kBadIndex.
BodyFault CheckBody(const std::vector<unsigned char>& body, BodyView& view) {
  if (body.size() < static_cast<size_t>(CExport3DS::kBodyHeaderSize)) return BodyFault::kMalformed;
  const unsigned char* p = body.data();
  view.id = GetInt32(p + kBodyIdOffset);
  view.nf = GetInt32(p + kBodyFaceCountOffset);
  view.nv = GetInt32(p + kBodyVertexCountOffset);
  if (view.nf < 0 || view.nv < 0) return BodyFault::kMalformed;
  // Limiting the counts before the size is computed keeps that sum small, about 3.4 million bytes
  // at most.
  if (view.nf > threeds::kMaxCount || view.nv > threeds::kMaxCount) return BodyFault::kTooLarge;
  // For 3 vertices and 1 face this is 17 + 96 + 20 = 133 bytes. A longer body is accepted and its
  // tail ignored.
  const size_t need = CExport3DS::kBodyHeaderSize + static_cast<size_t>(view.nv) * CExport3DS::kBodyVertexSize +
                      static_cast<size_t>(view.nf) * CExport3DS::kBodyFaceSize;
  if (body.size() < need) return BodyFault::kMalformed;
  view.vertices = p + CExport3DS::kBodyHeaderSize;
  view.faces = view.vertices + static_cast<size_t>(view.nv) * CExport3DS::kBodyVertexSize;
  for (int32_t f = 0; f < view.nf; ++f) {
    const unsigned char* rec = view.faces + static_cast<size_t>(f) * CExport3DS::kBodyFaceSize + kRecordReserved;
    for (int k = 0; k < 3; ++k) {
      const int32_t index = GetInt32(rec + 4 * k);
      // With no vertices, even index 0 is refused; a body without faces passes.
      if (index < 0 || index >= view.nv) return BodyFault::kBadIndex;
    }
  }
  return BodyFault::kNone;
}

std::string ObjectName(int32_t id) { return std::to_string(id); }

// Lengths of the chunks of one object.
struct ObjectLengths {
  uint32_t vertexList, faceList, mesh, object;
};

// Works from the inside out, as a chunk's length includes its own header and all it encloses. Id 7
// with 4 vertices and 4 faces gives a vertex list of 56, a face list of 40, a mesh of 6 + 56 + 54
// + 40 = 156 and an object of 6 + 2 + 156 = 164 bytes.
ObjectLengths LengthsOf(const BodyView& view) {
  ObjectLengths l;
  // The extra byte is the NUL that PutText appends.
  const uint32_t nameLength = static_cast<uint32_t>(ObjectName(view.id).size()) + 1;
  l.vertexList = threeds::kChunkHeaderSize + 2 + threeds::kVertexRecordSize * static_cast<uint32_t>(view.nv);
  l.faceList = threeds::kChunkHeaderSize + 2 + threeds::kFaceRecordSize * static_cast<uint32_t>(view.nf);
  l.mesh = threeds::kChunkHeaderSize + l.vertexList + threeds::kLocalAxesChunkSize + l.faceList;
  l.object = threeds::kChunkHeaderSize + nameLength + l.mesh;
  return l;
}

// Little-endian byte sink of one object chunk.
class ByteSink {
 public:
  explicit ByteSink(size_t reserve) { m_bytes.reserve(reserve); }
  // Writes the low `size` bytes, lowest first; size may be 4 at most, as the shift must stay below
  // 32.
  void Put(uint32_t value, int size) {
    for (int i = 0; i < size; ++i) m_bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
  }
  void PutFloat(float value, int size) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Put(bits, size);
  }
  void PutText(const std::string& text) {
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    m_bytes.push_back(0);
  }
  const std::vector<unsigned char>& Bytes() const { return m_bytes; }

 private:
  std::vector<unsigned char> m_bytes;
};

/// A file that could not be written: which one and why.
void ReportSaveFailure(const char* path, int error) {
  widgetry::tell_error(threeds::kErrorCode3ds, platform::SaveFailureText(path, error));
}

}  // namespace

// LengthsOf counts on these same widths without reading them, so another value here would make the
// written lengths wrong.
CExport3DS::CExport3DS() : m_wChunkId(0), m_nIdSize(2), m_nFloatSize(4), m_nWordSize(2), m_nLengthSize(4) {}

CExport3DS::~CExport3DS() = default;

int CExport3DS::write3DS(const CString& path, const std::vector<unsigned char>* bodies, int count) {
  // Zero bodies are allowed and give a file of just the main and editor headers.
  if (count < 0 || (count > 0 && bodies == nullptr)) return 0;

  // Check every body before touching the file, and add up the object chunks.
  uint64_t total = 0;
  // The first refused body ends the export, so one message is shown at most.
  for (int i = 0; i < count; ++i) {
    BodyView view;
    CString text;
    switch (CheckBody(bodies[i], view)) {
      case BodyFault::kNone:
        break;
      case BodyFault::kMalformed:
        // A malformed body may be too short to hold an id, so it is named by its position, counted
        // from 1.
        text.Format(kTextMalformed, i + 1);
        widgetry::tell_error(threeds::kErrorCode3ds, text);
        return 0;
      case BodyFault::kTooLarge:
        text.Format(kTextTooLarge, static_cast<int>(view.id), static_cast<int>(view.nv), static_cast<int>(view.nf));
        widgetry::tell_error(threeds::kErrorCode3ds, text);
        return 0;
      case BodyFault::kBadIndex:
        text.Format(kTextBadIndex, static_cast<int>(view.id));
        widgetry::tell_error(threeds::kErrorCode3ds, text);
        return 0;
    }
    // Summed in 64 bits so that the limit test below sees the true total instead of a wrapped one.
    total += LengthsOf(view).object;
  }
  // The main chunk's length (total + two headers) must fit its 32 bits.
  if (total > UINT32_MAX - 2 * threeds::kChunkHeaderSize) {
    widgetry::tell_error(threeds::kErrorCode3ds, kTextFileTooLarge);
    return 0;
  }

  // The file is written beside its place and replaces an earlier one only when complete.
  platform::SafeFileWriter out;
  if (!out.Open(path)) {
    ReportSaveFailure(path, out.Error());
    return 0;
  }
  FILE* file = out.Stream();
  // The lengths are known in advance, so the main and editor headers are written complete.
  ByteSink head(2 * threeds::kChunkHeaderSize);
  // The main length counts both headers, the editor length only its own: one object of 164 bytes
  // gives 176 and 170.
  head.Put(threeds::kChunkMain, m_nIdSize);
  head.Put(static_cast<uint32_t>(total) + 2 * threeds::kChunkHeaderSize, m_nLengthSize);
  head.Put(threeds::kChunkEditor, m_nIdSize);
  head.Put(static_cast<uint32_t>(total) + threeds::kChunkHeaderSize, m_nLengthSize);
  bool ok = std::fwrite(head.Bytes().data(), 1, head.Bytes().size(), file) == head.Bytes().size();

  uint64_t written = 0;
  for (int i = 0; ok && i < count; ++i) {
    const LONG length = WriteOneBody(bodies[i], file);
    // WriteOneBody returns 0 on failure, which also ends the loop.
    ok = length > 0;
    written += static_cast<uint64_t>(length);
  }
  assert(!ok || written == total);
  if (!ok) out.GiveUp();
  // Commit runs only if every write succeeded.
  if (!ok || !out.Commit()) {
    ReportSaveFailure(path, out.Error());
    return 0;
  }
  return 1;
}

LONG CExport3DS::WriteOneBody(const std::vector<unsigned char>& body, FILE* file) {
  BodyView view;
  if (file == nullptr || CheckBody(body, view) != BodyFault::kNone) return 0;
  const ObjectLengths len = LengthsOf(view);

  ByteSink out(len.object);
  m_wChunkId = threeds::kChunkObject;
  out.Put(m_wChunkId, m_nIdSize);
  out.Put(len.object, m_nLengthSize);
  out.PutText(ObjectName(view.id));

  m_wChunkId = threeds::kChunkTriMesh;
  out.Put(m_wChunkId, m_nIdSize);
  out.Put(len.mesh, m_nLengthSize);

  // Vertices: the model's (x, y, z) is stored as (x, z, y), narrowed to single precision.
  m_wChunkId = threeds::kChunkVertexList;
  out.Put(m_wChunkId, m_nIdSize);
  out.Put(len.vertexList, m_nLengthSize);
  out.Put(static_cast<uint32_t>(view.nv), m_nWordSize);
  for (int32_t v = 0; v < view.nv; ++v) {
    // Past the reserved bytes, x is at 0, y at 8 and z at 16.
    const unsigned char* rec = view.vertices + static_cast<size_t>(v) * kBodyVertexSize + kRecordReserved;
    // Single precision rounds large coordinates: 500000.123 becomes 500000.125.
    out.PutFloat(static_cast<float>(GetDouble(rec)), m_nFloatSize);
    out.PutFloat(static_cast<float>(GetDouble(rec + 16)), m_nFloatSize);
    out.PutFloat(static_cast<float>(GetDouble(rec + 8)), m_nFloatSize);
  }

  // Identity axes and a zero origin.
  static const float kIdentityAxes[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  m_wChunkId = threeds::kChunkLocalAxes;
  out.Put(m_wChunkId, m_nIdSize);
  out.Put(threeds::kLocalAxesChunkSize, m_nLengthSize);
  for (float value : kIdentityAxes) out.PutFloat(value, m_nFloatSize);

  // Faces (a, b, c) are stored as (a, c, b) with a zero flag word, which keeps their orientation in the
  // file's swapped axes.
  m_wChunkId = threeds::kChunkFaceList;
  out.Put(m_wChunkId, m_nIdSize);
  out.Put(len.faceList, m_nLengthSize);
  out.Put(static_cast<uint32_t>(view.nf), m_nWordSize);
  for (int32_t f = 0; f < view.nf; ++f) {
    const unsigned char* rec = view.faces + static_cast<size_t>(f) * kBodyFaceSize + kRecordReserved;
    // CheckBody has held each index below the vertex count, so 16 bits lose nothing. Face (0, 1,
    // 2) is written as 0, 2, 1, 0.
    out.Put(static_cast<uint32_t>(GetInt32(rec)), m_nWordSize);
    out.Put(static_cast<uint32_t>(GetInt32(rec + 8)), m_nWordSize);
    out.Put(static_cast<uint32_t>(GetInt32(rec + 4)), m_nWordSize);
    out.Put(0, m_nWordSize);
  }
  assert(out.Bytes().size() == len.object);

  if (std::fwrite(out.Bytes().data(), 1, out.Bytes().size(), file) != out.Bytes().size()) return 0;
  return static_cast<LONG>(len.object);
}
