// The buffer-object calls (GL 1.5) are declared by the GL headers only when asked for before they are first
// included.
#define GL_GLEXT_PROTOTYPES 1
#include "boreframe/model3d/column_runs.h"

#include <GL/glext.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/model3d/batch_record.h"
#include "boreframe/model3d/gl_state_guard.h"
#include "boreframe/model3d/zuankong3d.h"
#include "platform/core/large_pages.h"
#include "platform/core/single_round.h"
#include "platform/ui/gl_context.h"

namespace model3d {
namespace {

/// What GL stores for a double it is sent: the nearest float.
GLfloat ToFloat(double v) { return static_cast<GLfloat>(platform::RoundToSingle(v)); }

constexpr GLuint kNoVertex = UINT_MAX;

ColumnRun::Pictures& NamePictures() {
  static ColumnRun::Pictures pictures;
  return pictures;
}

/// Buffer objects of a live share group let go while no context was current, deleted at the next drawing.
struct PendingBuffers {
  unsigned long group;
  GLuint names[2];
  GLuint texture;
};
std::vector<PendingBuffers>& Pending() {
  static std::vector<PendingBuffers> pending;
  return pending;
}

/// Deletes the buffers let go earlier that are still in the current context's share group.
void DeletePending() {
  std::vector<PendingBuffers>& pending = Pending();
  if (pending.empty()) return;
  const unsigned long group = GLShareGroup();
  for (const PendingBuffers& p : pending)
    if (p.group == group) glDeleteBuffers(2, p.names), glDeleteTextures(1, &p.texture);
  pending.clear();
}

std::uint64_t g_arraysMade = 0;

/// Width of the picture holding every name of a run (a power of two, so that a pixel's place in it is a
/// float without rounding).
constexpr GLint kAtlasWidth = 4096;

/// Whether every filled layer's colour of the components is a whole number of 255ths, so that a byte
/// gives GL the same colour.
bool ByteColours(const std::vector<const CGjZuanKong3D*>& components) {
  for (const CGjZuanKong3D* gj : components)
    for (const CGjZuanKong3D::ColumnLayout& layout : gj->Layouts()) {
      if (!layout.filled) continue;
      for (const float c : layout.color)
        if (!(c >= 0.0f && c <= 1.0f) || static_cast<float>(std::lround(c * 255.0f)) / 255.0f != c) return false;
    }
  return true;
}

}  // namespace

/// What a run draws: its columns (in memory until they are put into buffer objects) and names, and what
/// they were made from, which a run made alike is compared with.
struct ColumnRun::Arrays {
  /// What the columns were made from: the display offset and scale, then for every borehole its
  /// position, collar and layers (filled, top, bottom, radius, colour); the boreholes; their names.
  std::vector<double> numbers;
  std::vector<const CKvGeoZuanKong*> boreholes;
  std::string names;

  bool byteColours = false;
  GLsizei stride = 0;  ///< bytes a corner: position, normal, colour
  /// Interleaved, until put into a buffer object. A large site's columns take hundreds of megabytes: the
  /// arrays lie on large pages, so that filling them faults once a large page instead of once a small one.
  std::vector<unsigned char, platform::LargePageAllocator<unsigned char>> corners;
  std::vector<GLuint, platform::LargePageAllocator<GLuint>> index;  ///< three per triangle, likewise
  size_t cornerCount = 0, indexCount = 0;
  std::vector<Label> labels;
  /// The names' pictures side by side in one picture of a byte a pixel (255 where a bit is set), kAtlasWidth
  /// wide and atlasHeight (a power of two) high, until put into a texture; a name's place in it.
  std::vector<GLubyte> atlas;
  GLsizei atlasHeight = 0;
  struct Place {
    GLint x, y, w, h;
  };
  std::vector<Place> places;
  GLuint texture = 0;          ///< the names' texture, once made (0: names drawn one by one)
  std::vector<GLfloat> quads;  ///< the names' corners of the present drawing (window x, y, z, then s, t)
  GLuint buffers[2] = {0, 0};  ///< the corners' and the indices' buffer objects, once made
  unsigned long group = 0;     ///< their share group (0: not made)
  bool tried = false;          ///< whether they were asked for (a failure is not tried again)
  bool namesTried = false;     ///< likewise for the names' texture

