// The background of a GL window: gradient or picture tiles drawn at a far depth in a unit square
// projection (x 0..1 left to right, y 0..1 top to bottom), and the BMP loading of its picture.

#include "scenecore/view/gl_background.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <GL/glu.h>

#include "platform/core/bmp_file.h"
#include "platform/core/encoding.h"
#include "platform/core/ui_provider.h"

namespace {

const float kDefaultColors[4][4] = {
    {0.0f, 0.3f, 0.6f, 1.0f}, {0.0f, 0.3f, 0.6f, 1.0f}, {0.7f, 0.9f, 1.0f, 1.0f}, {0.7f, 0.9f, 1.0f, 1.0f}};

void ReportError(const CString& text) { platform::Ui().MessageBox(text, "Error", MB_OK); }

// Doubles the pixels per tile and rounds down to a power of two: 300 pixels in 2 tiles give span
// 300, so 256; 640 in 1 tile give 1280, so 1024. A size of 0 skips the logarithm and ends at the
// minimum side.
int PowerOfTwoSide(int size, int tiles) {
  if (tiles < 1) tiles = 1;
  const double span = 2.0 * size / tiles;
  int side = span >= 1.0 ? 1 << std::min(30, static_cast<int>(std::floor(std::log2(span)))) : 1;
  return std::clamp(side, CGLBackGround::kMinTextureSize, CGLBackGround::kMaxTextureSize);
}

}  // namespace

CGLBackGround::CGLBackGround() : m_fDepth(1000.0f), m_nRows(1), m_nColumns(1), m_nMirrorMode(BG_MIRROR_BOTH) {
  std::copy(&kDefaultColors[0][0], &kDefaultColors[0][0] + 16, &m_fColors[0][0]);
}

CGLBackGround::~CGLBackGround() { DeleteTexture(); }

// Zeroing the name is what lets the next Display load a picture again. With a nonzero name this
// needs a current GL context.
void CGLBackGround::DeleteTexture() {
  if (m_nTexture != 0) glDeleteTextures(1, &m_nTexture);
  m_nTexture = 0;
  m_bImageLoaded = false;
  m_nTexWidth = m_nTexHeight = 0;
}

void CGLBackGround::SetParams(const SBACKGROUND_PARAMS* params) {
  if (params == nullptr) return;
  // Dropping the old texture also clears the loaded flag, so Display can't go on drawing the
  // previous picture under the new settings.
  DeleteTexture();
  m_nRows = params->nRows;
  m_nColumns = params->nColumns;
  std::copy(&params->fColors[0][0], &params->fColors[0][0] + 16, &m_fColors[0][0]);
  m_nMirrorMode = params->nMirrorMode;
  m_strImageFile = params->strImageFile;
}

void CGLBackGround::GetParams(SBACKGROUND_PARAMS* params) const {
  if (params == nullptr) return;
  params->nRows = m_nRows;
  params->nColumns = m_nColumns;
  std::copy(&m_fColors[0][0], &m_fColors[0][0] + 16, &params->fColors[0][0]);
  params->nMirrorMode = m_nMirrorMode;
  params->strImageFile = m_strImageFile;
}

void CGLBackGround::TextureSize(int width, int height, int rows, int columns, int& texWidth, int& texHeight) {
  texWidth = PowerOfTwoSide(width, columns);
  texHeight = PowerOfTwoSide(height, rows);
}

