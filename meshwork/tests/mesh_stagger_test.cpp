// Fault offset of a stratum surface: a fault crossing the whole stratum, a fault ending inside it, the
// crossed and plain joins of the bands, and the failures with their texts.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mesh_fixtures.h"
#include "meshwork/mesh_boolean.h"
#include "meshwork/mesh_data.h"

using TriMesh::CKvMeshBoolean;
using TriMesh::CKvMeshData;
using TriMesh::CKvPoint3d;
using fixtures::P;

namespace {

// The texts as the library holds them (this suite is built with the same GBK execution character set).
const std::string kNoTrace = "\n获取岩层面和断层面交线失败!\n";
const std::string kManyTraces = "\n岩层面和断层面交线有多条!\n";
const std::string kLeftShiftOutside = "\n左侧错动范围线：完全超出岩层范围!\n";
const std::string kLeftThrowPartly = "\n左侧断距范围线：部分超出岩层范围!\n";
const std::string kRightShiftOutside = "\n右侧错动范围线：完全超出岩层范围!\n";
const std::string kNoBand = "\n错动面创建失败!\n";

double StratumZ(double x, double /*y*/)
{
    return 0.1 * x;
}

/// A gently dipping stratum over [0, 100] x [0, 100], cells of 10 split into two triangles each.
std::vector<CKvTri3d> Stratum(int cells = 10, double size = 100.0)
{
    std::vector<CKvTri3d> tris;
    const double step = size / cells;
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            const double x0 = i * step, y0 = j * step, x1 = x0 + step, y1 = y0 + step;
            const CKvPoint3d a = P(x0, y0, StratumZ(x0, y0)), b = P(x1, y0, StratumZ(x1, y0)),
                             c = P(x1, y1, StratumZ(x1, y1)), d = P(x0, y1, StratumZ(x0, y1));
            tris.emplace_back(a, b, c);
            tris.emplace_back(a, c, d);
        }
    }
    return tris;
}

/// Fault plane z = 2 (x - x0) spanning x0 - 30 .. x0 + 30 and y from ylo to yhi.
double FaultZ(double x, double x0)
{
    return 2.0 * (x - x0);
}

std::vector<CKvTri3d> Fault(double x0, double ylo, double yhi)
{
    const CKvPoint3d a = P(x0 - 30, ylo, FaultZ(x0 - 30, x0)), b = P(x0 + 30, ylo, FaultZ(x0 + 30, x0)),
                     c = P(x0 + 30, yhi, FaultZ(x0 + 30, x0)), d = P(x0 - 30, yhi, FaultZ(x0 - 30, x0));
    return {CKvTri3d(a, b, c), CKvTri3d(a, c, d)};
}

std::vector<CKvTri3d> Tris(const CKvMeshData& m)
{
    std::vector<CKvTri3d> t;
    m.OutputData(t);
    return t;
}

bool SameTris(const std::vector<CKvTri3d>& a, const std::vector<CKvTri3d>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            if (!(a[i].m_pts[k] == b[i].m_pts[k]))
                return false;
        }
    }
    return true;
}

bool OnStratum(const CKvPoint3d& p)
{
    return std::fabs(p.z - StratumZ(p.x, p.y)) < 1e-6;
}

bool OnFault(const CKvPoint3d& p, double x0)
{
    return std::fabs(p.z - FaultZ(p.x, x0)) < 1e-6;
}

bool OnSquare(const CKvPoint3d& p)
{
    return std::fabs(p.x) < 1e-6 || std::fabs(p.y) < 1e-6 || std::fabs(p.x - 100) < 1e-6 || std::fabs(p.y - 100) < 1e-6;
}

}  // namespace