  Arrays() = default;
  Arrays(const Arrays&) = delete;
  Arrays& operator=(const Arrays&) = delete;
  ~Arrays() {
    if (group == 0 || group != GLShareGroup()) return;  // none made, or gone with their share group
    if (wglGetCurrentContext() != nullptr) {
      glDeleteBuffers(2, buffers);
      glDeleteTextures(1, &texture);
    } else {
      try {
        Pending().push_back({group, {buffers[0], buffers[1]}, texture});
      } catch (...) {  // not deleted: they go with the share group
      }
    }
  }
  bool SameMaking(const Arrays& other) const {
    return numbers == other.numbers && boreholes == other.boreholes && names == other.names;
  }
  bool Drawable() const {
    return group == 0 ? indexCount == index.size() && (texture == 0 || !namesTried) : group == GLShareGroup();
  }
  /// Puts the corners and indices into buffer objects of the current context's share group and lets the
  /// copies in memory go; on a failure keeps them, to be drawn from memory.
  void Upload() {
    if (tried || index.empty()) return;
    tried = true;
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint made[2] = {0, 0};
    glGenBuffers(2, made);
    if (made[0] == 0 || made[1] == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, made[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size()), corners.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, made[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(index.size() * sizeof(GLuint)), index.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (glGetError() != GL_NO_ERROR) {
      glDeleteBuffers(2, made);
      return;
    }
    buffers[0] = made[0], buffers[1] = made[1];
    group = GLShareGroup();
    decltype(corners)().swap(corners);
    decltype(index)().swap(index);
  }
  /// Puts the names' picture into a texture of the share group (left out when GL cannot hold it: the names
  /// are then drawn one by one).
  void UploadNames() {
    if (namesTried) return;
    namesTried = true;
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    if (atlas.empty() || atlasHeight > most || kAtlasWidth > most) return;
    glGenTextures(1, &texture);
    if (texture == 0) return;
    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, kAtlasWidth, atlasHeight, 0, GL_ALPHA, GL_UNSIGNED_BYTE, atlas.data());
    glPopClientAttrib();
    glPopAttrib();
    if (glGetError() != GL_NO_ERROR) {
      glDeleteTextures(1, &texture);
      texture = 0;
      return;
    }
    if (group == 0) group = GLShareGroup();
    std::vector<GLubyte>().swap(atlas);
  }
  /// Places the names' pictures side by side in rows of the picture `atlas`.
  void MakeAtlas() {
    GLint x = 0, y = 0, rowHeight = 0;
    places.reserve(labels.size());
    for (const Label& label : labels) {
      const SGLTextPicture& p = label.entry->second;
      if (p.rowBits > kAtlasWidth) {  // too wide for a row: the names are drawn one by one
        places.clear();
        return;
      }
      if (x + p.rowBits > kAtlasWidth) x = 0, y += rowHeight, rowHeight = 0;
      places.push_back({x, y, p.rowBits, p.height});
      x += p.rowBits;
      rowHeight = std::max(rowHeight, p.height);
    }
    GLsizei height = 1;
    while (height < y + rowHeight) height *= 2;
    atlasHeight = height;
    atlas.assign(static_cast<size_t>(kAtlasWidth) * static_cast<size_t>(height), 0);
    for (size_t i = 0; i < labels.size(); ++i) {
      const SGLTextPicture& p = labels[i].entry->second;
      const Place& at = places[i];
      const size_t rowBytes = static_cast<size_t>(p.rowBits) / 8;
      for (int r = 0; r < p.height; ++r)
        for (int c = 0; c < p.rowBits; ++c)
          if ((p.bits[static_cast<size_t>(r) * rowBytes + static_cast<size_t>(c) / 8] & (0x80 >> (c % 8))) != 0)
            atlas[static_cast<size_t>(at.y + r) * kAtlasWidth + static_cast<size_t>(at.x + c)] = 255;
    }
  }
  /// Draws the names from their texture, each where glBitmap would put its picture at its raster position.
  void DrawNames();
  /// Lays out the columns and name of one borehole component.
  void Add(const CGjZuanKong3D& gj, const double display[6], std::vector<float>& xs, std::vector<float>& ys,
           std::vector<GLuint>& last);
};

namespace {

/// The live arrays of the process, to be taken by a run made alike.
std::vector<std::weak_ptr<ColumnRun::Arrays>>& LiveArrays() {
  static std::vector<std::weak_ptr<ColumnRun::Arrays>> live;
  return live;
}

}  // namespace

bool ColumnRun::Record::Matches(const CGjZuanKong3D& gj) const {
  const CKvGeoZuanKong* zk = gj.m_pZuanKong;
  return component == &gj && zk == borehole && zk != nullptr && batchrecord::Same(zk->m_dX, x) &&
         batchrecord::Same(zk->m_dY, y) && batchrecord::Same(zk->m_dLevel, level) && gj.LayoutCount() == layout &&
         name == static_cast<const char*>(zk->m_strName);
}

void ColumnRun::Arrays::Add(const CGjZuanKong3D& gj, const double display[6], std::vector<float>& m_xs,
                            std::vector<float>& m_ys, std::vector<GLuint>& m_last) {
  const CKvGeoZuanKong* zk = gj.m_pZuanKong;
  const double* o = display;
  const double* s = display + 3;
  // The one-by-one drawing translates to the borehole at display scale and scales by the display scale,
  // GL taking both as floats; the corners are placed so here. A normal goes through the inverse of the
  // scale as GL's normal matrix takes it through.
  const double x = zk->m_dX * s[0] + o[0], y = zk->m_dY * s[1] + o[1];
  const double t[3] = {ToFloat(x), ToFloat(y), ToFloat(o[2])};
  const double sf[3] = {ToFloat(s[0]), ToFloat(s[1]), ToFloat(s[2])};

  GLfloat normal[3] = {0.0f, 0.0f, 1.0f};  // the normal GL holds: a triangle of no area keeps it
  // The normal Draw_Faces sends for the triangle of local corners a, b, c, as GL takes it through the
  // scale; false (the normal kept) for a triangle of no area.
  const auto faceNormal = [&](const float* a, const float* b, const float* c) {
    double unit[3];
    if (!CPole3D::FaceNormal(a, b, c, unit)) return false;
    for (int k = 0; k < 3; ++k) normal[k] = ToFloat(static_cast<double>(ToFloat(unit[k])) / sf[k]);
    return true;
  };
  // A corner at the local point v with the present normal. \return its vertex
  const auto vertex = [&](const float* v, const float* rgb) {
    const GLuint at = static_cast<GLuint>(cornerCount++);
    GLfloat p[6];
    for (int k = 0; k < 3; ++k) p[k] = ToFloat(t[k] + sf[k] * static_cast<double>(v[k])), p[3 + k] = normal[k];
    const size_t size = corners.size();
    corners.resize(size + static_cast<size_t>(stride));
    unsigned char* out = corners.data() + size;
    std::memcpy(out, p, sizeof p);
    if (byteColours) {
      for (int k = 0; k < 3; ++k) out[sizeof p + k] = static_cast<unsigned char>(std::lround(rgb[k] * 255.0f));
      out[sizeof p + 3] = 255;
    } else {
      std::memcpy(out + sizeof p, rgb, 3 * sizeof(GLfloat));
    }
    return at;
  };
  for (const CGjZuanKong3D::ColumnLayout& layout : gj.Layouts()) {
    if (!layout.filled) continue;
    CColumn3DZK::RingPoints(0.0f, 0.0f, layout.radius, CGjZuanKong3D::kColumnStep, m_xs, m_ys);
    const int n = static_cast<int>(m_xs.size());
    // The column's colour; its opacity, 1, is what GL takes for a colour of three values.
    const GLfloat* rgb = layout.color;
    const auto ring = [&](int k, float z, float v[3]) {
      v[0] = m_xs[static_cast<size_t>(k)], v[1] = m_ys[static_cast<size_t>(k)], v[2] = z;
    };
    // The side faces in Draw_Faces' order: face 2k is (top k, bottom k', bottom k), face 2k + 1 (top k,
    // top k', bottom k'). Both are the same vertical quad and their normals are worked out of the same
    // products (equal but for the sign of a zero, which lights alike), so they share the quad's corners.
    // Neighbouring quads differ in their normal: each has corners of its own.
    for (int k = 0; k < n; ++k) {
      const int k1 = (k + 1) % n;
      float a[3], b[3], c[3], d[3];
      ring(k, layout.top, a), ring(k1, layout.bottom, b), ring(k, layout.bottom, c), ring(k1, layout.top, d);
      faceNormal(a, b, c);
      const GLuint va = vertex(a, rgb), vb = vertex(b, rgb), vc = vertex(c, rgb), vd = vertex(d, rgb);
      for (const GLuint i : {va, vb, vc, va, vd, vb}) index.push_back(i);
    }
    // The caps: top triangle k is (centre, top k', top k), bottom triangle k (centre, bottom k, bottom k').
    // Every triangle of a cap has the normal (0, 0, +-1) of the cap's turn, so they share the centre and
    // ring corners; a triangle of no area covers no pixel and takes the cap's corners too. A triangle
    // turning the other way (a ring of a few float steps) gets corners of its own.
    for (const bool top : {true, false}) {
      const float z = top ? layout.top : layout.bottom;
      const float centre[3] = {0.0f, 0.0f, z};
      std::vector<GLuint>& corner = m_last;
      corner.assign(static_cast<size_t>(n) + 1, kNoVertex);  // ring corners, then the centre
      GLfloat capNormal[3] = {0.0f, 0.0f, 0.0f};
      bool haveCap = false, capTurn = false;  // the cap's normal found, and which way its triangles turn
      for (int k = 0; k < n; ++k) {
        const int k1 = (k + 1) % n, pi = top ? k1 : k, qi = top ? k : k1;
        float p[3], q[3];
        ring(pi, z, p), ring(qi, z, q);
        const double turn = static_cast<double>(p[0]) * q[1] - static_cast<double>(p[1]) * q[0];
        bool own;
        if (turn == 0.0) {
          own = !haveCap;  // no area: before the cap's normal is known it keeps the normal GL holds
        } else if (!haveCap) {
          faceNormal(centre, p, q);
          std::memcpy(capNormal, normal, sizeof capNormal);
          haveCap = true, capTurn = turn > 0.0;
          own = false;
        } else {
          own = (turn > 0.0) != capTurn;
          if (own) faceNormal(centre, p, q);
        }
        if (own) {
          for (const float* v : {centre, static_cast<const float*>(p), static_cast<const float*>(q)})
            index.push_back(vertex(v, rgb));
          continue;
        }
        std::memcpy(normal, capNormal, sizeof normal);
        const auto shared = [&](size_t i, const float* v) {
          if (corner[i] == kNoVertex) corner[i] = vertex(v, rgb);
          return corner[i];
        };
        index.push_back(shared(static_cast<size_t>(n), centre));
        index.push_back(shared(static_cast<size_t>(pi), p));
        index.push_back(shared(static_cast<size_t>(qi), q));
      }
    }
  }

  const char* name = zk->m_strName;
  if (name == nullptr || *name == '\0') return;
  auto entry = NamePictures().try_emplace(name);
  if (entry.second) entry.first->second = MakeGLTextPicture(name, nullptr);
  if (entry.first->second.width == 0) return;
  labels.push_back({{ToFloat(x), ToFloat(y), ToFloat(zk->m_dLevel * s[2] + o[2])}, &*entry.first});
}

void ColumnRun::Arrays::DrawNames() {
  // Where glRasterPos puts each name: through the model-view and projection matrices (as GL does, in
  // floats), dropped when outside the view volume, then to the window; the picture's lower left corner at
  // the floor of that (glBitmap).
  GLfloat mv[16], pr[16], range[2];
  GLint vp[4];
  glGetFloatv(GL_MODELVIEW_MATRIX, mv);
  glGetFloatv(GL_PROJECTION_MATRIX, pr);
  glGetFloatv(GL_DEPTH_RANGE, range);
  glGetIntegerv(GL_VIEWPORT, vp);
  quads.clear();
  if (vp[2] <= 0 || vp[3] <= 0 || range[0] == range[1]) return;
  const GLfloat aw = static_cast<GLfloat>(kAtlasWidth), ah = static_cast<GLfloat>(atlasHeight);
  for (size_t i = 0; i < labels.size(); ++i) {
    const GLfloat* p = labels[i].at;
    GLfloat e[4], c[4];
    for (int r = 0; r < 4; ++r) e[r] = mv[r] * p[0] + mv[4 + r] * p[1] + mv[8 + r] * p[2] + mv[12 + r];
    for (int r = 0; r < 4; ++r) c[r] = pr[r] * e[0] + pr[4 + r] * e[1] + pr[8 + r] * e[2] + pr[12 + r] * e[3];
    const GLfloat w = c[3];
    if (!(c[0] >= -w && c[0] <= w && c[1] >= -w && c[1] <= w && c[2] >= -w && c[2] <= w)) continue;
    const GLfloat xw = (c[0] / w + 1.0f) * 0.5f * static_cast<GLfloat>(vp[2]) + static_cast<GLfloat>(vp[0]);
    const GLfloat yw = (c[1] / w + 1.0f) * 0.5f * static_cast<GLfloat>(vp[3]) + static_cast<GLfloat>(vp[1]);
    const GLfloat zw = (c[2] / w + 1.0f) * 0.5f * (range[1] - range[0]) + range[0];
    const Place& at = places[i];
    const GLfloat x0 = std::floor(xw), y0 = std::floor(yw);
    const GLfloat x1 = x0 + static_cast<GLfloat>(at.w), y1 = y0 + static_cast<GLfloat>(at.h);
    const GLfloat s0 = static_cast<GLfloat>(at.x) / aw, s1 = static_cast<GLfloat>(at.x + at.w) / aw;
    const GLfloat t0 = static_cast<GLfloat>(at.y) / ah, t1 = static_cast<GLfloat>(at.y + at.h) / ah;
    const GLfloat corners[20] = {x0, y0, zw, s0, t0, x1, y0, zw, s1, t0, x1, y1, zw, s1, t1, x0, y1, zw, s0, t1};
    quads.insert(quads.end(), corners, corners + 20);
  }
  if (quads.empty()) return;
  // The corners in window coordinates (depth in the depth range), as the bitmaps' fragments are: black
  // where a picture's bit is set, depth-tested and blended as the bitmaps would be; nothing culled,
  // stippled, offset or textured otherwise.
  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(vp[0], vp[0] + vp[2], vp[1], vp[1] + vp[3], -range[0], -range[1]);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_CULL_FACE);
  glDisable(GL_POLYGON_STIPPLE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_TEXTURE_1D);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.5f);
  glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 5 * sizeof(GLfloat), quads.data());
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexCoordPointer(2, GL_FLOAT, 5 * sizeof(GLfloat), quads.data() + 3);
  glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads.size() / 5));
  glPopClientAttrib();
  glMatrixMode(GL_TEXTURE);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void ColumnRun::Make(const std::vector<const CGjZuanKong3D*>& components, const double display[6],
                     std::vector<Record>& records) {
  m_arrays.reset();
  auto made = std::make_shared<Arrays>();
  Arrays& a = *made;
  size_t layers = 0;
  for (const CGjZuanKong3D* gj : components) layers += gj->Layouts().size();
  a.numbers.reserve(6 + components.size() * 4 + layers * 8);
  a.numbers.insert(a.numbers.end(), display, display + 6);
  a.boreholes.reserve(components.size());
  size_t filled = 0;
  for (const CGjZuanKong3D* gj : components) {
    const CKvGeoZuanKong* zk = gj->m_pZuanKong;
    records.push_back({gj, zk, zk->m_dX, zk->m_dY, zk->m_dLevel, gj->LayoutCount(),
                       static_cast<const char*>(zk->m_strName)});
    a.boreholes.push_back(zk);
    a.names += records.back().name;
    a.names += '\0';
    a.numbers.insert(a.numbers.end(), {zk->m_dX, zk->m_dY, zk->m_dLevel, static_cast<double>(gj->Layouts().size())});
    for (const CGjZuanKong3D::ColumnLayout& l : gj->Layouts()) {
      filled += l.filled ? 1 : 0;
      a.numbers.insert(a.numbers.end(), {l.filled ? 1.0 : 0.0, l.top, l.bottom, l.radius, l.color[0], l.color[1],
                                         l.color[2]});
    }
  }
  // A live run made alike (the same boreholes shown by another model) gives its columns.
  std::vector<std::weak_ptr<Arrays>>& live = LiveArrays();
  live.erase(std::remove_if(live.begin(), live.end(), [](const std::weak_ptr<Arrays>& w) { return w.expired(); }),
             live.end());
  for (const std::weak_ptr<Arrays>& w : live) {
    std::shared_ptr<Arrays> other = w.lock();
    if (other != nullptr && other->Drawable() && other->SameMaking(a)) {
      m_arrays = std::move(other);
      return;
    }
  }

  a.byteColours = ByteColours(components);
  a.stride = static_cast<GLsizei>(6 * sizeof(GLfloat) + (a.byteColours ? 4 : 3 * sizeof(GLfloat)));
  // A column of N ring points: 4 N side corners and N + 1 in each cap (more only for a cap whose
  // triangles turn different ways); 4 N triangles.
  const size_t ring = static_cast<size_t>(std::ceil(360.0 / CGjZuanKong3D::kColumnStep));
  a.corners.reserve(filled * (6 * ring + 2) * static_cast<size_t>(a.stride));
  a.index.reserve(filled * 12 * ring);
  a.labels.reserve(components.size());
  std::vector<float> xs, ys;
  std::vector<GLuint> last;
  for (const CGjZuanKong3D* gj : components) a.Add(*gj, display, xs, ys, last);
  a.indexCount = a.index.size();
  a.MakeAtlas();
  ++g_arraysMade;
  live.push_back(made);
  m_arrays = std::move(made);
}

