// 3DS exchange: the writer's bytes, the reader's placement and object selection, refusal of bodies the
// format cannot hold, the reader on damaged files, and both directions against lib3ds and assimp.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/safe_file.h"
#include "platform/core/ui_provider.h"
#include "scenecore/components/3ds_chunks.h"
#include "scenecore/components/3ds_scene.h"
#include "scenecore/components/export_3ds.h"
#include "scenecore/components/file_sys.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using Vec3 = std::array<double, 3>;
using Tri = std::array<int, 3>;

// ---- bodies and files -----------------------------------------------------------------------------

void PutLE(Bytes& out, uint64_t value, int size) {
  // Low byte first, whatever the host's own byte order. Bytes of the value above the given size
  // are dropped, so PutLE(b, 65536, 2) would append two zeros; callers keep their counts within
  // the width they ask for.
  for (int i = 0; i < size; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// The bit pattern is copied out through memcpy, because reading a double through an integer
// pointer is undefined in C++. PutFloat does the same with four bytes.
void PutDouble(Bytes& out, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  PutLE(out, bits, 8);
}

void PutFloat(Bytes& out, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  PutLE(out, bits, 4);
}

// A body block as the geology library packs it (17 + 32 nv + 20 nf bytes).
Bytes MakeBody(int32_t id, const std::vector<Vec3>& vertices, const std::vector<Tri>& faces) {
  // Five zero bytes come first, which puts the id at offset 5, the face count at 9 and the vertex
  // count at 13. Tests patch the block at these offsets, so the order of the three PutLE calls
  // matters. One triangle gives 17 + 3 * 32 + 20 = 133 bytes.
  Bytes b(5, 0);
  PutLE(b, static_cast<uint32_t>(id), 4);
  PutLE(b, faces.size(), 4);
  PutLE(b, vertices.size(), 4);
  for (const Vec3& v : vertices) {
    // Eight zero bytes lead each vertex record and, further down, each face record; they are part
    // of the 32 and the 20 bytes in the size formula.
    PutLE(b, 0, 8);
    for (double c : v) PutDouble(b, c);
  }
  for (const Tri& f : faces) {
    PutLE(b, 0, 8);
    // The cast keeps the bits of a negative index, so -1 goes in as FF FF FF FF and the writer's
    // check gets to see it.
    for (int i : f) PutLE(b, static_cast<uint32_t>(i), 4);
  }
  return b;
}

// A chunk with its data and sub-chunks.
Bytes Chunk(uint16_t id, const Bytes& data, const std::vector<Bytes>& children = {}) {
  // The stored length counts the six header bytes, the chunk's own data and the full size of every
  // child. A chunk with no data and one child of 12 bytes therefore says 18. Data comes before the
  // children, an order the object chunk needs for its name.
  Bytes c;
  size_t length = 6 + data.size();
  for (const Bytes& child : children) length += child.size();
  PutLE(c, id, 2);
  PutLE(c, length, 4);
  c.insert(c.end(), data.begin(), data.end());
  for (const Bytes& child : children) c.insert(c.end(), child.begin(), child.end());
  return c;
}

// The closing zero marks where a name stops and the object's sub-chunks begin.
Bytes Text(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

// A mesh object in file axes: vertices as stored, faces as stored.
Bytes MeshObject(const std::string& name, const std::vector<std::array<float, 3>>& vertices,
                 const std::vector<std::array<uint16_t, 3>>& faces) {
  // Counts and indices are 16 bits wide here, so callers must stay at or below 65535 vertices and
  // faces. No axis swap or face reordering is done: what a test passes in is what lies in the
  // file, and the reader's conversion shows up in the expected values.
  Bytes v, f;
  PutLE(v, vertices.size(), 2);
  for (const auto& p : vertices)
    for (float c : p) PutFloat(v, c);
  PutLE(f, faces.size(), 2);
  for (const auto& t : faces) {
    for (uint16_t i : t) PutLE(f, i, 2);
    // Each face takes four 16-bit numbers, the three indices and a flag word left at zero, so a
    // face is 8 bytes.
    PutLE(f, 0, 2);
  }
  // Extra chunks other writers put in: a mesh-version chunk before the lists, smoothing groups inside the
  // face list.
  Bytes smoothing;
  // One 32-bit value for each face. The chunk sits behind the face records inside the face list,
  // so the list's length is larger than its count accounts for, and a reader has to accept that.
  for (size_t i = 0; i < faces.size(); ++i) PutLE(smoothing, 1, 4);
  return Chunk(threeds::kChunkObject, Text(name),
               {Chunk(threeds::kChunkTriMesh, {},
                      {Chunk(0x4111, {0, 0}), Chunk(threeds::kChunkVertexList, v),
                       Chunk(threeds::kChunkFaceList, f, {Chunk(0x4150, smoothing)})})});
}

// The version chunks come ahead of the editor chunk and ahead of the first object, so a reader
// that expects either one to be the first child would find nothing.
Bytes File3ds(const std::vector<Bytes>& objects) {
  Bytes version;
  PutLE(version, 3, 4);
  std::vector<Bytes> editor = {Chunk(0x3D3E, version)};
  editor.insert(editor.end(), objects.begin(), objects.end());
  return Chunk(threeds::kChunkMain, {}, {Chunk(0x0002, version), Chunk(threeds::kChunkEditor, {}, editor)});
}

// Opening for output cuts an existing file to nothing, which lets the loops below put the same
// starting bytes back before each case. The stream closes on return, so the bytes are on disk for
// the next reader.
void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Stream-buffer iterators hand over the raw bytes without skipping white space. A file that cannot
// be opened gives an empty result, which then fails the comparison in the test.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Overwrites in place and leaves the other lengths and counts as they were; that is how the damage
// cases make a header disagree with its contents. The offset must lie inside the buffer, as no
// bound is checked.
void Put16At(Bytes& b, size_t offset, uint16_t v) {
  b[offset] = static_cast<unsigned char>(v);
  b[offset + 1] = static_cast<unsigned char>(v >> 8);
}

void Put32At(Bytes& b, size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<unsigned char>(v >> (8 * i));
}

// ---- a scene that records what the reader gives it -------------------------------------------------

struct RecordedMesh : IMesh {
  std::string name;
  int vertexCount = 0;
  int faceCount = 0;
  std::vector<std::array<float, 3>> vertices;
  std::vector<std::array<int, 3>> faces;

  int getVertCnt() override { return vertexCount; }
  int getFaceCnt() override { return faceCount; }
  // at() throws on an index outside the size given to addMesh, so a reader that stores past its
  // own counts fails the test instead of writing over other memory.
  void setVertex(int i, float x, float y, float z) override { vertices.at(i) = {x, y, z}; }
  void setFace(int i, int a, int b, int c) override { faces.at(i) = {a, b, c}; }
};

struct RecordingScene : IScene {
  // Held by pointer, so the address handed out by addMesh stays good when a later mesh makes the
  // vector grow.
  std::vector<std::unique_ptr<RecordedMesh>> meshes;

  IMesh* addMesh(const char* name, int vertexCount, int faceCount) override {
    auto mesh = std::make_unique<RecordedMesh>();
    mesh->name = name;
    mesh->vertexCount = vertexCount;
    mesh->faceCount = faceCount;
    // Sized here once, as the reader sets vertices and faces by index. Elements it leaves out stay
    // zero.
    mesh->vertices.resize(vertexCount);
    mesh->faces.resize(faceCount);
    meshes.push_back(std::move(mesh));
    return meshes.back().get();
  }
  // Does nothing on purpose of the checks: a mesh that was added and then taken back would still
  // be in the list, so an empty list means that nothing was added at any time.
  void remMesh(const char*) override {}
};

// ---- fixture: a temporary folder and a recording UI ------------------------------------------------

class ThreeDS : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/threeds_XXXXXX";
    // mkdtemp replaces the six X's in the array itself, which is why the pattern is a writable
    // local and is copied to dir only afterwards. Each test gets its own folder.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    platform::SetUiProvider(&ui);
  }
  void TearDown() override {
    // The provider pointer refers to a member of this fixture and has to be cleared before the
    // fixture is destroyed. Removing the folder takes an error code, so a failed clean-up does not
    // throw out of TearDown.
    platform::SetUiProvider(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  std::string PathOf(const std::string& name) const { return (dir / name).string(); }

  // Passes the block array and its count as the exporter takes them and hands back its answer: 1
  // for a written file, 0 for a refusal. A fresh exporter is made for every call.
  int Write(const std::string& path, const std::vector<Bytes>& bodies) {
    CExport3DS writer;
    return writer.write3DS(path.c_str(), bodies.data(), static_cast<int>(bodies.size()));
  }

  // Checks the error code of each recorded report on the way, so the tests that compare texts
  // cover the code as well.
  std::vector<std::string> ErrorTexts() const {
    std::vector<std::string> texts;
    for (const auto& e : ui.Errors()) {
      EXPECT_EQ(e.code, threeds::kErrorCode3ds);
      texts.push_back(e.text.Str());
    }
    return texts;
  }

  fs::path dir;
  platform::CScriptedUi ui;
};

// Nine different numbers, so a swapped axis or a mixed-up vertex cannot go unnoticed.
const std::vector<Vec3> kTriangle = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};

// The file of one body with id 123, the face (0, 1, 2) and the vertices above: object 130 bytes, file 142.
const unsigned char kGolden[] = {
    0x4d, 0x4d, 0x8e, 0x00, 0x00, 0x00, 0x3d, 0x3d, 0x88, 0x00, 0x00, 0x00, 0x00, 0x40, 0x82, 0x00,
    0x00, 0x00, 0x31, 0x32, 0x33, 0x00, 0x00, 0x41, 0x78, 0x00, 0x00, 0x00, 0x10, 0x41, 0x2c, 0x00,
    0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x00, 0x40,
    0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0xc0, 0x40, 0x00, 0x00, 0xa0, 0x40, 0x00, 0x00, 0xe0, 0x40,
    0x00, 0x00, 0x10, 0x41, 0x00, 0x00, 0x00, 0x41, 0x60, 0x41, 0x36, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x41,
    0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00};

// ---- writing ---------------------------------------------------------------------------------------

TEST_F(ThreeDS, WritesTheExactBytesOfASmallFile) {
  const std::string path = PathOf("golden.3ds");
  // A byte-for-byte comparison: any change in chunk order, axis order, face order or name format
  // shows here, even one that the reader would undo on the way back.
  ASSERT_EQ(Write(path, {MakeBody(123, kTriangle, {{0, 1, 2}})}), 1);
  EXPECT_EQ(ReadFile(path), Bytes(std::begin(kGolden), std::end(kGolden)));
  EXPECT_TRUE(ui.Errors().empty());

  // WriteOneBody answers the object chunk's length; an empty export is the two bare headers.
  CExport3DS writer;
  FILE* f = std::fopen(PathOf("one.bin").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // The answer covers the object chunk alone. The file adds the two enclosing headers of 6 bytes
  // each: 130 + 6 + 6 = 142.
  EXPECT_EQ(writer.WriteOneBody(MakeBody(123, kTriangle, {{0, 1, 2}}), f), 130);
  std::fclose(f);
  // With no bodies the editor chunk is its bare 6-byte header, and the main chunk counts 6 + 6 =
  // 12.
  ASSERT_EQ(Write(PathOf("empty.3ds"), {}), 1);
  EXPECT_EQ(ReadFile(PathOf("empty.3ds")), Bytes({0x4d, 0x4d, 12, 0, 0, 0, 0x3d, 0x3d, 6, 0, 0, 0}));
}

TEST_F(ThreeDS, ReadsBackWhatItWroteThroughAGbkPath) {
  // "模型" is GBK inside the program and UTF-8 on disk.
  const std::string path = PathOf("模型.3ds");
  // These coordinates have exact float values, so the comparison after the trip through 32-bit
  // floats can ask for equality. The faces use each vertex more than once, in differing orders.
  const std::vector<Vec3> tetra = {{0, 0, 0}, {10.5, 0, 0}, {0, -20.25, 0}, {0, 0, 1e4}};
  const std::vector<Tri> tetraFaces = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
  ASSERT_EQ(Write(path, {MakeBody(123, kTriangle, {{0, 1, 2}}), MakeBody(-15, tetra, tetraFaces)}), 1);
  // The path handed to the writer is in the program's encoding; looking for the UTF-8 name proves
  // that it was converted and not used byte for byte.
  EXPECT_TRUE(fs::exists(dir / fs::u8path(u8"模型.3ds")));

  RecordingScene scene;
  ASSERT_EQ(FileSys::load3ds(path.c_str(), -1, &scene), 1);
  ASSERT_EQ(scene.meshes.size(), 2u);
  const RecordedMesh& a = *scene.meshes[0];
  EXPECT_EQ(a.name, "123");
  EXPECT_EQ(a.vertices[0], (std::array<float, 3>{1, 2, 3}));
  EXPECT_EQ(a.faces, (std::vector<std::array<int, 3>>{{0, 1, 2}}));
  const RecordedMesh& b = *scene.meshes[1];
  EXPECT_EQ(b.name, "-15");
  ASSERT_EQ(b.vertices.size(), tetra.size());
  // The vertices come back in model axes: the writer's swap of y and z and the reader's swap
  // cancel out, as do their two reorderings of each face.
  for (size_t i = 0; i < tetra.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(b.vertices[i][k], static_cast<float>(tetra[i][k]));
  ASSERT_EQ(b.faces.size(), tetraFaces.size());
  for (size_t i = 0; i < tetraFaces.size(); ++i)
    EXPECT_EQ(b.faces[i], (std::array<int, 3>{tetraFaces[i][0], tetraFaces[i][1], tetraFaces[i][2]}));
}

TEST_F(ThreeDS, WritesTheLargestBodyTheFormatHolds) {
  std::vector<Vec3> vertices(threeds::kMaxCount);
  for (int i = 0; i < threeds::kMaxCount; ++i) vertices[i] = {double(i), 0, 1};
  // The face refers to the last vertex, number 65534. Read as a signed 16-bit value that would
  // turn negative, so the test also covers unsigned indices.
  const std::vector<Tri> faces = {{0, 1, threeds::kMaxCount - 1}};
  const std::string path = PathOf("max.3ds");
  ASSERT_EQ(Write(path, {MakeBody(1, vertices, faces)}), 1);

  RecordingScene scene;
  ASSERT_EQ(FileSys::load3ds(path.c_str(), -1, &scene), 1);
  ASSERT_EQ(scene.meshes.size(), 1u);
  EXPECT_EQ(scene.meshes[0]->vertexCount, threeds::kMaxCount);
  // 65534 is far below 2^24, so a float holds it exactly and equality is the right test.
  EXPECT_EQ(scene.meshes[0]->vertices.back(), (std::array<float, 3>{65534, 0, 1}));
  EXPECT_EQ(scene.meshes[0]->faces[0], (std::array<int, 3>{0, 1, threeds::kMaxCount - 1}));
}

// Bodies the format cannot hold, or that are not what their counts say, are refused before the file is
// touched: an existing file keeps its bytes.
TEST_F(ThreeDS, RefusesBodiesItCannotWriteAndLeavesTheFileAlone) {
  // One more than the limit. In 16 bits a count of 65536 would be stored as 0, so the writer has
  // to refuse it.
  std::vector<Vec3> tooMany(threeds::kMaxCount + 1, Vec3{0, 0, 0});
  Bytes shortBlock = MakeBody(5, kTriangle, {{0, 1, 2}});
  // The counts still ask for 133 bytes while 132 are there.
  shortBlock.pop_back();
  Bytes negative = MakeBody(5, {}, {});
  // Offset 13 is the vertex count, which becomes -1. The block has no records, so its 17 bytes
  // cannot agree with that count.
  Put32At(negative, 13, 0xFFFFFFFFu);
  std::vector<Tri> manyFaces(threeds::kMaxCount + 1, Tri{0, 1, 2});

  struct Case {
    const char* what;
    Bytes body;
    std::string text;
  } cases[] = {
      {"vertices over 65535", MakeBody(9, tooMany, {}),
       "错误：实体9有65536个顶点和0个面，超过了3DS格式每个实体65535个顶点和65535个面的上限，未输出3DS文件!"},
      {"faces over 65535", MakeBody(8, kTriangle, manyFaces),
       "错误：实体8有3个顶点和65536个面，超过了3DS格式每个实体65535个顶点和65535个面的上限，未输出3DS文件!"},
      {"short block", shortBlock, "错误：第2个实体的数据块与其顶点数和面数不符，未输出3DS文件!"},
      {"negative count", negative, "错误：第2个实体的数据块与其顶点数和面数不符，未输出3DS文件!"},
      {"face index past the vertices", MakeBody(77, kTriangle, {{0, 1, 3}}),
       "错误：实体77的面引用了不存在的顶点，未输出3DS文件!"},
      {"negative face index", MakeBody(78, kTriangle, {{0, -1, 2}}),
       "错误：实体78的面引用了不存在的顶点，未输出3DS文件!"},
  };
  const std::string path = PathOf("kept.3ds");
  const Bytes before = {'o', 'l', 'd'};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(path, before);
    ui.ClearRecords();
    // The bad body comes second, behind a good one. That gives the 2 in the reports that name a
    // position, and it shows that the bodies are checked before the first one is written.
    EXPECT_EQ(Write(path, {MakeBody(1, kTriangle, {{0, 1, 2}}), c.body}), 0);
    // The old three bytes must still be there: neither cut to nothing nor replaced by the good
    // first body.
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_THAT(ErrorTexts(), ::testing::ElementsAre(c.text));
  }
}

TEST_F(ThreeDS, ReportsFilesItCannotCreateOrFinish) {
  const std::string missing = PathOf("no/such/folder/x.3ds");
  EXPECT_EQ(Write(missing, {MakeBody(1, kTriangle, {{0, 1, 2}})}), 0);
  // One report with the full path and the cause. The writer does not create missing folders.
  EXPECT_THAT(ErrorTexts(), ::testing::ElementsAre("保存文件失败：" + missing + "（文件夹不存在）"));

  // A full disk shows up when the buffered bytes are flushed at close.
  if (fs::exists("/dev/full")) {
    ui.ClearRecords();
    // Opening the device works and a write to it fails with "no space", so the exporter must look
    // at the result of flushing and closing, not just at the single writes.
    EXPECT_EQ(Write("/dev/full", {MakeBody(1, kTriangle, {{0, 1, 2}})}), 0);
    EXPECT_THAT(ErrorTexts(), ::testing::ElementsAre("保存文件失败：/dev/full（磁盘空间不足）"));
  }

  // An earlier file survives a disk that fills midway and a read-only folder.
  const std::string path = PathOf("kept.3ds");
  const Bytes before = {'o', 'l', 'd'};
  struct Fault { platform::WriteFaultStage stage; int error; const char* reason; };
  for (const Fault& f : {Fault{platform::WriteFaultStage::kWrite, ENOSPC, "磁盘空间不足"},
                         Fault{platform::WriteFaultStage::kOpen, EROFS, "磁盘或文件夹只读"}}) {
    WriteFile(path, before);
    ui.ClearRecords();
    {
      // The fault lasts for this inner block. It is gone before the kept file is read back and
      // before the next round puts the old bytes in place.
      platform::WriteFaultScope fault(f.stage, f.error, 40);
      EXPECT_EQ(Write(path, {MakeBody(1, kTriangle, {{0, 1, 2}})}), 0);
    }
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_THAT(ErrorTexts(), ::testing::ElementsAre("保存文件失败：" + path + "（" + f.reason + "）"));
  }
}

// ---- reading ---------------------------------------------------------------------------------------

TEST_F(ThreeDS, PlacesVerticesByTheScenesOriginAndScale) {
  // The model point (11, 23, 32) is stored as (11, 32, 23).
  const std::string path = PathOf("placed.3ds");
  // The first point lies 1, 3 and 2 from the origin used below, three different distances, so an
  // offset taken from the wrong axis gives a wrong number.
  ASSERT_EQ(Write(path, {MakeBody(1, {{11, 23, 32}, {10, 20, 30}, {10, 21, 30}}, {{0, 1, 2}})}), 1);
  RecordingScene scene;
  scene.m_dScaleFactor = 2;
  scene.m_dOrgX = 10, scene.m_dOrgY = 20, scene.m_dOrgZ = 30;
  ASSERT_EQ(FileSys::load3ds(path.c_str(), -1, &scene), 1);
  ASSERT_EQ(scene.meshes.size(), 1u);
  // The origin is subtracted first and the scale applied after: (11 - 10) * 2 = 2, (23 - 20) * 2 =
  // 6, (32 - 30) * 2 = 4. Scaling first would give 22 - 10 = 12 for x.
  EXPECT_EQ(scene.meshes[0]->vertices[0], (std::array<float, 3>{2, 6, 4}));
  EXPECT_EQ(scene.meshes[0]->vertices[2], (std::array<float, 3>{0, 2, 0}));
}

TEST_F(ThreeDS, SelectsMeshObjectsByNumberSkippingOtherObjects) {
  // An object chunk with a name but no mesh inside. It stands between the two meshes so that
  // counting objects and counting meshes give different numbers.
  const Bytes light = Chunk(threeds::kChunkObject, Text("lamp"), {Chunk(0x4600, Bytes(12, 0))});
  const Bytes file = File3ds({MeshObject("first", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 2}}), light,
                              MeshObject("second", {{5, 6, 7}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}},
                                         {{0, 1, 2}, {1, 2, 3}})});
  const std::string path = PathOf("select.3ds");
  WriteFile(path, file);

  struct Case {
    int index;
    std::vector<std::string> names;
  } cases[] = {{-1, {"first", "second"}}, {0, {"first"}}, {1, {"second"}}, {2, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    RecordingScene scene;
    ASSERT_EQ(FileSys::load3ds(path.c_str(), c.index, &scene), 1);
    std::vector<std::string> names;
    for (const auto& m : scene.meshes) names.push_back(m->name);
    EXPECT_EQ(names, c.names);
  }
  RecordingScene scene;
  ASSERT_EQ(FileSys::load3ds(path.c_str(), 1, &scene), 1);
  const RecordedMesh& m = *scene.meshes.at(0);
  EXPECT_EQ(m.vertexCount, 4);
  // The file's (5, 6, 7) becomes (5, 7, 6), and the file's face (0, 1, 2) becomes (0, 2, 1): the
  // last two entries change places in both.
  EXPECT_EQ(m.vertices[0], (std::array<float, 3>{5, 7, 6}));
  EXPECT_EQ(m.faces, (std::vector<std::array<int, 3>>{{0, 2, 1}, {1, 3, 2}}));
  EXPECT_TRUE(ui.Errors().empty());
}

TEST_F(ThreeDS, KeepsLongNamesToTheirFirst79BytesOnACharacterBoundary) {
  const std::string ascii(200, 'n');
  // The two single-byte letters make whole characters end at even offsets, so byte 79 falls in the
  // middle of one.
  std::string gbk = "xy";
  for (int i = 0; i < 60; ++i) gbk += "层";  // two bytes each in GBK
  const std::string path = PathOf("names.3ds");
  WriteFile(path, File3ds({MeshObject(ascii, {{0, 0, 0}}, {}), MeshObject(gbk, {{1, 1, 1}}, {})}));

  RecordingScene scene;
  ASSERT_EQ(FileSys::load3ds(path.c_str(), -1, &scene), 1);
  ASSERT_EQ(scene.meshes.size(), 2u);
  EXPECT_EQ(scene.meshes[0]->name, std::string(79, 'n'));
  // 2 + 38 * 2 = 78. A 79th byte would be the first half of the next character.
  EXPECT_EQ(scene.meshes[1]->name, gbk.substr(0, 78));  // "xy" and 38 whole characters
  // The vertex proves that the reader still stepped over the full stored name; had it gone on from
  // byte 79, the name's tail would have been taken for a chunk.
  EXPECT_EQ(scene.meshes[1]->vertices[0], (std::array<float, 3>{1, 1, 1}));
}

// A damaged file adds nothing to the scene, answers 0 and says what is wrong.
TEST_F(ThreeDS, RefusesDamagedFilesWithAClearReport) {
  const Bytes golden(std::begin(kGolden), std::end(kGolden));
  // Offsets in the golden file: 0x4110 at 28 (count at 34), 0x4160 at 72, 0x4120 at 126 (first face at 134).
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    std::string reason;
  } cases[] = {
      {"zero-length chunk", [](Bytes& b) { Put32At(b, 74, 0); }, "数据块长度错误"},
      {"chunk shorter than its header", [](Bytes& b) { Put32At(b, 74, 5); }, "数据块长度错误"},
      {"chunk beyond its parent", [](Bytes& b) { Put32At(b, 30, 200); }, "数据块长度错误"},
      {"vertex count beyond its chunk", [](Bytes& b) { Put16At(b, 34, 4); }, "顶点数或面数超出数据块"},
      {"face count beyond its chunk", [](Bytes& b) { Put16At(b, 132, 2); }, "顶点数或面数超出数据块"},
      {"face index past the vertices", [](Bytes& b) { Put16At(b, 136, 3); }, "面的顶点序号超出范围"},
      {"main chunk longer than the file", [](Bytes& b) { Put32At(b, 2, 1000); }, "文件不完整"},
      {"name without its end", [](Bytes& b) { std::fill(b.begin() + 18, b.end(), 'z'); },
       "对象名称没有结束符"},
  };
  const std::string path = PathOf("damaged.3ds");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = golden;
    c.damage(bytes);
    WriteFile(path, bytes);
    ui.ClearRecords();
    RecordingScene scene;
    EXPECT_EQ(FileSys::load3ds(path.c_str(), -1, &scene), 0);
    // Some of these faults come after a sound vertex list, so the reader may not add a mesh until
    // its checks on the file are done.
    EXPECT_TRUE(scene.meshes.empty());
    EXPECT_THAT(ErrorTexts(), ::testing::ElementsAre("3DS文件已损坏(" + c.reason + ")，未读入任何实体：" + path));
  }
}

