// Circumcentre of a triangle, with its coordinates in the triangle's own frame and its shortest edge.
#include "scenecore/meshing/tri_mesher.h"
#include "scenecore/meshing/tri_records.h"

void CTriMesher::FindCircumcenter(const double* torg, const double* tdest, const double* tapex, double* circumcenter,
                                  double* xi, double* eta, int* shortestedge) {
  m_circumcentercount++;
  const double xdo = tdest[0] - torg[0];
  const double ydo = tdest[1] - torg[1];
  const double xao = tapex[0] - torg[0];
  const double yao = tapex[1] - torg[1];
  const double dodist = xdo * xdo + ydo * ydo;
  const double aodist = xao * xao + yao * yao;
  double denominator;
  if (m_noexact) {
    denominator = 0.5 / (xdo * yao - xao * ydo);
  } else {
    // The exact orientation; it does not count as an orientation test.
    denominator = 0.5 / Ccw(tdest, tapex, torg);
    m_counterclockcount--;
  }
  circumcenter[0] = torg[0] - (ydo * aodist - yao * dodist) * denominator;
  circumcenter[1] = torg[1] + (xdo * aodist - xao * dodist) * denominator;
  // Coordinates of the centre relative to the origin, in the frame of the two edges at the origin.
  const double cx = circumcenter[0] - torg[0];
  const double cy = circumcenter[1] - torg[1];
  *xi = (cx * yao - xao * cy) * (2.0 * denominator);
  *eta = (xdo * cy - cx * ydo) * (2.0 * denominator);
  if (shortestedge != nullptr) {
    // 0: destination-apex, 1: apex-origin, 2: origin-destination.
    const double dadist = (tdest[0] - tapex[0]) * (tdest[0] - tapex[0]) + (tdest[1] - tapex[1]) * (tdest[1] - tapex[1]);
    if ((dadist < dodist) && (dadist < aodist)) {
      *shortestedge = 0;
    } else if (aodist <= dodist) {
      *shortestedge = 1;
    } else {
      *shortestedge = 2;
    }
  }
}