bool ColumnRun::Drawable() const { return m_arrays != nullptr && m_arrays->Drawable(); }

size_t ColumnRun::Triangles() const { return m_arrays == nullptr ? 0 : m_arrays->indexCount / 3; }
size_t ColumnRun::Labels() const { return m_arrays == nullptr ? 0 : m_arrays->labels.size(); }
size_t ColumnRun::Corners() const { return m_arrays == nullptr ? 0 : m_arrays->cornerCount; }
size_t ColumnRun::Bytes() const {
  return m_arrays == nullptr ? 0
                             : m_arrays->cornerCount * static_cast<size_t>(m_arrays->stride) +
                                   m_arrays->indexCount * sizeof(GLuint);
}
std::uint64_t ColumnRun::ArraysMade() { return g_arraysMade; }

void ColumnRun::Draw() const {
  static constexpr float kSpecularColor[4] = {CGjZuanKong3D::kSpecular, CGjZuanKong3D::kSpecular,
                                              CGjZuanKong3D::kSpecular, 1.0f};
  if (m_arrays == nullptr) return;
  Arrays& a = *m_arrays;
  DeletePending();
  GLStateGuard state(kRenderAttribs, true);
  glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glMaterialfv(GL_FRONT, GL_SPECULAR, kSpecularColor);
  glMaterialf(GL_FRONT, GL_SHININESS, CGjZuanKong3D::kShininess);
  glShadeModel(GL_SMOOTH);
  if (a.indexCount != 0 && a.Drawable()) {
    a.Upload();
    // Draw_Faces lights both sides.
    GLStateGuard faces(GL_LIGHTING_BIT | GL_CURRENT_BIT, false);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    const bool buffered = a.group != 0;
    const unsigned char* base = buffered ? nullptr : a.corners.data();
    const void* indices = buffered ? nullptr : a.index.data();
    if (buffered) {
      glBindBuffer(GL_ARRAY_BUFFER, a.buffers[0]);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, a.buffers[1]);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, a.stride, base);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, a.stride, base + 3 * sizeof(GLfloat));
    glEnableClientState(GL_COLOR_ARRAY);
    if (a.byteColours)
      glColorPointer(4, GL_UNSIGNED_BYTE, a.stride, base + 6 * sizeof(GLfloat));
    else
      glColorPointer(3, GL_FLOAT, a.stride, base + 6 * sizeof(GLfloat));
    glDrawRangeElements(GL_TRIANGLES, 0, static_cast<GLuint>(a.cornerCount - 1), static_cast<GLsizei>(a.indexCount),
                        GL_UNSIGNED_INT, indices);
    if (buffered) {
      glBindBuffer(GL_ARRAY_BUFFER, 0);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    glPopClientAttrib();
  }

  if (a.labels.empty()) return;
  glDisable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  glColor3f(0.0f, 0.0f, 0.0f);
  if (GLTextMarks() != nullptr) {
    for (const Label& label : a.labels) {
      glPushMatrix();
      glTranslatef(label.at[0], label.at[1], label.at[2]);
      DrawTextDCToBMP(0, 0, label.entry->first.c_str(), nullptr, 1);
      glPopMatrix();
    }
    return;
  }
  // Drawn in one call from the names' texture; in feedback or selection, or without the texture, each
  // name as its bitmap.
  GLint renderMode = GL_RENDER;
  glGetIntegerv(GL_RENDER_MODE, &renderMode);
  if (renderMode == GL_RENDER && !a.places.empty()) {
    a.UploadNames();
    if (a.texture != 0) {
      a.DrawNames();
      return;
    }
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (const Label& label : a.labels) {
    glRasterPos3fv(label.at);
    DrawGLTextPicture(label.entry->second);
  }
}

}  // namespace model3d