TEST_F(ThreeDS, RefusesEveryTruncationOfAFile) {
  const std::string path = PathOf("cut.3ds");
  // Each length from 0 up to 141 is tried. From six bytes on the main header can be read and still
  // claims 142, more than the file has, so the report changes from "not a 3DS file" to
  // "incomplete".
  for (size_t length = 0; length < sizeof kGolden; ++length) {
    SCOPED_TRACE(length);
    WriteFile(path, Bytes(kGolden, kGolden + length));
    ui.ClearRecords();
    RecordingScene scene;
    EXPECT_EQ(FileSys::load3ds(path.c_str(), -1, &scene), 0);
    EXPECT_TRUE(scene.meshes.empty());
    // Fewer bytes than a chunk header hold no main chunk: not a 3DS file, said as such.
    if (length == 0)
      EXPECT_THAT(ErrorTexts(), ::testing::ElementsAre("不是3DS文件(文件为空)，未读入任何实体：" + path));
    else if (length < threeds::kChunkHeaderSize)
      EXPECT_THAT(ErrorTexts(), ::testing::ElementsAre(::testing::HasSubstr("不是3DS文件")));
    else
      EXPECT_THAT(ErrorTexts(), ::testing::ElementsAre(::testing::HasSubstr("文件不完整")));
  }
}

