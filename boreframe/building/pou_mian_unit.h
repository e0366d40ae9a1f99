#pragma once
// Section units of two-borehole linking: one layer's piece of the vertical section between two boreholes,
// a quadrilateral or a triangle given by its two sides. Linking a triangle of three boreholes matches the
// units of its three sections that describe the same layer and turns each match into prisms.

/// One section unit. A number names the layer a side stands on: 1 + the layer's index in that borehole's
/// layer list for a side at the borehole; -(1 + index of the borehole's current layer) for a side at a
/// thinning-out point between the boreholes. A side holds x, y, top and bottom elevation (in this order);
/// a side where the layer has thinned out has top equal to bottom. The first side always belongs to the
/// first borehole of the section.
struct tagGeoPouMianUnit {
  int nIndex1 = 0;            ///< number of the first side
  int nIndex2 = 0;            ///< number of the second side
  double dSide1[4] = {0, 0, 0, 0};  ///< x, y, top, bottom at the first side
  double dSide2[4] = {0, 0, 0, 0};  ///< x, y, top, bottom at the second side
  double dValue1 = -1.0;      ///< layer value at the first side
  double dValue2 = -1.0;      ///< layer value at the second side
  int nDiCengIndex = -1;      ///< the unit's stratum
  int nSubDiCengIndex = -1;   ///< -1 for a main-stratum unit; the thinning sub layer's stratum for the
                              ///< units of a lens and of the main stratum around it
};
