#pragma once
// Plane geometry that joins regions and the axis net: the ortho constraint of point input, the perimeter
// of a region, region edges turned into net lines and net lines back into a region, the reading angles of
// text along a net line, and the test whether a plate is a rectangle.
#include "draftkit/draftkit_export.h"
#include "platform/core/collections.h"
#include "widgetry/fpoint.h"
#include "widgetry/fregion.h"
#include "widgetry/fshoot.h"

class CGjNetLine;
class CGridDataBase;
class CMianGouJian;
class CTqViewKernel;

/// The second point made horizontal or vertical from the first when the view's ortho switch is on
/// (directions in [0, 45), [135, 225) and [315, 360] degrees give the horizontal point, the others the
/// vertical one); unchanged when the switch is off or there is no view. The result has the first point's z.
DRAFTKIT_API CFPoint GetOrthoPoint(CTqViewKernel* view, const CFPoint& first, const CFPoint& second);
/// The perimeter of the region: the lengths of its straight and arc edges (0 when empty).
DRAFTKIT_API float GetZhouChang(const CFRegion& region);
/// A new net line with two new nodes that belong to no store for the edge from the vertex to the next one.
/// A bulge of exactly 0 gives a straight line; otherwise the line is an arc stored counter-clockwise (from the
/// vertex for a negative bulge, from the next vertex for a positive one) with the arc angle
/// -|bulge| * 180 / pi. Free it with DeleteNetLineObject.
DRAFTKIT_API CGjNetLine* GetNetLineFromShoot(const CFShoot& vertex, const CFShoot& next);
/// Empties the region and appends one vertex per line: its start node for a direction flag 1, else its end
/// node, with the bulge of the line walked in that direction.
DRAFTKIT_API void GenerateRegion(const CArray<CGjNetLine*, CGjNetLine*>& lines, const CArray<int, int>& dirs,
                                 CFRegion& region);
/// Reading angles (radians) for text along the line. A straight line: the first two outputs are its
/// direction, the third is left as it is. An arc: the directions from its centre to the start node, the end
/// node and the arc's middle point, each turned a quarter turn so the text reads from outside the arc.
DRAFTKIT_API void GetArcAngleForTextDisplay(CGjNetLine* line, float& start, float& end, float& middle);
/// 1 when the plate's boundary (straight lines only) has exactly four corners within the tolerance (degrees)
/// of a right angle, the other vertices lying within it of a straight angle; then the lengths of the first
/// two sides and the direction of the first (degrees) are written. 0 otherwise (outputs untouched).
DRAFTKIT_API int IsRectanglePlate(CGridDataBase* db, CMianGouJian* plate, float& length1, float& length2,
                                  float& angleDeg, float toleranceDeg);