TEST(StaggerMesh, FaultAcrossTheWholeStratum)
{
    const double x0 = 50.0;
    const double traceX = 100.0 / 1.9;  // where 0.1 x = 2 (x - 50)
    for (bool crossed : {false, true}) {
        CKvMeshData stratum, fault;
        stratum.InputData(Stratum(), true);
        fault.InputData(Fault(x0, -20, 120), true);
        CString message("kept");
        ASSERT_TRUE(CKvMeshBoolean::StaggerMesh(stratum, fault, 10.0, 20.0, 5.0, message, crossed));
        EXPECT_STREQ(static_cast<const char*>(message), "kept");
        const std::vector<CKvTri3d> tris = Tris(stratum);
        bool spansTrace = false;
        int bands = 0;
        for (const CKvTri3d& t : tris) {
            const double cx = (t.m_pts[0].x + t.m_pts[1].x + t.m_pts[2].x) / 3;
            const bool flat = OnStratum(t.m_pts[0]) && OnStratum(t.m_pts[1]) && OnStratum(t.m_pts[2]);
            if (flat) {
                // What is left of the stratum lies outside the zone between the displacement lines.
                EXPECT_TRUE(cx < traceX - 20 + 1e-6 || cx > traceX + 20 - 1e-6) << cx;
                continue;
            }
            ++bands;
            double lo = 1e9, hi = -1e9;
            for (const CKvPoint3d& p : t.m_pts) {
                lo = std::min(lo, p.x);
                hi = std::max(hi, p.x);
            }
            spansTrace = spansTrace || (lo < traceX - 1 && hi > traceX + 1);
        }
        EXPECT_GT(bands, 0);
        // Plain joins stay on their side of the trace; crossed joins reach over it.
        EXPECT_EQ(spansTrace, crossed);
        // No gap along the seams: every open edge lies on the stratum's square outline or on the fault.
        for (const auto& e : fixtures::OpenEdges(tris))
            EXPECT_TRUE((OnSquare(e.first) && OnSquare(e.second)) || (OnFault(e.first, x0) && OnFault(e.second, x0)))
                << "(" << e.first.x << "," << e.first.y << "," << e.first.z << ")-(" << e.second.x << ","
                << e.second.y << "," << e.second.z << ") crossed " << crossed;
    }
}

TEST(StaggerMesh, FaultEndingInsideTheStratum)
{
    for (bool crossed : {false, true}) {
        CKvMeshData stratum, fault;
        stratum.InputData(Stratum(), true);
        fault.InputData(Fault(50.0, -20, 60), true);
        CString message("kept");
        ASSERT_TRUE(CKvMeshBoolean::StaggerMesh(stratum, fault, 10.0, 20.0, 15.0, message, crossed));
        EXPECT_STREQ(static_cast<const char*>(message), "kept");
        // The zone closes inside the stratum: the stratum stays whole beyond the trace's inner end, and
        // bands were made.
        int bands = 0;
        for (const CKvTri3d& t : Tris(stratum)) {
            const double cy = (t.m_pts[0].y + t.m_pts[1].y + t.m_pts[2].y) / 3;
            const bool flat = OnStratum(t.m_pts[0]) && OnStratum(t.m_pts[1]) && OnStratum(t.m_pts[2]);
            if (cy > 62) {
                EXPECT_TRUE(flat) << crossed;
            }
            bands += flat ? 0 : 1;
        }
        EXPECT_GT(bands, 0) << crossed;
    }
}

TEST(StaggerMesh, FailuresLeaveTheStratumAsItWas)
{
    struct Case {
        const char* name;
        std::vector<CKvTri3d> stratum, fault;
        double throwDist, width;
        std::string text;
    };
    std::vector<CKvTri3d> twoFaults = Fault(30, -20, 120);
    for (const CKvTri3d& t : Fault(75, -20, 120))
        twoFaults.push_back(t);
    const std::vector<Case> cases = {
        {"fault apart", Stratum(), Fault(300, -20, 120), 10, 20, kNoTrace},
        {"two traces", Stratum(), twoFaults, 10, 20, kManyTraces},
        // The cut lies within one stratum triangle: its draped chord is one piece, no trace.
        {"no trace", Stratum(1, 100), Fault(50, 10, 30), 10, 20, kNoTrace},
        {"displacement line outside", Stratum(), Fault(50, -20, 120), 10, 200, kLeftShiftOutside},
        {"throw line beyond the fault", Stratum(), Fault(50, -20, 120), 80, 20, kLeftThrowPartly},
        // The trace runs at x = 52.6: at 50 to each side only one displacement line leaves the stratum.
        {"one displacement line outside", Stratum(), Fault(50, -20, 120), 10, 50, kRightShiftOutside},
        // Half the throw equals the width: each band's two lines lie over each other in plan, no triangle.
        {"band without area", Stratum(), Fault(50, -20, 120), 40, 20, kNoBand},
    };
    for (const Case& c : cases) {
        CKvMeshData stratum, fault;
        stratum.InputData(c.stratum, true);
        fault.InputData(c.fault, true);
        const std::vector<CKvTri3d> before = Tris(stratum);
        CString message;
        EXPECT_FALSE(CKvMeshBoolean::StaggerMesh(stratum, fault, c.throwDist, c.width, 5.0, message, false)) << c.name;
        EXPECT_EQ(std::string(static_cast<const char*>(message)), c.text) << c.name;
        EXPECT_TRUE(SameTris(Tris(stratum), before)) << c.name;
    }
    // An empty stratum has no trace.
    CKvMeshData empty, fault;
    fault.InputData(Fault(50, -20, 120), true);
    CString message;
    EXPECT_FALSE(CKvMeshBoolean::StaggerMesh(empty, fault, 10, 20, 5, message, false));
    EXPECT_EQ(std::string(static_cast<const char*>(message)), kNoTrace);
}
