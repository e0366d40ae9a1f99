#pragma once
// Outline rings of the linking triangulation: the closed boundary rings that CKvGeoInfoBase::FormOutLine
// finds around a set of linking triangles. The caller of FormOutLine owns the rings it gets.

#include <vector>

/// A boundary ring: borehole indices (positions in the project's borehole list) around a closed boundary.
/// The first borehole is not repeated at the end.
struct tagGeoOutLineZK {
  std::vector<int> vecZK;
};
