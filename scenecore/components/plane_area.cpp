/*
 * Measures a flat polygon in space by dropping one coordinate and dividing the flat area by the
 * matching normal component, so a normal of (0, 0.6, 0.8) divides the x-y area by 0.8.
 */
#include "scenecore/components/plane_area.h"

#include <cmath>

#include "widgetry/planar_functions.h"

namespace scenecore {

double PlaneArea(const double n[3], int count, const double* xs, const double* ys, const double* zs) {
  double area = 0.0;
  double s = std::fabs(n[2]);
  if (s > kProjectionTolerance) area = widgetry::area_poli(count, xs, ys) / s;
  if (std::fabs(n[0]) > s) {
    s = std::fabs(n[0]);
    area = widgetry::area_poli(count, ys, zs) / s;
  }
  if (std::fabs(n[1]) > s) {
    s = std::fabs(n[1]);
    area = widgetry::area_poli(count, xs, zs) / s;
  }
  return std::fabs(area);
}

}  // namespace scenecore
