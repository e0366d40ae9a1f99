#pragma once
// The toolkit's GL display records and 3D drawables: GL text settings (CGLFont), the camera record
// (CCamera), the drawable data object of the 3D object window (C3DDataKv), the drawable family rooted in
// C3DObject (poles, columns, cylinders, polygon prisms, terrain grids, polygons) and the tessellator's
// output records (CGLOutput, Tess_Poly). No window header is needed here; drawing needs a current GL
// context.

#include <cstdint>
#include <vector>

#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "widgetry/vector3.h"
#include "widgetry/widgetry_export.h"

/// GL text settings: the kind of font, its size, offsets, scales and rotations, and the text.
class WIDGETRY_API CGLFont {
 public:
  enum GLFontType { GL_FONT_SOLID = 0, GL_FONT_LINE = 1, GL_FONT_BITMAP = 2 };

  GLFontType m_FontType = GL_FONT_SOLID;
  double m_dFontSize = 0.0;
  double m_dXOffset = 0.0, m_dYOffset = 0.0, m_dZOffset = 0.0;
  double m_dXScale = 1.0, m_dYScale = 1.0, m_dZScale = 1.0;
  double m_dXRotate = 0.0, m_dYRotate = 0.0, m_dZRotate = 0.0;
  CString m_strText;

  CGLFont() = default;
  CGLFont(const CGLFont&) = default;
  CGLFont& operator=(const CGLFont&) = default;
  virtual ~CGLFont() = default;

  void SetFontType(GLFontType type) { m_FontType = type; }
  /// Writes the font type through the pointer (a null pointer is ignored).
  void GetFontType(GLFontType* type) const {
    if (type != nullptr) *type = m_FontType;
  }
  void SetFontSize(double size) { m_dFontSize = size; }
  /// Writes the font size through the pointer (a null pointer is ignored).
  void GetFontSize(double* size) const {
    if (size != nullptr) *size = m_dFontSize;
  }
  void SetXOffset(double v) { m_dXOffset = v; }
  double GetXOffset() const { return m_dXOffset; }
  void SetYOffset(double v) { m_dYOffset = v; }
  double GetYOffset() const { return m_dYOffset; }
  void SetZOffset(double v) { m_dZOffset = v; }
  double GetZOffset() const { return m_dZOffset; }
  void SetXScale(double v) { m_dXScale = v; }
  double GetXScale() const { return m_dXScale; }
  void SetYScale(double v) { m_dYScale = v; }
  double GetYScale() const { return m_dYScale; }
  void SetZScale(double v) { m_dZScale = v; }
  double GetZScale() const { return m_dZScale; }
  void SetXRotate(double v) { m_dXRotate = v; }
  double GetXRotate() const { return m_dXRotate; }
  void SetYRotate(double v) { m_dYRotate = v; }
  double GetYRotate() const { return m_dYRotate; }
  void SetZRotate(double v) { m_dZRotate = v; }
  double GetZRotate() const { return m_dZRotate; }
  /// Sets the text (a null text empties it).
  void SetText(const char* text) { m_strText = text != nullptr ? text : ""; }
  const CString& GetText() const { return m_strText; }
};

/// Camera record: position, view point, up vector and strafe vector.
class WIDGETRY_API CCamera {
 public:
  CVector3 m_vPosition{0.0f, 0.0f, 0.0f};
  CVector3 m_vView{0.0f, 0.0f, -1.0f};
  CVector3 m_vUpVector{0.0f, 1.0f, 0.0f};
  CVector3 m_vStrafe{1.0f, 0.0f, 0.0f};

  CCamera() = default;
  CCamera(const CCamera&) = default;
  CCamera& operator=(const CCamera&) = default;

  CVector3 Position() const { return m_vPosition; }
  CVector3 View() const { return m_vView; }
  CVector3 UpVector() const { return m_vUpVector; }
  CVector3 Strafe() const { return m_vStrafe; }
};

/// The drawable data object of the 3D object window: three values for the owner and the object's
/// extent, maximum corner first. A derived class draws itself in DrawMe_3D_OpenGL.
class WIDGETRY_API C3DDataKv {
 public:
  int32_t m_nType = 0;
  int32_t m_nFlag = 0;
  int32_t m_nData = 0;
  float m_fMax[3] = {-100000.0f, -100000.0f, -100000.0f};
  float m_fMin[3] = {100000.0f, 100000.0f, 100000.0f};

