#pragma once
// The borehole columns and names of many boreholes drawn together. A site of ten thousand boreholes has
// some fifty thousand layer columns of 144 triangles each; drawn one by one (CGjZuanKong3D::DrawGL) every
// column is a glBegin of its own with a normal worked out per triangle, and every name is written with
// the font again at every paint. Here the columns of boreholes next to each other in the drawing order are
// one indexed vertex array, corners carrying their column's colour and their triangle's normal, drawn
// with one call in the state CGjZuanKong3D::DrawGL sets; the names follow, each written once into a picture
// (gl_text.h), the pictures of a run side by side in one texture, and drawn with one call: a quad a name in
// window coordinates, where glBitmap would put the picture at the name's raster position (the floor of
// it, dropped outside the view volume), at its depth, black where a bit is set. In feedback and selection
// (and when GL cannot hold the texture) each name is drawn as its bitmap. Internal to the library; drawing
// needs a GL context.
//
// What is drawn is what the boreholes drawn one by one give: the same triangles in the same order, with
// the normals and colours Draw_Faces sends, and the names at the same raster positions. Two things differ
// by their nature. The columns are placed at the borehole by this code instead of by the model-view matrix
// (one matrix cannot place many boreholes), so a corner may land a rounding of a float away from where the
// matrix puts it, and a name's raster position is worked out here in floats as GL does, so a rounding
// apart. The names of a run are drawn after all its columns instead of each after its own
// borehole's: with the depth test, a name and a later column meeting at exactly equal depth could cover
// each other the other way round.

#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "scenecore/view/gl_text.h"

class CGjZuanKong3D;
class CKvGeoZuanKong;

namespace model3d {

/// The columns and names of a run of consecutive boreholes.
///
/// What a run draws is kept apart from the run, shared by every run of the process made from the same
/// boreholes laid out alike at the same display offset and scale: the survey-borehole model and the
/// linking-section model show the same boreholes, and the second to be drawn takes the first's columns
/// instead of making its own. The columns are held in GL buffer objects of the process's share group,
/// filled at their first drawing (the copy in memory is then let go), so that a drawing does not send them
/// again; made again only when the boreholes change (or the share group was deleted with its last
/// context). A corner is three floats of position and three of normal, and its colour four bytes when every
/// colour of the run is a whole number of 255ths (as GL reads a byte colour: the same colour), else three
/// floats.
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
  /// What the run draws, shared (defined in column_runs.cpp).
  struct Arrays;

  /// Makes the run of the borehole components (each must draw: borehole, project and linking switch set)
  /// at the display offset and scale (display[0..2], display[3..5]), taking the columns of a live run made
  /// alike when there is one; appends the components' records.
  void Make(const std::vector<const CGjZuanKong3D*>& components, const double display[6],
            std::vector<Record>& records);
  /// Whether the run can be drawn as it is: false when its buffer objects went with their share group.
  bool Drawable() const;
  /// Draws the columns, then the names, as CGjZuanKong3D::DrawGL draws them. With GLTextMarks() set (a
  /// view measuring its scene) the names are marked as DrawTextDCToBMP marks them, not drawn.
  void Draw() const;
  /// Triangles in the run.
  size_t Triangles() const;
  size_t Labels() const;
  /// The columns' corners (vertices) and their bytes, in memory or in buffer objects.
  size_t Corners() const;
  size_t Bytes() const;
  /// Whether `other` draws from the same columns as this run.
  bool SharesWith(const ColumnRun& other) const { return m_arrays != nullptr && m_arrays == other.m_arrays; }
  /// How many times column arrays were made in the process (not taken from another run).
  static std::uint64_t ArraysMade();

 private:
  std::shared_ptr<Arrays> m_arrays;
};

}  // namespace model3d
