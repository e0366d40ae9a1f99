// The drawing calls of the structural pen: lines and arcs of a line type, and aligned dimensions as
// DIMENSION entities with their blocks.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "sketchkit/records.h"
#include "widgetry/dxf_block.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
/// Text height and end-mark size per unit of the pen's scale.
constexpr float kTextPerScale = 2.5f;
constexpr float kMarkPerScale = 1.0f;

// Colour 0 is BYBLOCK in DXF: the parts of a dimension's block take the colour of the DIMENSION
// that shows them. Returns its argument, so a call can stand inside AddEntity.
ACAD_ENTITY* ByBlock(ACAD_ENTITY* e) {
  e->m_nColor = 0;
  return e;
}

// Narrows to float only here, so the geometry before it keeps double precision. Each caller hands
// the new line straight to a block.
ACAD_LINE* BlockLine(double x1, double y1, double x2, double y2) {
  auto* line = new ACAD_LINE;
  line->m_fX1 = static_cast<float>(x1);
  line->m_fY1 = static_cast<float>(y1);
  line->m_fZ1 = 0.0f;
  line->m_fX2 = static_cast<float>(x2);
  line->m_fY2 = static_cast<float>(y2);
  line->m_fZ2 = 0.0f;
  ByBlock(line);
  return line;
}

}  // namespace

// Starts with scale 1, oblique ticks and a dimension count of 0, so the first block name tried is
// "*D1".
CPenSGT::CPenSGT(COptItem* options)
    : CPenJT(false), m_pOptions(options), m_fBiLi(1.0f), m_nJTState(0), m_nDimCount(0) {}

// The label texts go before the pen part, as members always go before their base.
CPenSGT::~CPenSGT() = default;

const char* CPenSGT::LineTypeName(ELINETYPE type) {
  switch (type) {
    case LT_BYLAYER:
      return "BYLAYER";
    case LT_DASHED:
      return "DASHED";
    case LT_HIDDEN:
      return "HIDDEN";
    case LT_CENTER:
      return "CENTER";
    case LT_DASHDOT:
      return "DASHDOT";
    case LT_DOT:
      return "DOT";
    case LT_BYBLOCK:
      return "BYBLOCK";
    case LT_CONTINUOUS:
    default:
      return "CONTINUOUS";
  }
}

// A zero, negative, infinite or NaN scale is ignored and the former one stays, so m_fBiLi is
// positive at all times.
void CPenSGT::SetCurBiLi(float scale, int /*mode*/) {
  if (std::isfinite(scale) && scale > 0.0f) m_fBiLi = scale;
}

ACAD_LINE* CPenSGT::Draw_Line(ELINETYPE type, float x1, float y1, float x2, float y2, int flag,
                              const char* /*extra*/, const char* layer) {
  // BYLAYER, BYBLOCK and CONTINUOUS are used without a look-up. For another type the default line
  // types are added once its name is not found, before the line refers to it.
  if (type != LT_BYLAYER && type != LT_CONTINUOUS && type != LT_BYBLOCK && GetLType(LineTypeName(type)) == nullptr)
    Add_Default_LineType();
  ACAD_LINE* line = CBase_SGT::Draw_Line(x1, y1, x2, y2, static_cast<float>(flag));
  line->SetLTypeName(LineTypeName(type));
  if (layer != nullptr) line->SetLayerName(layer);
  return line;
}

ACAD_ARC* CPenSGT::Draw_Arc(ELINETYPE type, float cx, float cy, float r, float startDeg, float endDeg, int flag,
                            const char* /*extra*/, const char* layer) {
  // The same look-up as in Draw_Line, so an arc can be the first entity to need a line type.
  if (type != LT_BYLAYER && type != LT_CONTINUOUS && type != LT_BYBLOCK && GetLType(LineTypeName(type)) == nullptr)
    Add_Default_LineType();
  ACAD_ARC* arc = CBase_SGT::Draw_Arc(cx, cy, r, startDeg, endDeg, static_cast<float>(flag));
  arc->SetLTypeName(LineTypeName(type));
  if (layer != nullptr) arc->SetLayerName(layer);
  return arc;
}

