#pragma once
// CGLBackGround: a full-window background drawn behind the scene of a GL window, either a colour gradient
// given by its four corner colours or a BMP picture used as a texture, in rows x columns tiles of which
// every other column and/or row can be mirrored.
//
// The texture gets a name of its own from GL: every context of the process shares textures, so a fixed
// name would let two backgrounds delete each other's picture. A picture that cannot be read is reported
// through the UI provider ("Can't open bmp file ...", "Can not load picture. \nPicture is too large.",
// "Read texture file", caption "Error") and the background draws its gradient; the load is not tried again
// until SetParams.

#include <GL/gl.h>

#include "platform/core/cstring.h"
#include "platform/core/rgb_image.h"
#include "scenecore/scenecore_export.h"

/// Corner order of the colours: bottom-left, bottom-right, top-right, top-left.
enum { BG_BOTTOM_LEFT = 0, BG_BOTTOM_RIGHT = 1, BG_TOP_RIGHT = 2, BG_TOP_LEFT = 3 };

/// Mirror modes: none, every other column left to right, every other row top to bottom, both.
enum { BG_MIRROR_NONE = 0, BG_MIRROR_COLUMNS = 1, BG_MIRROR_ROWS = 2, BG_MIRROR_BOTH = 3 };

/// What SetParams and GetParams exchange (the depth is not part of it).
struct SBACKGROUND_PARAMS {
  int nRows = 1;
  int nColumns = 1;
  float fColors[4][4] = {};  ///< RGBA of the four corners, in corner order
  int nMirrorMode = BG_MIRROR_BOTH;
  CString strImageFile;      ///< GBK path of a BMP picture; empty for the gradient
};

class SCENECORE_API CGLBackGround {
 public:
  /// Smallest and largest texture side.
  static constexpr int kMinTextureSize = 32;
  static constexpr int kMaxTextureSize = 1024;

  /// Depth 1000, one tile, a blue gradient (bottom (0, 0.3, 0.6), top (0.7, 0.9, 1)), mirror mode 3, no
  /// picture, no texture.
  CGLBackGround();
  /// Deletes the texture (a GL context must be current when there is one).
  ~CGLBackGround();
  CGLBackGround(const CGLBackGround&) = delete;
  CGLBackGround& operator=(const CGLBackGround&) = delete;

  /// Deletes the texture, then takes rows, columns, colours, mirror mode and picture. Null does nothing.
  void SetParams(const SBACKGROUND_PARAMS* params);
  /// Copies them out. Null does nothing.
  void GetParams(SBACKGROUND_PARAMS* params) const;
  void SetDepth(float depth) { m_fDepth = depth; }
  /// Draws the background at the depth into the current context (both matrices and the texture, enable and
  /// polygon state are restored). The first Display after a picture was set loads it. With a texture the
  /// caller's state decides whether two-dimensional texturing is on.
  void Display();

  /// The texture's GL name, 0 for none; and whether a picture is loaded into it.
  GLuint GetTexture() const { return m_nTexture; }
  bool HasImage() const { return m_bImageLoaded; }
  int GetTextureWidth() const { return m_nTexWidth; }
  int GetTextureHeight() const { return m_nTexHeight; }

  /// The texture size for a picture of w x h pixels in rows x columns tiles: 2 to the whole part of
  /// log2(2 w / columns) (and likewise for the height), kept within 32 to 1024.
  static void TextureSize(int width, int height, int rows, int columns, int& texWidth, int& texHeight);
  /// Reads a BMP picture (top row first). Failures are reported through the UI provider as the class
  /// comment says. \return false with `image` empty when there is no picture.
  static bool LoadFromBmp(const char* path, platform::RgbImage& image);

  float m_fDepth;
  int m_nRows;
  int m_nColumns;
  float m_fColors[4][4];
  int m_nMirrorMode;
  CString m_strImageFile;

 private:
  /// Makes the texture from the picture. \return false without a picture or when it cannot be read (the
  /// texture name then stays, so that the load is not tried again until SetParams).
  bool CreateTexture();
  void DeleteTexture();

  GLuint m_nTexture = 0;
  bool m_bImageLoaded = false;
  int m_nTexWidth = 0;
  int m_nTexHeight = 0;
};
