#pragma once
// The grade bands of the liquefaction zoning map (CKvGeoInfoBase::DrawYeHuaTu): limits, colours, legend
// texts and the cutting of one mesh triangle into bands of one grade each.

#include "boreframe/boreframe_export.h"

class CBase_SGT;

namespace model3d {

/// Grade limits t0, t1, t2 of the liquefaction index.
constexpr double kYeHuaLimit[3] = {0.0, 5.0, 15.0};
/// Index units: an index passes a limit only beyond this, so a logged value equal to a limit but for rounding does not.
constexpr double kYeHuaLimitMargin = 1e-5;
/// Solid colour of grades 0 to 3.
constexpr int kYeHuaColor[4] = {130, 140, 150, 160};
/// Legend text of grades 0 to 3.
BOREFRAME_API const char* YeHuaGradeText(int grade);

/// Cuts the triangle (x[i], y[i]) with the node values v[i] along the grade limits and draws each band as
/// solids in its grade's colour (the builder's current colour is left as it was). The bands cover the
/// triangle once: grade 0 up to half-way between t0 and the smaller of t1 and the far corner's value,
/// grade 1 up to t1, grade 2 up to t2, grade 3 beyond.
BOREFRAME_API void DrawYeHuaTriangle(CBase_SGT* sgt, const double x[3], const double y[3], const float v[3]);

}  // namespace model3d
