#pragma once
// Two kinds of stratum solid that the model adds from triangle lists and never writes to its text file:
// the groundwater-table surface (type 83), which owns a stratum definition of its own so that its look does
// not follow the project's strata, and the foundation body (type 85), a closed body shown with its outline
// rings.

#include "boreframe/boreframe_export.h"
#include "boreframe/model3d/gj_diceng3d.h"

class BOREFRAME_API CGjShuiWei : public CGjDiCeng3D {
 public:
  /// Stratum solid defaults, then a new private stratum definition (its own defaults) as the link.
  CGjShuiWei();
  explicit CGjShuiWei(CKvCADDataBase* owner);
  /// Deletes the private stratum definition.
  ~CGjShuiWei() override;
  CGjShuiWei(const CGjShuiWei&) = delete;
  CGjShuiWei& operator=(const CGjShuiWei&) = delete;

  /// 83.
  int QueryBasicType() override;

 private:
  CKvGeoDiCeng* m_pOwnDiCeng;  ///< the private definition, owned (the base's m_pDiCeng points to it)
};

class BOREFRAME_API CGjJiChu3D : public CGjDiCeng3D {
 public:
  CGjJiChu3D();
  explicit CGjJiChu3D(CKvCADDataBase* owner);
  ~CGjJiChu3D() override;

  /// 85.
  int QueryBasicType() override;
  /// Writes nothing. \return 1.
  int SaveData(FILE* fp) override;
  /// Reads nothing. \return 1.
  int LoadData(FILE* fp) override;
  /// Draws the body (diceng_draw.cpp). Nothing while hidden. GL_SELECT: the stratum solid's selection
  /// pass. GL_RENDER: grey (0.5, 0.5, 0.5) with alpha m_dAlpha, blended with depth writes off, when the
  /// status is 4 or the linked stratum is translucent; otherwise lit with the bluish material. Then its
  /// outline rings as lines of width 1 in the hot colour of its view (red without a view).
  void DrawGL(UINT mode, double* offset, double* scale, int reserved, int highlight) override;
};