// A missing file is passed over quietly (the callers look for it first); a file that is there but holds
// no 3DS data, an empty one included, reads nothing and says so.
TEST_F(ThreeDS, ReadsNothingFromMissingOrForeignFilesAndTellsTheForeignOnes) {
  // One scene and one error list serve all the calls below; the final checks therefore cover the
  // sum of them, with the reports in call order.
  RecordingScene scene;
  EXPECT_EQ(FileSys::load3ds(PathOf("missing.3ds").c_str(), -1, &scene), 0);
  EXPECT_TRUE(ui.Errors().empty());
  WriteFile(PathOf("other.3ds"), Chunk(0x1234, Bytes(10, 0)));
  EXPECT_EQ(FileSys::load3ds(PathOf("other.3ds").c_str(), -1, &scene), 0);
  // The main chunk is right but has no editor chunk in it, so this file gets the same text as one
  // with a foreign first chunk.
  WriteFile(PathOf("noeditor.3ds"), Chunk(threeds::kChunkMain, {}, {Chunk(0x0002, Bytes(4, 0))}));
  EXPECT_EQ(FileSys::load3ds(PathOf("noeditor.3ds").c_str(), -1, &scene), 0);
  WriteFile(PathOf("empty.3ds"), Bytes());
  EXPECT_EQ(FileSys::load3ds(PathOf("empty.3ds").c_str(), -1, &scene), 0);
  EXPECT_TRUE(scene.meshes.empty());
  const std::string foreign = "不是3DS文件(没有3DS文件的数据块)，未读入任何实体：";
  EXPECT_THAT(ErrorTexts(), ::testing::ElementsAre(foreign + PathOf("other.3ds"), foreign + PathOf("noeditor.3ds"),
                                                   "不是3DS文件(文件为空)，未读入任何实体：" + PathOf("empty.3ds")));
  ui.ClearRecords();
  FileSys::laodobj(PathOf("other.3ds").c_str(), &scene);
  EXPECT_TRUE(scene.meshes.empty());
}

