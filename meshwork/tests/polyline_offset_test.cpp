// Polyline offsets (constant and tapered) and thinning by distance and by angle.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "meshwork/polyline.h"

using TriMesh::CKvPoint3d;

namespace {

// Checks polyline offsetting and thinning against points worked out by hand. An input is built
// from a point list, passed to GetOffset2D, GetTrimmedOffset or Sample2D, and the output polyline
// is read back and compared point by point within 1e-9. One table drives both GetOffset2D
// overloads over open lines. The other tests cover a closed ring, refused input that must leave
// the output alone, and thinning, where one output object is reused from call to call.
CKvPoint3d P(double x, double y, double z = 0.0)
{
    return CKvPoint3d(x, y, z);
}

CKvPolyLine Line(const std::vector<CKvPoint3d>& pts, bool closed = false)
{
    CKvPolyLine line;
    line.SetVertex(pts);
    line.SetClosed(closed);
    return line;
}

std::vector<CKvPoint3d> Pts(const CKvPolyLine& line)
{
    std::vector<CKvPoint3d> pts;
    line.OutputData(pts);
    return pts;
}

void ExpectPts(const std::vector<CKvPoint3d>& got, const std::vector<CKvPoint3d>& want, const std::string& name)
{
    // The loop indexes want by got's size, so the counts must agree first. A failed ASSERT leaves
    // only this helper; the calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << name;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << name << " point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << name << " point " << i;
        EXPECT_NEAR(got[i].z, want[i].z, 1e-9) << name << " point " << i;
    }
}

}  // namespace

TEST(PolylineOffset, OffsetsTable)
{
    struct Case {
        const char* name;
        std::vector<CKvPoint3d> line;
        bool left;
        double taper;  // negative: the constant form
        double distance;
        bool taperStart, taperEnd;
        std::vector<CKvPoint3d> want;
    };
    // Offsets to the left of the direction of travel are positive here: along +x that is +y, along
    // +y it is -x. For the left corner at distance 1 the shifted lines y = 1 and x = 9 meet at
    // (9,1). In a taper the distance grows linearly from 0 at the end: with taper 5, the vertex at
    // x = 4 gets 4/5 = 0.8, and a new point (5,1) is expected where the two tapers meet.
    const std::vector<Case> cases = {
        {"straight left", {P(0, 0, 1), P(10, 0, 2)}, true, -1, 1, false, false, {P(0, 1, 1), P(10, 1, 2)}},
        {"straight right", {P(0, 0), P(10, 0)}, false, -1, 1, false, false, {P(0, -1), P(10, -1)}},
        {"right-angle corner", {P(0, 0), P(10, 0), P(10, 10)}, true, -1, 1, false, false,
         {P(0, 1), P(9, 1), P(9, 10)}},
        {"right-angle corner outside", {P(0, 0), P(10, 0), P(10, 10)}, false, -1, 1, false, false,
         {P(0, -1), P(11, -1), P(11, 10)}},
        // The rays from (10,0) and (10,1) cross: their offset points collapse into one.
        {"zigzag whose rays cross", {P(0, 0), P(10, 0), P(10, 1), P(0, 1)}, true, -1, 2, false, false,
         {P(0, 2), P(8, 2), P(0, -1)}},
        {"tapers at both ends", {P(0, 0), P(10, 0)}, true, 2, 1, true, true, {P(0, 0), P(2, 1), P(8, 1), P(10, 0)}},
        {"taper at the start", {P(0, 0), P(10, 0)}, true, 2, 1, true, false, {P(0, 0), P(2, 1), P(10, 1)}},
        {"taper at the end", {P(0, 0), P(10, 0)}, true, 2, 1, false, true, {P(0, 1), P(8, 1), P(10, 0)}},
        {"flags without taper", {P(0, 0), P(10, 0)}, true, 0, 1, false, false, {P(0, 1), P(10, 1)}},
        // Cut to half the length: both tapers meet in the middle, which keeps the full distance.
        {"taper longer than half", {P(0, 0), P(10, 0)}, true, 7, 1, true, true, {P(0, 0), P(5, 1), P(10, 0)}},
        {"tapers meeting between vertices", {P(0, 0), P(4, 0), P(6, 0), P(10, 0)}, true, 5, 1, true, true,
         {P(0, 0), P(4, 0.8), P(5, 1), P(6, 0.8), P(10, 0)}},
        {"tapers ending at vertices", {P(0, 0), P(2, 0), P(8, 0), P(10, 0)}, true, 2, 1, true, true,
         {P(0, 0), P(2, 1), P(8, 1), P(10, 0)}},
        {"zero taper", {P(0, 0), P(10, 0)}, true, 0, 1, true, true, {P(0, 1), P(10, 1)}},
        {"negative taper", {P(0, 0), P(10, 0)}, false, -3, 1, true, true, {P(0, -1), P(10, -1)}},
    };
    for (const Case& c : cases) {
        CKvPolyLine out;
        const CKvPolyLine line = Line(c.line);
        // The constant overload runs only for a negative taper with both flags off. The "negative
        // taper" case (-3, both flags on) and "flags without taper" (0, both off) therefore reach
        // the tapering overload, and both expect a plain offset.
        const bool ok = c.taper < 0 && !c.taperStart && !c.taperEnd
                            ? line.GetOffset2D(c.distance, out, c.left)
                            : line.GetOffset2D(c.taper, c.distance, out, c.left, c.taperStart, c.taperEnd);
        EXPECT_TRUE(ok) << c.name;
        ExpectPts(Pts(out), c.want, c.name);
        // Still runs when ExpectPts stopped at a count mismatch, so a NaN or infinity in a list of
        // the wrong length is reported too.
        for (const CKvPoint3d& p : Pts(out))
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.name;
    }
}