// Turns start, length and direction into two end points and takes their midpoint as text point,
// which puts the dimension line on the measured points: (0, 0), length 100, 0 degrees gives the
// end (100, 0) and the text point (50, 0).
ACAD_DIMENSION* CPenSGT::Draw_AlignedDim(int type, float x, float y, float length, float dirDeg,
                                         const char* textPos, const char* extra) {
  const double a = dirDeg * kPi / 180.0;
  const double x2 = x + length * std::cos(a), y2 = y + length * std::sin(a);
  return Draw_AlignedDim(type, x, y, static_cast<float>(x2), static_cast<float>(y2), static_cast<float>((x + x2) / 2.0),
                         static_cast<float>((y + y2) / 2.0), textPos, extra);
}

ACAD_DIMENSION* CPenSGT::Draw_AlignedDim(int /*type*/, float x1, float y1, float x2, float y2, float tx, float ty,
                                         const char* textPos, const char* /*extra*/) {
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  const double len = std::sqrt(dx * dx + dy * dy);
  // Coinciding points have no direction to divide by. The negated test also catches NaN, and
  // leaving here uses up no block name; callers must expect null.
  if (!(len > 0.0)) return nullptr;
  const double ux = dx / len, uy = dy / len;
  // The direction turned 90 degrees counter-clockwise; a positive offset therefore lies to the
  // left of the way from point 1 to point 2.
  const double nx = -uy, ny = ux;
  // The dimension line runs parallel to the measured points through the text point.
  const double off = (static_cast<double>(tx) - x1) * nx + (static_cast<double>(ty) - y1) * ny;
  // Feet of the measured points on the dimension line: (0, 0) to (100, 0) with text point (50, 20)
  // gives off 20 and the ends (0, 20) and (100, 20).
  const double q1x = x1 + nx * off, q1y = y1 + ny * off, q2x = x2 + nx * off, q2y = y2 + ny * off;

  char name[32];
  // Counts on past names the drawing already holds, so no dimension shares or replaces another's
  // block.
  do {
    std::snprintf(name, sizeof name, "*D%d", ++m_nDimCount);
  } while (GetBlock(name) != nullptr);
  auto* block = new ACAD_BLOCK;
  block->SetName(name);
  block->m_nFlag = ACAD_BLOCK::kAnonymous;
  block->AddEntity(BlockLine(q1x, q1y, q2x, q2y));
  // With no offset the extension lines would have zero length, so they are left out.
  if (std::fabs(off) > 0.0) {
    block->AddEntity(BlockLine(x1, y1, q1x, q1y));
    block->AddEntity(BlockLine(x2, y2, q2x, q2y));
  }
  const double mark = kMarkPerScale * m_fBiLi;
  // The third value is the sign that leads along the direction from that end into the dimension.
  const double ends[2][3] = {{q1x, q1y, 1.0}, {q2x, q2y, -1.0}};
  for (const auto& e : ends) {
    const double px = e[0], py = e[1], inward = e[2];
    if (m_nJTState) {
      // A filled arrow whose tip lies on the end, pointing outwards.
      auto* solid = new ACAD_SOLID;
      // The arrow's base lies one mark inside the tip and reaches mark/6 to either side: at scale
      // 1 it is 1 long and 1/3 wide.
      const double bx = px + ux * mark * inward, by = py + uy * mark * inward;
      solid->m_fX1 = static_cast<float>(px), solid->m_fY1 = static_cast<float>(py), solid->m_fZ1 = 0.0f;
      solid->m_fX2 = static_cast<float>(bx + nx * mark / 6.0), solid->m_fY2 = static_cast<float>(by + ny * mark / 6.0);
      solid->m_fZ2 = 0.0f;
      solid->m_fX3 = static_cast<float>(bx - nx * mark / 6.0), solid->m_fY3 = static_cast<float>(by - ny * mark / 6.0);
      solid->m_fZ3 = 0.0f;
      // A SOLID has four corners; repeating the third makes it a triangle.
      solid->m_fX4 = solid->m_fX3, solid->m_fY4 = solid->m_fY3, solid->m_fZ4 = 0.0f;
      block->AddEntity(ByBlock(solid));
    } else {
      // An oblique tick at 45 degrees across the end.
      const double h = mark / 2.0 / std::sqrt(2.0);
      const double tx1 = (ux + nx) * h, ty1 = (uy + ny) * h;
      block->AddEntity(BlockLine(px - tx1, py - ty1, px + tx1, py + ty1));
    }
  }
  // The measured length, centred, upright, above the dimension line for "TC".
  double textDeg = std::atan2(uy, ux) * 180.0 / kPi;
  // Brings the angle into the range above -90 up to 90, so the text is never upside down: 180
  // becomes 0, -135 becomes 45 and -90 becomes 90.
  if (textDeg <= -90.0) textDeg += 180.0;
  if (textDeg > 90.0) textDeg -= 180.0;
  const double tr = textDeg * kPi / 180.0;
  // Up as seen by the reader of the text, taken from the corrected angle, so swapping the two
  // points does not move the text to the other side.
  const double upx = -std::sin(tr), upy = std::cos(tr);
  const double height = kTextPerScale * m_fBiLi;
  const bool above = textPos != nullptr && std::strcmp(textPos, "TC") == 0;
  const double mx = (q1x + q2x) / 2.0, my = (q1y + q2y) / 2.0;
  // Distance of the baseline from the dimension line: a quarter of the text height above it, or
  // half a height below it, which centres the text on the line. At scale 1 that is 0.625 or -1.25.
  const double lift = above ? 0.25 * height : -0.5 * height;
  auto* text = new ACAD_TEXT;
  char measure[32];
  // Rounded to a whole number, halves away from zero: 99.5 reads "100". The pen's scale does not
  // enter the value.
  std::snprintf(measure, sizeof measure, "%ld", std::lround(len));
  text->SetText(measure);
  text->SetStyleName(GetCurStyle());
  text->m_fHeight = static_cast<float>(height);
  text->m_fRotation = static_cast<float>(textDeg);
  // Centred horizontally on the baseline. DXF then places the text by its alignment point, so that
  // point is set along with the insertion point below.
  text->m_nHAlign = 1;
  text->m_nVAlign = 0;
  text->m_fX = text->m_fAlignX = static_cast<float>(mx + upx * lift);
  text->m_fY = text->m_fAlignY = static_cast<float>(my + upy * lift);
  block->AddEntity(ByBlock(text));
  // The text is read again below for the dimension's text point, so it must outlive this call.
  AddBlock(block);

  auto* dim = new ACAD_DIMENSION;
  dim->SetBlockName(name);
  // Bit 32 states in DXF that the block belongs to this dimension alone, which the fresh name
  // ensures.
  dim->m_nDimType = ACAD_DIMENSION::kAligned | 32;
  dim->m_fDef1X = x1, dim->m_fDef1Y = y1, dim->m_fDef1Z = 0.0f;
  dim->m_fDef2X = x2, dim->m_fDef2Y = y2, dim->m_fDef2Z = 0.0f;
  // The definition point fixes where the dimension line runs; the end at the second point serves
  // for it.
  dim->m_fDefX = static_cast<float>(q2x), dim->m_fDefY = static_cast<float>(q2y), dim->m_fDefZ = 0.0f;
  dim->m_fTextX = text->m_fAlignX, dim->m_fTextY = text->m_fAlignY, dim->m_fTextZ = 0.0f;
  AddEntity(dim);
  dim->SetLayerName(GetCurLayer());
  return dim;
}
