#pragma once
// Inside the DXF windows: every entity of the drawing model turned into shapes in model units (runs of
// points, open or closed, filled or not, or a text), each with the colour index and dash pattern it shows
// in. Inserts and dimensions give the shapes of their block's entities, placed by the insert; the window
// paints, measures and picks these shapes, so that what is drawn is what is picked.

#include <string>
#include <vector>

class ACAD_ENTITY;

namespace dxfwnd {

struct Pt {
  double x, y;
};

/// A run of points (a point, a polyline, or a closed ring that may be filled), or a text.
struct Shape {
  std::vector<Pt> pts;       ///< for a text: its box, left-bottom corner first, along the text
  bool closed = false;
  bool filled = false;
  int colour = 7;            ///< AutoCAD colour index, 1..255 (7: the default black or white)
  std::vector<double> dash;  ///< dash pattern in model units (dash > 0, gap < 0, dot 0); empty: solid
  bool text = false;
  std::string chars;         ///< the text (GBK)
  Pt at{0, 0};               ///< the text's left end on its base line
  double height = 0;         ///< text height, model units
  double angle = 0;          ///< text direction, degrees counter-clockwise
  double widthFactor = 1;
};

/// Deepest nesting of inserts that is followed; deeper ones, and a block inserted into itself, stop.
constexpr int kMaxInsertDepth = 16;

/// The shapes of an entity in model units (plan: x and y); none for a kind that is not shown.
std::vector<Shape> EntityShapes(ACAD_ENTITY* e);
/// Whether the entity's shapes can hold a text: it is a text, or an insert or dimension, whose block may hold one.
bool EntityMayShowText(const ACAD_ENTITY* e);

}  // namespace dxfwnd