TEST(PolylineOffset, ClosedSquareAndRefusals)
{
    // A counter-clockwise square offset to the left shrinks by the distance on every side.
    CKvPolyLine out;
    ASSERT_TRUE(Line({P(0, 0), P(4, 0), P(4, 4), P(0, 4)}, true).GetOffset2D(1, out, true));
    ExpectPts(Pts(out), {P(1, 1), P(3, 1), P(3, 3), P(1, 3)}, "closed square");
    EXPECT_TRUE(out.IsClosed());

    // Filled with points none of the calls below would produce, so a write by any of them shows in
    // the final comparison.
    CKvPolyLine untouched = Line({P(7, 7), P(8, 8)});
    EXPECT_FALSE(Line({P(0, 0)}).GetOffset2D(1, untouched, true));
    // The first 1 is the taper length, the second the distance.
    EXPECT_FALSE(Line({P(0, 0)}).GetOffset2D(1, 1, untouched, true, true, true));
    // A distance vector of the wrong length, or a closed polyline of two points, leaves out as it was.
    Line({P(0, 0), P(5, 0), P(10, 0)}).GetTrimmedOffset(true, {1.0, 1.0}, untouched);
    // Two distances match both the points and the sides of this ring, so the refusal comes from
    // the number of points, not from the vector's length.
    Line({P(0, 0), P(5, 0)}, true).GetTrimmedOffset(true, {1.0, 1.0}, untouched);
    ExpectPts(Pts(untouched), {P(7, 7), P(8, 8)}, "untouched");
}

TEST(PolylineOffset, Thinning)
{
    CKvPolyLine out;
    // Set before the call because the inputs are open: a flag copied from the input would turn it
    // off.
    out.SetClosed(true);
    ASSERT_TRUE(Line({P(0, 0), P(0.5, 0), P(5, 0), P(5.2, 0)}).Sample2D(1, out, true));
    ExpectPts(Pts(out), {P(0, 0), P(5.2, 0)}, "by distance");
    EXPECT_TRUE(out.IsClosed());  // out's flag stays

    // The limit is the largest turn that stays: (1,0) and (2,0) turn by 0 and remain, while (3,0)
    // turns by pi/2, above 0.5, and goes. (2,0) stays even though the new run to (3,3) bends there
    // by about 1.25. out still holds the previous result, so the exact list also shows that old
    // points are replaced.
    ASSERT_TRUE(Line({P(0, 0), P(1, 0), P(2, 0), P(3, 0), P(3, 3)}).Sample2D(0.5, out, false));
    ExpectPts(Pts(out), {P(0, 0), P(1, 0), P(2, 0), P(3, 3)}, "by angle");
    // A gentle turn stays.
    ASSERT_TRUE(Line({P(0, 0), P(10, 0), P(20, 1)}).Sample2D(0.5, out, false));
    // The turn at (10,0) is atan(1/10), about 0.1 and below 0.5.
    EXPECT_EQ(out.NumVerts(), 3u);

    // Three points are enough to thin, so the negative limit is what gets refused; in the next
    // call the limit is fine and two points are too few.
    EXPECT_FALSE(Line({P(0, 0), P(1, 0), P(2, 0)}).Sample2D(-1, out, true));
    EXPECT_FALSE(Line({P(0, 0), P(1, 0)}).Sample2D(1, out, true));
}