  C3DDataKv() = default;
  /// Copy and assignment copy the nine fields.
  C3DDataKv(const C3DDataKv&) = default;
  C3DDataKv& operator=(const C3DDataKv&) = default;
  /// Draws the object into the current GL context; the base draws nothing. \return 1.
  virtual int DrawMe_3D_OpenGL() { return 1; }
  virtual ~C3DDataKv() = default;
};

/// Root of the 3D drawables: texture and the colours of points, lines, faces (with alpha) and the
/// round box, as floats 0..1.
class WIDGETRY_API C3DObject {
 public:
  int32_t m_bTexture = 0;       ///< 1: faces carry the texture m_nTextureName
  uint32_t m_nTextureName = 0;  ///< GL texture name
  float m_fPointsColor[3] = {1.0f, 1.0f, 1.0f};
  float m_fLinesColor[3] = {1.0f, 1.0f, 1.0f};
  float m_fFacesColor[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  float m_fRoundBoxColor[3] = {1.0f, 1.0f, 0.0f};
  int32_t m_bOwnColor = 0;      ///< 1: drawn in the object's own colours rather than the caller's

  C3DObject() = default;
  C3DObject(const C3DObject&) = default;
  C3DObject& operator=(const C3DObject&) = default;

  // Virtual operations, in this order.
  /// Empties the object's geometry; the base holds none and keeps its colours and texture.
  virtual void clear() {}
  /// Draw the object's points, lines, faces, or all of it into the current GL context; the base draws
  /// nothing.
  virtual void Draw_Points() {}
  virtual void Draw_Lines() {}
  virtual void Draw_Faces() {}
  virtual void Draw_Object() {}
  virtual ~C3DObject() = default;

  void SetTexture(uint32_t name) {
    m_bTexture = 1;
    m_nTextureName = name;
  }
  /// Red, green and blue of a Windows colour value (its lowest, second and third byte) times 1/255.
  void SetPointsColor(COLORREF color) { ToFloats(color, m_fPointsColor); }
  void SetLinesColor(COLORREF color) { ToFloats(color, m_fLinesColor); }
  void SetRoundBoxColor(COLORREF color) { ToFloats(color, m_fRoundBoxColor); }
  /// As the others, with the alpha stored unchanged.
  void SetFacesColor(COLORREF color, float alpha) {
    ToFloats(color, m_fFacesColor);
    m_fFacesColor[3] = alpha;
  }

 private:
  /// 1/255 in single precision: a colour byte as a float from 0 to 1.
  static constexpr float kByteToFloat = 0.003921569f;
  static void ToFloats(COLORREF color, float* rgb) {
    constexpr float k = kByteToFloat;
    rgb[0] = static_cast<float>(color & 0xFF) * k;
    rgb[1] = static_cast<float>((color >> 8) & 0xFF) * k;
    rgb[2] = static_cast<float>((color >> 16) & 0xFF) * k;
  }
};

/// A pole: a prism mesh between a top and a bottom. Vertices are float triples; edges are start and end
/// vertex indices; side faces are three vertex-index arrays; the top and bottom caps are triangles given
/// as three arrays of float triples each. The pole owns its arrays and a copy duplicates them.
///
/// Mesh layout of a pole of N ring points (the builders fill it so): vertex k is ring point k at the top,
/// vertex N + k the same point at the bottom; edge k joins top k and k + 1, edge N + k bottom k and k + 1
/// (both wrapping), edge 2N + k is the vertical at k; side faces 2k and 2k + 1 are (k, N + k', N + k) and
/// (k, k', N + k') with k' = k + 1 wrapping. m_nVertexNum, m_nEdgeNum, m_nFaceNum, m_nTopTriNum and
/// m_nBottomTriNum give the used lengths of the arrays.
class WIDGETRY_API CPole3D : public C3DObject {
 public:
  std::vector<float> m_aVertex;               ///< 3 floats per vertex
  std::vector<int32_t> m_aEdgeStart, m_aEdgeEnd;
  std::vector<int32_t> m_aFace1, m_aFace2, m_aFace3;
  std::vector<float> m_aTopCap[3];            ///< corner k of every top triangle, 3 floats each
  std::vector<float> m_aBottomCap[3];         ///< corner k of every bottom triangle, 3 floats each
  int32_t m_nVertexNum = 0;
  int32_t m_nEdgeNum = 0;
  int32_t m_nFaceNum = 0;
  int32_t m_nTopTriNum = 0;
  int32_t m_nBottomTriNum = 0;
  int32_t m_nRingNum = 0;  ///< points around the pole
  float m_fHeight = 0.0f;  ///< top minus bottom
  int32_t m_bShowSides = 1;  ///< display switch: Draw_Faces draws the side faces while non-zero (1)
  int32_t m_bShowCaps = 1;   ///< display switch: Draw_Faces draws the two caps while non-zero (1)