// ---- peers -----------------------------------------------------------------------------------------

bool HasTool(const char* name) {
  // The shell looks the name up on the path, and its exit status of 0 means that the tool was
  // found.
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Gathers standard output and error output together, so a tool's complaints appear in the failure
// message. The exit status is not passed on; callers judge by the text or by the file that the
// tool should have made. If the pipe cannot be opened the text is empty.
std::string RunTool(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

struct DumpedMesh {
  int vertices = -1;
  int faces = -1;
  std::vector<std::array<float, 3>> points;
  std::vector<std::array<int, 3>> faceList;
};

// Parses the mesh section of "3dsdump -t": "  <name> vertices=N faces=M", then "point list:" with three
// numbers a line and "facelist:" with three indices first on each line.
std::map<std::string, DumpedMesh> ParseDump(const std::string& text) {
  std::map<std::string, DumpedMesh> meshes;
  // Points at a map entry. Entries of std::map do not move when others are added, so the pointer
  // stays good until the next mesh line replaces it.
  DumpedMesh* current = nullptr;
  enum { kNone, kPoints, kFaces } section = kNone;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    const size_t at = line.find(" vertices=");
    if (at != std::string::npos) {
      // For "  123 vertices=3 faces=1" the match is at 5; the text before it is "  123", and
      // without its leading blanks the key is "123".
      std::string name = line.substr(0, at);
      name.erase(0, name.find_first_not_of(' '));
      current = &meshes[name];
      std::sscanf(line.c_str() + at, " vertices=%d faces=%d", &current->vertices, &current->faces);
      section = kNone;
    } else if (line.find("point list:") != std::string::npos) {
      section = kPoints;
    } else if (line.find("facelist:") != std::string::npos) {
      section = kFaces;
    } else if (current && section == kPoints) {
      std::array<float, 3> p;
      // The first line that does not start with three numbers ends the list. Anything after the
      // third number on a line is left unread.
      if (in >> p[0] >> p[1] >> p[2]) current->points.push_back(p);
      else section = kNone;
    } else if (current && section == kFaces) {
      std::array<int, 3> f;
      if (in >> f[0] >> f[1] >> f[2]) current->faceList.push_back(f);
      else section = kNone;
    }
  }
  return meshes;
}

TEST_F(ThreeDS, Lib3dsReadsOurFilesWithTheSameNamesCountsAndCoordinates) {
  if (!HasTool("3dsdump")) GTEST_SKIP() << "3dsdump (lib3ds-dev) is not installed";
  // Fractions that floats hold exactly, negative values and two faces, so that a second object
  // with other counts follows the triangle.
  const std::vector<Vec3> quad = {{0, 0, 0}, {2.5, 0, 0}, {2.5, 4, -1}, {0, 4, -1.75}};
  const std::string path = PathOf("ours.3ds");
  ASSERT_EQ(Write(path, {MakeBody(123, kTriangle, {{0, 1, 2}}), MakeBody(4567, quad, {{0, 1, 2}, {0, 2, 3}})}),
            1);

  const std::string dump = RunTool("3dsdump -t " + path);
  const auto meshes = ParseDump(dump);
  ASSERT_EQ(meshes.size(), 2u) << dump;
  const DumpedMesh& a = meshes.at("123");
  EXPECT_EQ(a.vertices, 3);
  EXPECT_EQ(a.faces, 1);
  // The file holds (x, z, y) and the face (a, c, b).
  EXPECT_EQ(a.points, (std::vector<std::array<float, 3>>{{1, 3, 2}, {4, 6, 5}, {7, 9, 8}}));
  EXPECT_EQ(a.faceList, (std::vector<std::array<int, 3>>{{0, 2, 1}}));
  const DumpedMesh& b = meshes.at("4567");
  EXPECT_EQ(b.vertices, 4);
  EXPECT_EQ(b.faces, 2);
  // Model (2.5, 4, -1) lies in the file as (2.5, -1, 4). This is the stored form, seen without our
  // reader's swap.
  EXPECT_EQ(b.points, (std::vector<std::array<float, 3>>{{0, 0, 0}, {2.5f, 0, 0}, {2.5f, -1, 4}, {0, -1.75f, 4}}));
  EXPECT_EQ(b.faceList, (std::vector<std::array<int, 3>>{{0, 2, 1}, {0, 3, 2}}));
}

TEST_F(ThreeDS, ReadsAFileAssimpWrote) {
  if (!HasTool("assimp")) GTEST_SKIP() << "assimp (assimp-utils) is not installed";
  const std::string obj = PathOf("in.obj");
  {
    std::ofstream out(obj);
    // OBJ numbers vertices from 1 through the whole file, so the quad's faces use 4 to 7. After
    // import they must be 0 to 3 within their own mesh.
    out << "o Tri\nv 1 2 3\nv 4 5 6\nv 7 8 10\nf 1 2 3\n"
        << "o Quad\nv 0 0 0\nv 1 0 0\nv 1 1 0.5\nv 0 1 0.5\nf 4 5 6\nf 4 6 7\n";
  }
  const std::string out3ds = PathOf("assimp.3ds");
  const std::string log = RunTool("assimp export " + obj + " " + out3ds);
  ASSERT_TRUE(fs::exists(out3ds)) << log;

  RecordingScene scene;
  ASSERT_EQ(FileSys::load3ds(out3ds.c_str(), -1, &scene), 1);
  ASSERT_EQ(scene.meshes.size(), 2u);
  const RecordedMesh& tri = *scene.meshes[0];
  // Looked for as a part of the name, so that a tool which adds something to the object's name
  // does not fail the test.
  EXPECT_THAT(tri.name, ::testing::HasSubstr("Tri"));
  EXPECT_EQ(tri.vertexCount, 3);
  EXPECT_EQ(tri.faceCount, 1);
  // assimp stores the OBJ's coordinates as they are; our reader swaps the file's y and z back.
  EXPECT_EQ(tri.vertices, (std::vector<std::array<float, 3>>{{1, 3, 2}, {4, 6, 5}, {7, 10, 8}}));
  EXPECT_EQ(tri.faces, (std::vector<std::array<int, 3>>{{0, 2, 1}}));
  const RecordedMesh& quad = *scene.meshes[1];
  EXPECT_THAT(quad.name, ::testing::HasSubstr("Quad"));
  EXPECT_EQ(quad.vertexCount, 4);
  EXPECT_EQ(quad.faceCount, 2);
  EXPECT_EQ(quad.vertices, (std::vector<std::array<float, 3>>{{0, 0, 0}, {1, 0, 0}, {1, 0.5f, 1}, {0, 0.5f, 1}}));
  // OBJ face 4 6 7 is (0, 2, 3) within the quad, and the reader's reordering makes it (0, 3, 2).
  EXPECT_EQ(quad.faces, (std::vector<std::array<int, 3>>{{0, 2, 1}, {0, 3, 2}}));
  EXPECT_TRUE(ui.Errors().empty());
}

}  // namespace
