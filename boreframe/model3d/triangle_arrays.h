#pragma once
// One batch of independent triangles kept in client vertex arrays (OpenGL 1.1), so that a large solid is
// sent to GL with a few calls instead of several per corner. Internal to the library; drawing needs a GL
// context, filling does not.
//
// The arrays reproduce a glBegin(GL_TRIANGLES) ... glEnd() batch exactly: every value is the float GL
// would have made of the double sent in immediate mode, and an attribute the batch never sends (no
// normals, no colours) is left to the current GL value, as immediate mode leaves it. Texture coordinates
// may start part-way: the corners before the first one sent take the current texture coordinates, so
// they are drawn first without a texture-coordinate array.

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace model3d {

class TriangleArrays {
 public:
  /// Empties the batch; `normals`, `colours`, `texcoords` say which per-corner attributes it carries.
  void Reset(bool normals, bool colours, bool texcoords);
  /// Makes room for `corners` corners of the attributes the batch carries, so that filling a large batch
  /// neither copies nor touches its memory twice.
  void Reserve(size_t corners);
  /// Appends one corner at the display position `v`; `n` (3), `rgba` (4) are taken only when the batch
  /// carries them. Call SetTexCoord before it when the corner has texture coordinates.
  void AddCorner(const double v[3], const double n[3], const float rgba[4]);
  /// The texture coordinates of the next corner (the batch must carry them); corners added before the
  /// first call keep the current GL texture coordinates; later ones without a call repeat the last pair.
  /// \pre the first call comes at a triangle's first corner.
  void SetTexCoord(double s, double t);
  /// Number of corners (three per triangle).
  GLsizei Count() const { return static_cast<GLsizei>(m_position.size() / 3); }
  /// Draws the batch as GL_TRIANGLES with the client-array state saved and restored around it.
  void Draw() const;
  /// Frees the memory.
  void Release();

 private:
  std::vector<GLfloat> m_position;  ///< 3 per corner
  std::vector<GLfloat> m_normal;    ///< 3 per corner when the batch carries normals
  std::vector<GLfloat> m_colour;    ///< 4 per corner when the batch carries colours
  std::vector<GLfloat> m_texcoord;  ///< 2 per corner when the batch carries texture coordinates
  bool m_bNormals = false, m_bColours = false, m_bTexCoords = false;
  GLfloat m_st[2] = {0.0f, 0.0f};  ///< the texture coordinates the next corner takes
  /// Corners drawn with the current texture coordinates (before the first SetTexCoord).
  GLsizei m_nTexFrom = -1;
};

/// The two triangle batches of a stratum solid's render pass (the solid, then the overlay texture draped
/// over it) and what they were made from. Drawing compares the key with the solid as it is now. While the
/// geometry stamp (scenecore/components/geometry_stamp.h) has not moved since the batches were last found
/// current, the members and corners are taken as they were; once it has moved, the recorded state of the
/// members and their corners is compared with the solid value for value, and the batches are made again
/// when anything differs, so they never show an older state of the solid.
struct SolidBatches {
  /// Everything the batches depend on besides the triangles: the look switches, the value range, the
  /// display offset and scale, the solid's extent and the overlay box. Compared bit for bit.
  struct Key {
    double values[2 + 3 + 3 + 6 + 6] = {};
    unsigned switches = 0;  ///< value colouring, auto normals, textured, overlay
    bool operator==(const Key& other) const;
  };
  /// One entry of the member list as the batches were made from it: the member, its corners and normal.
  struct Member {
    const void* triangle;
    const void* corner[3];
    double normal[3];
  };
  /// One corner of a complete member as the batches were made from it: its position and value.
  struct Corner {
    const void* point;
    double position[3];
    double value;
  };
  bool valid = false;
  Key key;
  std::uint64_t stamp = 0;     ///< the geometry stamp when the members and corners last matched the record
  std::uint64_t made = 0;      ///< how many times the batches were made
  std::uint64_t compared = 0;  ///< how many times the members and corners were compared with the record
  std::vector<Member> members;  ///< in list order, one per entry of the member list
  std::vector<Corner> corners;  ///< every corner of a complete member, shared ones mostly once
  TriangleArrays solid;
  TriangleArrays overlay;
};

}  // namespace model3d