  CPole3D() = default;
  CPole3D(const CPole3D&) = default;
  CPole3D& operator=(const CPole3D&) = default;
  ~CPole3D() override = default;

  /// Empties the object, frees every array and sets the counts, the ring size and the height to 0. The
  /// display switches and colours stay.
  void clear() override;
  /// Draws the side faces and both caps as lit GL triangles, each with the unit normal of its corner
  /// order; lighting is two-sided inside the call, so a face lights from whichever side the eye sees.
  /// With m_bOwnColor set the faces take m_fFacesColor (with its alpha), otherwise the caller's current
  /// colour. Indices outside the vertex array and counts beyond the arrays are skipped. The GL state it
  /// changes (light model, current colour) is restored. Needs a current GL context.
  void Draw_Faces() override;
  /// The unit normal Draw_Faces sends before the triangle of corners a, b, c (3 floats each): the cross
  /// product (b - a) x (c - a) taken in double and divided by its length. \return false for a degenerate
  /// triangle, whose corners Draw_Faces sends without a normal (n is then left as it was).
  static bool FaceNormal(const float* a, const float* b, const float* c, double n[3]);

  /// Degrees per radian as the pole turns its angle (single precision).
  static constexpr float kDegreesPerRadian = 57.2957763671875f;
  /// Axes shorter than this are not normalised; the turn is then about (0, 1, 0).
  static constexpr float kMinAxisLength = 1e-5f;

  /// Length of the segment (x1, y1, z1)-(x2, y2, z2) and the turn that brings the z axis onto it: `angle`
  /// in degrees about `axis`, in single precision. The axis is (0, 0, L) x d, normalised, or (0, 1, 0) when
  /// it is shorter than kMinAxisLength (a vertical segment); the angle is the arc cosine of the cosine
  /// between z and the segment, kept within [-1, 1], taken in double, times kDegreesPerRadian and rounded
  /// to single once (a right angle is 89.99999237060547). Two equal points answer 0 with angle 0 and axis
  /// (0, 1, 0).
  static float GetRotateParam(float x1, float y1, float z1, float x2, float y2, float z2, float& angle,
                              CVector3& axis);

  /// Fills the mesh with the prism over the polygon xs, ys (n corners) from z = bottom to z = top: 2n
  /// vertices (top ring, then bottom ring), 3n edges (top ring, bottom ring, verticals), 2n side faces and
  /// the polygon's triangles (CGeoPolygon::Triangulate_Delauney; none for a zero area) as both caps. A
  /// clockwise polygon is taken counter-clockwise. \return 1, or 0 (empty mesh) for fewer than 3 corners
  /// or null arrays.
  int FormPrism(int n, const float* xs, const float* ys, float top, float bottom);
};

/// A column around a vertical axis: the pole and its centre.
class WIDGETRY_API CColumn3D : public CPole3D {
 public:
  float m_fCenterX = 0.0f;
  float m_fCenterY = 0.0f;
  CColumn3D() = default;
  CColumn3D(const CColumn3D&) = default;
  CColumn3D& operator=(const CColumn3D&) = default;
  ~CColumn3D() override = default;
};

/// A cylinder: the pole, its radius and its number of sides.
class WIDGETRY_API CCylinder3D : public CPole3D {
 public:
  float m_fRadius = 0.0f;
  int32_t m_nSides = 0;
  CCylinder3D() = default;
  CCylinder3D(const CCylinder3D&) = default;
  CCylinder3D& operator=(const CCylinder3D&) = default;
  ~CCylinder3D() override = default;
};

/// A prism over a plan polygon from 0 up to a height.
class WIDGETRY_API CPolygonPole : public CPole3D {
 public:
  CPolygonPole() = default;
  /// Builds the pole and forms the prism (FormPolygonPole with the same arguments).
  CPolygonPole(int n, const float* xs, const float* ys, float height) { FormPolygonPole(n, xs, ys, height); }
  CPolygonPole(const CPolygonPole&) = default;
  CPolygonPole& operator=(const CPolygonPole&) = default;
  ~CPolygonPole() override = default;

