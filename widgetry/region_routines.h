#pragma once
// Region routines of the toolkit: a closed polyline (CFRegion) turned into edge records (CDomainEdge) for
// the tests of CPointInDomain (area, centroid, point inside, point on the boundary).
//
// Edge i runs from vertex i to vertex i + 1 (the last back to the first) with the bulge c of vertex i: 0 a
// straight edge, otherwise an arc whose sweep is -2c (CFShoot), so a counter-clockwise arc has c < 0. A
// bulge of magnitude pi or more, or an edge whose ends coincide, counts as straight.

#include "platform/core/collections.h"
#include "widgetry/domain_records.h"
#include "widgetry/fregion.h"
#include "widgetry/widgetry_export.h"

/// Fills `edges` with one record per vertex of the region (emptied first). \return the number of edges.
WIDGETRY_API int ChangeToEdge(const CFRegion& region, CArray<CDomainEdge, const CDomainEdge&>& edges);