bool CGLBackGround::LoadFromBmp(const char* path, platform::RgbImage& image) {
  // Cleared before anything can fail, so the early returns below leave the image empty.
  image.Clear();
  const CString name = path != nullptr ? path : "";
  FILE* fp = platform::FopenGbk(name, "rb");
  if (fp == nullptr) {
    ReportError("Can't open bmp file " + name);
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t got = 0;
  bool readFailed = false;
  while ((got = std::fread(chunk, 1, sizeof chunk, fp)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  // The loop ends alike at end of file and on a read error; only the stream's error flag tells
  // them apart, and it must be read before fclose.
  readFailed = std::ferror(fp) != 0;
  std::fclose(fp);
  if (bytes.empty() || readFailed) {
    ReportError("Read texture file");
    return false;
  }
  switch (platform::DecodeBmpFile(bytes.data(), bytes.size(), image)) {
    // A decoded picture without pixels counts as a failure too, but shows no message.
    case platform::DibStatus::kOk: return !image.IsEmpty();
    case platform::DibStatus::kTooLarge: ReportError("Can not load picture. \nPicture is too large."); break;
    case platform::DibStatus::kUnsupported: break;  // a bit depth or compression that is not read: no picture
    default: ReportError("Read texture file"); break;  // not a bitmap, or its data end early
  }
  image.Clear();
  return false;
}

bool CGLBackGround::CreateTexture() {
  DeleteTexture();
  if (m_strImageFile.IsEmpty()) return false;
  // The name is taken before the file is read. If loading fails it stays nonzero while
  // m_bImageLoaded stays false, so Display draws the gradient and doesn't repeat the error message
  // on every redraw.
  glGenTextures(1, &m_nTexture);
  platform::RgbImage image;
  if (!LoadFromBmp(m_strImageFile, image)) return false;
  int tw = 0, th = 0;
  TextureSize(image.Width(), image.Height(), m_nRows, m_nColumns, tw, th);
  std::vector<GLubyte> scaled(static_cast<size_t>(tw) * static_cast<size_t>(th) * 3);
  // GLU's scaler box-filters the picture to the texture's power-of-two size, so an enlarged picture shows
  // smooth shades instead of blocks. The rows are tightly packed on both sides.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  // RGB rows may have a length that is no multiple of 4: a 5 pixel row has 15 bytes, and GL's
  // default alignment would step 16 and skew the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  const GLint status = gluScaleImage(GL_RGB, image.Width(), image.Height(), GL_UNSIGNED_BYTE, image.Data(), tw, th,
                                       GL_UNSIGNED_BYTE, scaled.data());
  if (status != 0) {
    // The failure path needs its own pop, or the client attribute stack would stay one level
    // deeper.
    glPopClientAttrib();
    ReportError(CString("Can not load picture. \nPicture is too large."));
    return false;
  }
  glBindTexture(GL_TEXTURE_2D, m_nTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, tw, th, 0, GL_RGB, GL_UNSIGNED_BYTE, scaled.data());
  // Popped only after the upload, because glTexImage2D reads the scaled rows with the same unpack
  // settings.
  glPopClientAttrib();
  m_bImageLoaded = true;
  m_nTexWidth = tw;
  m_nTexHeight = th;
  return true;
}

void CGLBackGround::Display() {
  if (m_nTexture == 0 && !m_strImageFile.IsEmpty()) CreateTexture();
  // Decided by the loaded flag and not by the name, since a failed load leaves a name without a
  // picture.
  const bool textured = m_bImageLoaded;
  const int rows = std::max(1, m_nRows), columns = std::max(1, m_nColumns);

  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // Top 0 and bottom 1 make y grow downwards. The negative far value puts positive z in view: at
  // depth 1000 the range ends at 1001, so z lands at 2 * 1000 / 1001 - 1, about 0.998, just before
  // the far end.
  glOrtho(0.0, 1.0, 1.0, 0.0, 0.0, -(m_fDepth + 1.0));
  glPushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // With lighting on, GL would ignore the corner colours set by glColor4f.
  glDisable(GL_LIGHTING);
  if (textured) {
    glBindTexture(GL_TEXTURE_2D, m_nTexture);
    // Only level 0 is uploaded, so the minifying filter must be one without mipmaps; GL's default
    // would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // With an RGB texture, decal mode replaces the fragment colour, so the current colour doesn't
    // tint the picture.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
  } else {
    glEnable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
  }
  const bool mirrorColumns = m_nMirrorMode == BG_MIRROR_COLUMNS || m_nMirrorMode == BG_MIRROR_BOTH;
  const bool mirrorRows = m_nMirrorMode == BG_MIRROR_ROWS || m_nMirrorMode == BG_MIRROR_BOTH;
  // Corner order: bottom-left, bottom-right, top-right, top-left; texture coordinates as the picture's top
  // row is t = 0.
  const float s[4] = {0.0f, 1.0f, 1.0f, 0.0f};
  const float t[4] = {1.0f, 1.0f, 0.0f, 0.0f};
  const float z = m_fDepth;
  glBegin(GL_QUADS);
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      // Odd tiles are flipped, so neighbours meet in the same picture edge: column 0 ends at s = 1
      // and column 1 starts at s = 1.
      const bool flipS = mirrorColumns && i % 2 == 1;
      const bool flipT = mirrorRows && j % 2 == 1;
      // A tile's right edge and the next one's left edge come from the same division, so no gap
      // opens between them.
      const float x0 = static_cast<float>(i) / columns, x1 = static_cast<float>(i + 1) / columns;
      const float y0 = static_cast<float>(j) / rows, y1 = static_cast<float>(j + 1) / rows;
      const float px[4] = {x0, x1, x1, x0};
      const float py[4] = {y1, y1, y0, y0};
      for (int c = 0; c < 4; ++c) {
        if (textured) {
          glTexCoord2f(flipS ? 1.0f - s[c] : s[c], flipT ? 1.0f - t[c] : t[c]);
        } else {
          // The corner whose colour lands here: left and right swap on a mirrored column, top and bottom on a
          // mirrored row.
          const bool left = (c == BG_BOTTOM_LEFT || c == BG_TOP_LEFT) != flipS;
          const bool bottom = (c == BG_BOTTOM_LEFT || c == BG_BOTTOM_RIGHT) != flipT;
          // In a mirrored column, corner 0 (bottom-left) has left false and bottom true, and so
          // takes the bottom-right colour.
          const int from = bottom ? (left ? BG_BOTTOM_LEFT : BG_BOTTOM_RIGHT) : (left ? BG_TOP_LEFT : BG_TOP_RIGHT);
          glColor4f(m_fColors[from][0], m_fColors[from][1], m_fColors[from][2], 1.0f);
        }
        glVertex3f(px[c], py[c], z);
      }
    }
  }
  glEnd();
  glPopAttrib();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  // The matrix mode isn't among the saved attributes, so the caller always gets modelview mode
  // back.
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}