  /// Clears the pole and fills it with the prism over the polygon from z = 0 to z = height. \return as
  /// FormPrism.
  virtual int FormPolygonPole(int n, const float* xs, const float* ys, float height);
  /// As above between two elevations.
  virtual int FormPolygonPole(int n, const float* xs, const float* ys, float top, float bottom);
};

/// A regular grid of heights: nx by ny points at spacings dx, dy.
class WIDGETRY_API CTerrain : public C3DObject {
 public:
  int32_t m_nX = 0;
  float m_fDx = 0.0f;
  int32_t m_nY = 0;
  float m_fDy = 0.0f;
  std::vector<float> m_aHeight;  ///< nx * ny heights, row by row (x runs fastest)

  CTerrain() = default;
  /// Builds the object with the four values 0 and sizes the grid (FormTerrain with the same arguments).
  CTerrain(int nx, float dx, int ny, float dy) { FormTerrain(nx, dx, ny, dy); }
  CTerrain(const CTerrain&) = default;
  CTerrain& operator=(const CTerrain&) = default;
  ~CTerrain() override = default;

  void clear() override;
  /// Sizes the grid to nx by ny heights, all 0, at spacings dx, dy. \return 1, or 0 (an empty grid with
  /// the four values 0) for a count of 0 or less or a grid over 2^26 points.
  int FormTerrain(int nx, float dx, int ny, float dy);
};

class WIDGETRY_API CPolygonSimple : public C3DObject {
 public:
  CPolygonSimple() = default;
  CPolygonSimple(const CPolygonSimple&) = default;
  CPolygonSimple& operator=(const CPolygonSimple&) = default;
  ~CPolygonSimple() override = default;
};

class WIDGETRY_API CPolygon_Ex : public C3DObject {
 public:
  CList<int32_t, int32_t> m_lstEntry;
  CPolygon_Ex() = default;
  CPolygon_Ex(const CPolygon_Ex&) = default;
  CPolygon_Ex& operator=(const CPolygon_Ex&) = default;
  ~CPolygon_Ex() override = default;
};

class WIDGETRY_API CPolygonPole_Ex : public CPole3D {
 public:
  int32_t m_nValue[6] = {};
  CList<int32_t, int32_t> m_lstOuter;
  CList<int32_t, int32_t> m_lstInner;
  CList<int32_t, int32_t> m_lstTri;
  CPolygonPole_Ex() = default;
  CPolygonPole_Ex(const CPolygonPole_Ex&) = default;
  CPolygonPole_Ex& operator=(const CPolygonPole_Ex&) = default;
  ~CPolygonPole_Ex() override = default;
};

/// One vertex the GLU tessellator hands out: the primitive it belongs to, colour, normal and position.
struct WIDGETRY_API CGLOutput {
  uint32_t m_nPrimitive = 0;  ///< GL primitive kind (GL_TRIANGLES, GL_TRIANGLE_STRIP, ...)
  float m_fColor[4] = {};
  float m_fNormal[3] = {};
  float m_fVertex[3] = {};
  /// Assignment copies the whole record.
  CGLOutput& operator=(const CGLOutput&) = default;
};

/// One primitive run of a tessellated polygon: its GL kind, first vertex and vertex count.
struct WIDGETRY_API Tess_Poly {
  uint32_t m_nPrimitive = 0;
  int32_t m_nFirst = 0;
  int32_t m_nCount = 0;
  /// Assignment copies the whole record.
  Tess_Poly& operator=(const Tess_Poly&) = default;
};
