/*
 * Tests whether a point lies on an edge by its distance to the segment's nearest point.
 */
#include "widgetry/geo_edge.h"

namespace OldType {

int CGeoEdge2D::IsVertexOn_InCludeNode(const CGeoVertex& p) const {
  const CGeoVertex d = m_End - m_Start;
  const CGeoVertex w = p - m_Start;
  const double len2 = d.x * d.x + d.y * d.y + d.z * d.z;
  double t = 0.0;
  // Coincident ends keep t at 0, avoiding a division by zero.
  if (len2 > 0.0) {
    t = (w.x * d.x + w.y * d.y + w.z * d.z) / len2;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  }
  const CGeoVertex nearest = m_Start + d * t;
  return nearest.Distance(p) <= kOnEdgeTolerance ? 1 : 0;
}

}  // namespace OldType
