#pragma once
// The borehole columns and names of many boreholes drawn together. A site of ten thousand boreholes has
// some fifty thousand layer columns of 144 triangles each; drawn one by one (CGjZuanKong3D::DrawGL) every
// column is a glBegin of its own with a normal worked out per triangle, and every name is written with
// the font again at every paint. Here the columns of boreholes next to each other in the drawing order are
// one indexed vertex array, corners carrying their column's colour and their triangle's normal, drawn
// with one call in the state CGjZuanKong3D::DrawGL sets; the names follow, each drawn from a picture of
// it written once (gl_text.h). Internal to the library; drawing needs a GL context.
//
// What is drawn is what the boreholes drawn one by one give: the same triangles in the same order, with
// the normals and colours Draw_Faces sends, and the names at the same raster positions. Two things differ
// by their nature. The columns are placed at the borehole by this code instead of by the model-view matrix
// (one matrix cannot place many boreholes), so a corner may land a rounding of a float away from where the
// matrix puts it. The names of a run are drawn after all its columns instead of each after its own
// borehole's: with the depth test, a name and a later column meeting at exactly equal depth could cover
// each other the other way round.

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "scenecore/view/gl_text.h"

class CGjZuanKong3D;
class CKvGeoZuanKong;

namespace model3d {

/// The columns and names of a run of consecutive boreholes.
class ColumnRun {
 public:
  /// The pictures of the names, by text. Every name drawn in a run so far keeps its picture, shared by the
  /// models of the process (the survey model and the section model show the same boreholes), so that a
  /// name is written with the font once.
  using Pictures = std::unordered_map<std::string, SGLTextPicture>;
  /// One name: its raster position (the collar at display scale), its text and picture.
  struct Label {
    GLfloat at[3];
    const Pictures::value_type* entry;
  };
  /// What a borehole was drawn from, compared with it at every drawing (a few values each).
  struct Record {
    const CGjZuanKong3D* component;
    const CKvGeoZuanKong* borehole;
    double x, y, level;
    unsigned layout;  ///< the component's LayoutCount()
    std::string name;
    /// Whether the component still holds what this record was made from.
    bool Matches(const CGjZuanKong3D& gj) const;
  };
  /// Appends the columns and the name of the borehole component (which must draw: borehole, project and
  /// linking switch set) at the display offset and scale (display[0..2], display[3..5]), and its record.
  void Add(const CGjZuanKong3D& gj, const double display[6], std::vector<Record>& records);
  /// Makes room for the columns of `layers` filled layers.
  void Reserve(size_t layers);
  /// Draws the columns, then the names, as CGjZuanKong3D::DrawGL draws them. With GLTextMarks() set (a
  /// view measuring its scene) the names are marked as DrawTextDCToBMP marks them, not drawn.
  void Draw() const;
  /// Triangles in the run.
  size_t Triangles() const { return m_index.size() / 3; }
  size_t Labels() const { return m_labels.size(); }

 private:
  std::vector<GLfloat> m_position, m_normal, m_colour;  ///< per vertex: 3 floats each
  std::vector<GLuint> m_index;                          ///< three per triangle
  std::vector<Label> m_labels;
  std::vector<float> m_xs, m_ys;  ///< ring points, kept to save allocations
  std::vector<GLuint> m_last;     ///< the vertex each corner of a cap became, kept likewise
};

}  // namespace model3d
