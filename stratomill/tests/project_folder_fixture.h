#pragma once
// Files of a project-edition project folder for the project suites: axis-aligned boxes as 3DS files of our
// model export, and the command of the Python writer (PROJECT_FOLDER_SCRIPT) of "project.ini" and of DXF
// files of faces or boxes.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/cstring.h"
#include "scenecore/components/export_3ds.h"

#ifndef PROJECT_FOLDER_SCRIPT
#error "PROJECT_FOLDER_SCRIPT names the Python writer of project files"
#endif

namespace foldertest {

/// An axis-aligned box as 8 corners and 12 outward triangles.
struct Box {
  double lo[3], hi[3];
  std::vector<std::array<double, 3>> Corners() const {
    std::vector<std::array<double, 3>> c;
    for (int k = 0; k < 8; ++k)
      c.push_back({(k & 1) ? hi[0] : lo[0], (k & 2) ? hi[1] : lo[1], (k & 4) ? hi[2] : lo[2]});
    return c;
  }
  static std::vector<std::array<int, 3>> Faces() {
    return {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
            {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
  }
};

/// A body of our 3DS writer (doubles, little-endian).
inline std::vector<unsigned char> Body(int id, const Box& box) {
  const auto corners = box.Corners();
  const auto faces = Box::Faces();
  std::vector<unsigned char> b(CExport3DS::kBodyHeaderSize);
  auto put32 = [&](size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); };
  put32(5, id);
  put32(9, static_cast<int32_t>(faces.size()));
  put32(13, static_cast<int32_t>(corners.size()));
  for (const auto& c : corners) {
    const size_t at = b.size();
    b.resize(at + CExport3DS::kBodyVertexSize, 0);
    std::memcpy(&b[at + 8], c.data(), 24);
  }
  for (const auto& f : faces) {
    const size_t at = b.size();
    b.resize(at + CExport3DS::kBodyFaceSize, 0);
    for (int k = 0; k < 3; ++k) {
      const int32_t v = f[static_cast<size_t>(k)];
      std::memcpy(&b[at + 8 + 4 * static_cast<size_t>(k)], &v, 4);
    }
  }
  return b;
}

/// The 3DS file (GBK path) of our writer with one body per box (none: a file without mesh), the boxes in
/// the file's axes. The file's third axis is up, as 3DS programs and assimp write it; our writer stores a
/// point (x, y, z) as the file's (x, z, y), so it is handed the boxes with y and z exchanged.
/// \return true when the writer wrote the file
inline bool WriteBoxes3DS(const CString& gbkPath, const std::vector<Box>& boxes) {
  std::vector<std::vector<unsigned char>> bodies;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    bodies.push_back(Body(static_cast<int>(i + 1), Box{{b.lo[0], b.lo[2], b.lo[1]}, {b.hi[0], b.hi[2], b.hi[1]}}));
  }
  CExport3DS writer;
  return writer.write3DS(gbkPath, bodies.data(), static_cast<int>(bodies.size())) == 1;
}

inline std::string Quoted(const std::string& s) { return "'" + s + "'"; }

/// The shell command writing a file of `kind` ("ini", "dxf" or "box") at a GBK path by the Python writer,
/// the path and every argument passed as GBK bytes.
inline std::string FolderScriptCommand(const char* kind, const CString& gbkPath, const std::vector<std::string>& args) {
  std::string command = "/usr/bin/python3 " + Quoted(PROJECT_FOLDER_SCRIPT) + " " + kind + " " + Quoted(gbkPath.Str());
  for (const std::string& a : args) command += " " + Quoted(a);
  return command;
}

/// The shell command writing the DXF file (GBK path) of a box by the Python writer: its six faces as
/// quadrilateral 3DFACEs, or as two triangles each.
inline std::string BoxDxfCommand(const CString& gbkPath, const Box& box, bool triangles) {
  std::vector<std::string> args;
  for (const double* corner : {box.lo, box.hi})
    for (int a = 0; a < 3; ++a) args.push_back(std::to_string(corner[a]));
  if (triangles) args.push_back("tri");
  return FolderScriptCommand("box", gbkPath, args);
}

}  // namespace foldertest
