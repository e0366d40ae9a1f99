// 3DS files read by the scene's 3DS reader, as the structure and stratum solids are imported; the meshes
// land in a scene that keeps every vertex and face the reader hands over.
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "scenecore/components/3ds_scene.h"
#include "scenecore/components/file_sys.h"

namespace {

class Mesh : public IMesh {
 public:
  Mesh(int vertices, int faces) : m_vertices(3 * static_cast<size_t>(vertices)), m_faces(3 * static_cast<size_t>(faces)) {}
  int getVertCnt() override { return static_cast<int>(m_vertices.size() / 3); }
  int getFaceCnt() override { return static_cast<int>(m_faces.size() / 3); }
  void setVertex(int i, float x, float y, float z) override {
    float* v = &m_vertices.at(3 * static_cast<size_t>(i));
    v[0] = x, v[1] = y, v[2] = z;
  }
  void setFace(int i, int a, int b, int c) override {
    int* f = &m_faces.at(3 * static_cast<size_t>(i));
    f[0] = a, f[1] = b, f[2] = c;
  }

 private:
  std::vector<float> m_vertices;
  std::vector<int> m_faces;
};

class Scene : public IScene {
 public:
  IMesh* addMesh(const char*, int vertexCount, int faceCount) override {
    if (vertexCount < 0 || faceCount < 0) return nullptr;
    m_meshes.push_back(std::make_unique<Mesh>(vertexCount, faceCount));
    return m_meshes.back().get();
  }
  void remMesh(const char*) override {}

 private:
  std::vector<std::unique_ptr<Mesh>> m_meshes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietUi();
  Scene scene;
  scene.m_dOrgX = 3512000.0;
  scene.m_dOrgZ = 401000.0;
  FileSys::load3ds(fuzz::InputFile(data, size, ".3ds").c_str(), -1, &scene);
  return 0;
}
