#pragma once
// Helpers of the components' GL drawing (internal to the library).

#include <GL/gl.h>

#include <cfloat>

#include "scenecore/components/box3d.h"

namespace scenecore::draw {

/// The display transform of a drawing call: displayed = model * scale + offset per axis. A null offset
/// or scale stands for 0 or 1.
struct DisplayTransform {
  double offset[3] = {0.0, 0.0, 0.0};
  double scale[3] = {1.0, 1.0, 1.0};

  DisplayTransform(const double* o, const double* s) {
    for (int i = 0; i < 3; ++i) {
      if (o != nullptr) offset[i] = o[i];
      if (s != nullptr) scale[i] = s[i];
    }
  }
  double X(double x) const { return x * scale[0] + offset[0]; }
  double Y(double y) const { return y * scale[1] + offset[1]; }
  double Z(double z) const { return z * scale[2] + offset[2]; }
  void Vertex(double x, double y, double z) const { glVertex3d(X(x), Y(y), Z(z)); }
};

/// True for the two modes in which components draw.
inline bool IsDrawingMode(unsigned int mode) { return mode == GL_RENDER || mode == GL_SELECT; }

/// An inverted box (minimum +DBL_MAX, maximum -DBL_MAX): the start of a union, and the extent of a
/// component without geometry.
inline OldType::CKvBox3D EmptyBox() {
  OldType::CKvBox3D b;
  b.xmin = b.ymin = b.zmin = DBL_MAX;
  b.xmax = b.ymax = b.zmax = -DBL_MAX;
  return b;
}

/// Grows b to hold the point.
inline void Include(OldType::CKvBox3D& b, double x, double y, double z) {
  if (x < b.xmin) b.xmin = x;
  if (y < b.ymin) b.ymin = y;
  if (z < b.zmin) b.zmin = z;
  if (x > b.xmax) b.xmax = x;
  if (y > b.ymax) b.ymax = y;
  if (z > b.zmax) b.zmax = z;
}

/// Grows b to hold box c (an inverted c adds nothing).
inline void Include(OldType::CKvBox3D& b, const OldType::CKvBox3D& c) {
  if (c.xmin < b.xmin) b.xmin = c.xmin;
  if (c.ymin < b.ymin) b.ymin = c.ymin;
  if (c.zmin < b.zmin) b.zmin = c.zmin;
  if (c.xmax > b.xmax) b.xmax = c.xmax;
  if (c.ymax > b.ymax) b.ymax = c.ymax;
  if (c.zmax > b.zmax) b.zmax = c.zmax;
}

}  // namespace scenecore::draw
