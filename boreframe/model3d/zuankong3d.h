#pragma once
// Borehole columns and the pole meshes behind them.
//
// CGjZuanKong3D (type 81) shows one survey borehole as a stack of coloured columns, one per layer, with
// the borehole's name at its collar. It is never picked and never written to the model text file.
//
// CColumn3DZK is a regular polygonal prism around a vertical axis (borehole layers, circular and square
// shafts); CPolygonPoleAny a prism over any plan polygon between two elevations (foundation pits). Both
// fill the toolkit pole's mesh in the layout gl_display.h describes, and the toolkit draws it
// (CPole3D::Draw_Faces). Corner orders: the column's ring runs clockwise seen from above, so its side
// faces and both caps face outwards; the polygon prism's ring runs counter-clockwise, so its caps face
// outwards and its side faces inwards (the excavations turn them round where they build solids).

#include <vector>

#include "boreframe/boreframe_export.h"
#include "boreframe/model3d/geo_kinds.h"
#include "scenecore/components/component_pool.h"
#include "scenecore/components/goujian3d.h"
#include "widgetry/gl_display.h"

class CGeoPolygon;
class CKvGeoInfoBase;
class CKvGeoZuanKong;

class BOREFRAME_API CColumn3DZK : public CColumn3D {
 public:
  /// Smallest angular step in degrees.
  static constexpr float kMinStep = 1.0f;

  /// Both display switches of the pole (sides and caps) on.
  CColumn3DZK();
  ~CColumn3DZK() override = default;

  /// Builds the column around (x, y) from `bottom` up to `top`: the centre is stored, the pole cleared;
  /// h = max(step, 1) degrees, N = ceil(360 / h) ring points, ring point k at the angle 180 - k h degrees
  /// (radius, as floats). 2N vertices, 3N edges, 2N side faces, N triangles per cap: top triangle k =
  /// (centre, ring k', ring k) at the top, bottom triangle k = (centre, ring k, ring k') at the bottom.
  /// The ring is always whole: `sweep` is not read (every caller passes 360).
  void FormColumn(float x, float y, float top, float bottom, float radius, float sweep, float step);
  /// The N ring points FormColumn places around (x, y) for the radius and step, into xs and ys (resized).
  static void RingPoints(float x, float y, float radius, float step, std::vector<float>& xs, std::vector<float>& ys);
};

class BOREFRAME_API CPolygonPoleAny : public CPolygonPole {
 public:
  CPolygonPoleAny() = default;
  ~CPolygonPoleAny() override = default;

  /// Builds the prism over the plan polygon between `bottom` and `top` (height = top - bottom). A
  /// clockwise polygon is first reversed in place, so it runs counter-clockwise; its triangulation
  /// (Triangulate_Delauney) is left in it. 2N vertices, 3N edges and 2N side faces as the column's; top
  /// cap triangle j = the top-ring points of triangle j's (first, second, third) corners, bottom cap
  /// triangle j = the bottom-ring points of its (third, second, first) corners.
  /// \return 1; 0 (pole left empty, polygon untouched) for fewer than three corners or a zero area.
  int FormPolygonPoleAny(CGeoPolygon& polygon, float top, float bottom);
};

class BOREFRAME_API CGjZuanKong3D : public CGouJian3D {
 public:
  /// Layer columns' angular step in degrees.
  static constexpr float kColumnStep = 10.0f;
  static constexpr float kFullSweep = 360.0f;
  /// Specular colour and shininess of the columns.
  static constexpr float kSpecular = 0.5f;
  static constexpr float kShininess = 64.0f;

  /// No borehole, no project, no columns.
  CGjZuanKong3D();
  explicit CGjZuanKong3D(CKvCADDataBase* owner);
  /// Deletes the columns.
  ~CGjZuanKong3D() override;
  CGjZuanKong3D(const CGjZuanKong3D&) = delete;
  /// The base part and the borehole link only.
  CGjZuanKong3D& operator=(const CGjZuanKong3D& other);

  /// Without a borehole nothing. Plan extent: the least x - r and y - r and the largest x + r and y + r
  /// over the layers (r each layer's radius); zmax the collar, zmin the last layer's bottom. Without
  /// layers the plan extent and zmin keep +DBL_MAX / -DBL_MAX.
  void CalExtent() override;
  /// Without the borehole or the project nothing. Otherwise the old columns go and one new column per
  /// layer is laid out: from the collar down, each layer naming a stratum of the project gets a column of
  /// the stratum's colour (its own colour) from the running top to its bottom (lifted to the running top
  /// when it lies higher), radius the layer's, step kColumnStep, around (0, 0); the running top moves to
  /// that bottom. A layer naming no stratum keeps an empty column and does not move the running top, so
  /// the stack has no gap. Only the layout (heights, radius, colour: a few floats a layer) is taken from
  /// the borehole and the project here; the meshes are formed from it by the first Columns() or DrawGL,
  /// so they are exactly what forming them here would give, and a model that is never shown (a read
  /// rebuilds two of them over every borehole) costs no meshes. The layout is kept (Layouts()).
  void OnCalcParameters() override;
  /// 81.
  int QueryBasicType() override;
  /// Write and read nothing. \return 1.
  int SaveData(FILE* fp) override;
  int LoadData(FILE* fp) override;
  /// GL_RENDER only (borehole columns cannot be picked). Nothing while hidden, without the borehole or
  /// the project, or while the borehole's linking switch is 0. The columns are moved to the borehole at
  /// display scale, lit with colour material; the name is drawn in black at the collar. All GL state it
  /// changes is restored.
  void DrawGL(UINT mode, double* offset, double* scale, int reserved, int highlight) override;

  /// Number of columns (the borehole's layer count at the last OnCalcParameters; 0 before it).
  int GetColumnCount() const { return m_nColumnCount; }
  /// The GetColumnCount() layer columns laid out by the last OnCalcParameters, their meshes formed on the
  /// first call after it. \return the array, owned by the component and valid until the next
  /// OnCalcParameters or the destructor; null when there are no columns
  CColumn3DZK* Columns();

  /// What one layer's column is formed from, as OnCalcParameters found it.
  struct ColumnLayout {
    bool filled;     ///< false: the layer names no stratum, its column stays empty
    float top, bottom, radius;
    float color[3];  ///< the stratum's colour
  };
  /// The GetColumnCount() layouts of the last OnCalcParameters, in layer order (a model's drawing pass
  /// draws the columns of many boreholes together from them, formed as FormColumn forms them).
  const scenecore::PooledVector<ColumnLayout>& Layouts() const { return m_vecLayout; }
  /// How many times OnCalcParameters has laid the columns out: a drawing made from Layouts() is current
  /// while this has not changed.
  unsigned LayoutCount() const { return m_nLayoutCount; }

  CKvGeoZuanKong* m_pZuanKong;  ///< the borehole; not owned (null)
  CKvGeoInfoBase* m_pGeoInfo;   ///< the project whose strata colours the layers; not owned (null)

 private:
  CColumn3DZK* m_pColumns;  ///< one column per layer, owned; meshes formed by Columns() (null)
  int m_nColumnCount;
  unsigned m_nLayoutCount = 0;
  /// Layout of the columns. On the pool of the model's small objects: a site has tens of thousands of
  /// boreholes, and a heap block each would be first touched page by page.
  scenecore::PooledVector<ColumnLayout> m_vecLayout;
};
