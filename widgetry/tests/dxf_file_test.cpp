// DXF files: the R2000 writer checked by ezdxf (read, audit, entities, layers, line types, colours,
// coordinates, texts), files ezdxf wrote (R12, R2000, R2018) read back, the reader's handling of damaged
// and odd input, survey-sized coordinates read with a plan origin, and blocks that insert themselves.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dxf/dxf_fixture.h"
#include "platform/core/encoding.h"
#include "platform/core/input_limits.h"
#include "platform/tests/comma_locale.h"
#include "platform/tests/temp_folder.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/dxf_model.h"

namespace {

using dxftest::EntityLines;

// A temporary folder removed at the end of a test.
using TempDir = CTempFolder;

using dxftest::RunScript;
using dxftest::WithPrefix;

// One string for a whole list, so that a failed comparison shows the lines that differ and not
// just a count.
std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// Looks for the full line, not a part of it, so each field of the expected line has to match.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Binary mode keeps the bytes as they are on disk, which matters for the tests that search for
// exact line ends or GBK bytes.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DxfWriter, EzdxfReadsTheFixtureCleanAndEqual) {
  TempDir dir;
  DXF d;
  dxftest::BuildFixture(d);
  const std::string path = dir.File("fixture.dxf");
  ASSERT_EQ(d.Write_MemDxf_To_File(platform::Utf8ToGbk(path.c_str())), 1);

  // The single quotes are for the shell that RunScript starts.
  const std::vector<std::string> out = RunScript("'" + path + "'");
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0], "AUDIT|0|0") << Joined(out);
  EXPECT_TRUE(Contains(out, "VERSION|AC1015")) << Joined(out);
  // Layers with their colours and line types, and the line type's pattern.
  EXPECT_TRUE(Contains(out, "LAYER|" + dxftest::U(dxftest::kLayerGeo) + "|3|DASHED")) << Joined(out);
  // BuildFixture gives this layer no line type and does not add layer 0 at all: the values
  // expected here and in the next check are those the drawing supplies by itself.
  EXPECT_TRUE(Contains(out, "LAYER|" + dxftest::U(dxftest::kLayerDim) + "|1|CONTINUOUS")) << Joined(out);
  EXPECT_TRUE(Contains(out, "LAYER|0|7|CONTINUOUS")) << Joined(out);
  EXPECT_TRUE(Contains(out, "LTYPE|DASHED|5,-2.5")) << Joined(out);
  // Every entity and block, in order: kinds, layers, colours, line types, coordinates and text characters.
  std::vector<std::string> got = WithPrefix(out, "E|");
  // The short prefix takes the BLOCK| and the B| lines together and keeps their order, each
  // block's head followed by its entities, as EntityLines gives them.
  const std::vector<std::string> blocks = WithPrefix(out, "B");
  got.insert(got.end(), blocks.begin(), blocks.end());
  // ezdxf lists block lines after the model space; so do our lines.
  std::vector<std::string> want = EntityLines(d);
  // The script's view of the file is compared with the model still in memory, so an error in the
  // writer cannot be hidden by a matching one in the reader.
  EXPECT_EQ(Joined(got), Joined(want));
}

TEST(DxfWriter, UnwritablePathGivesZeroAndKeepsAnEarlierFile) {
  TempDir dir;
  DXF d;
  dxftest::BuildFixture(d);
  // A missing folder, an empty name and a null name each give 0.
  EXPECT_EQ(d.Write_MemDxf_To_File("/nonexistent-folder/x.dxf"), 0);
  EXPECT_EQ(d.Write_MemDxf_To_File(""), 0);
  EXPECT_EQ(d.Write_MemDxf_To_File(nullptr), 0);
  // A folder of that name cannot be replaced by the drawing: 0, and the folder stays.
  const std::string folder = dir.File("taken.dxf");
  // The folder gets a folder of its own inside it; finding that one again afterwards shows that
  // the outer one was neither emptied nor replaced.
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder + "/inside").c_str(), 0755), 0);
  EXPECT_EQ(d.Write_MemDxf_To_File(folder.c_str()), 0);
  EXPECT_EQ(access((folder + "/inside").c_str(), F_OK), 0);
  // The suffix has to be the one the writer uses for its side file, otherwise this check looks for
  // a name that is not in use.
  EXPECT_NE(access((folder + ".saving").c_str(), F_OK), 0);  // no side file left behind
  // A good write replaces an earlier file whole.
  const std::string path = dir.File("plan.dxf");
  { std::ofstream(path) << "old"; }
  EXPECT_EQ(d.Write_MemDxf_To_File(path.c_str()), 1);
  // The file must start with the first group, its code set to a width of three; nothing of "old"
  // may remain in front of it.
  EXPECT_EQ(ReadAll(path).rfind("  0\nSECTION\n", 0), 0u);
}

TEST(DxfWriter, ReferencesWithoutABlockNameKeepAnEmptyBlockOfTheirOwn) {
  TempDir dir;
  DXF d;
  // With "*D1" already in use, the nameless dimension has to move on to "*D2". The insert then
  // gets "*U3": the number goes on from the dimension's although the letter differs.
  ACAD_BLOCK* taken = new ACAD_BLOCK;
  taken->SetName("*D1");
  d.AddBlock(taken);
  d.AddEntity(new ACAD_DIMENSION);
  d.AddEntity(new ACAD_INSERT);
  const std::string path = dir.File("anonymous.dxf");
  ASSERT_EQ(d.Write_MemDxf_To_File(path.c_str()), 1);
  const std::vector<std::string> out = RunScript("'" + path + "'");
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0], "AUDIT|0|0") << Joined(out);
  EXPECT_TRUE(Contains(out, "E|DIMENSION|0|7|BYLAYER|*D2|0,0,0|0|STANDARD")) << Joined(out);
  EXPECT_TRUE(Contains(out, "E|INSERT|0|7|BYLAYER|*U3|0,0,0|1|1|0")) << Joined(out);
  EXPECT_STREQ(static_cast<ACAD_INSERT*>(d.GetEntity(1))->m_szBlockName, "");  // the drawing is not changed
}

TEST(DxfWriter, NumbersIgnoreTheProcessLocale) {
  TempDir dir;
  const locale_t comma = CommaLocale(dir);
  if (comma == static_cast<locale_t>(0)) GTEST_SKIP() << "no decimal-comma locale can be made here";
  // The comma locale is in force only from here to the uselocale call after the write. No
  // assertion stands in between, since one that failed would leave the test with the wrong locale
  // still set.
  const locale_t previous = uselocale(comma);
  CDXF_3D d;
  d.New_MemDxf();
  d.Draw_Line(0.5f, 1.25f, 0.0f, 3.0f, 4.0f, 5.0f);
  const std::string path = dir.File("locale.dxf");
  // The result is kept and checked only after the locale is back.
  const int written = d.Write_MemDxf_To_File(path.c_str());
  // The old locale must be back in force before the next line frees the other one; a locale in use
  // must not be freed.
  uselocale(previous);
  freelocale(comma);
  ASSERT_EQ(written, 1);
  const std::string text = ReadAll(path);
  // With the comma locale's rules these would be written "0,5" and "1,25". Both values are exact
  // in a float, so the text has no further digits.
  EXPECT_NE(text.find("\n0.5\n"), std::string::npos);
  EXPECT_NE(text.find("\n1.25\n"), std::string::npos);
}

// ---- reading ---------------------------------------------------------------------------------------

// Literals are GBK already (the tests compile with a GBK execution character set).
std::string Gbk(const char* gbk) { return gbk; }

// The writer and reader are checked against each other without the script: both drawings are
// summarised by EntityLines, and what the summary does not show (tables, owners, the report) is
// checked field by field.
TEST(DxfReader, ReadsBackWhatItWrote) {
  TempDir dir;
  DXF d;
  dxftest::BuildFixture(d);
  const std::string path = dir.File("fixture.dxf");
  ASSERT_EQ(d.Write_MemDxf_To_File(path.c_str()), 1);

  DXF back;
  DxfReadReport report;
  ASSERT_EQ(back.Read_Dxf_File(path.c_str(), 0.0, 0.0, &report), 1) << report.strError;
  EXPECT_EQ(report.nStatus, DxfReadReport::kOk);
  EXPECT_STREQ(report.strVersion, "AC1015");
  EXPECT_EQ(report.nSkipped, 0);
  EXPECT_EQ(report.nEntities, d.GetEntityCount());
  EXPECT_EQ(Joined(EntityLines(back)), Joined(EntityLines(d)));
  // An entity points back at the drawing that holds it. After a read that must be the drawing read
  // into, for the model space and, in the next line, for the entities inside a block.
  for (const ACAD_ENTITY* e : back.GetEntities()) EXPECT_EQ(e->m_pDxf, &back);
  for (const ACAD_ENTITY* e : back.GetBlock("BOLT")->GetEntities()) EXPECT_EQ(e->m_pDxf, &back);

  const ACAD_LAYER* geo = back.GetLayer(dxftest::kLayerGeo);
  ASSERT_NE(geo, nullptr);
  EXPECT_EQ(geo->m_nColor, 3);
  EXPECT_STREQ(geo->m_szLType, "DASHED");
  // Asked for in small letters although it is stored as DASHED: the lookup of table names ignores
  // ASCII case.
  const ACAD_LTYPE* dashed = back.GetLType("dashed");
  ASSERT_NE(dashed, nullptr);
  ASSERT_EQ(dashed->m_nElementCount, 2);
  EXPECT_EQ(dashed->m_fElement[0], 5.0f);
  EXPECT_EQ(dashed->m_fElement[1], -2.5f);
  // The length counts gaps as positive: 5 + 2.5, not 5 - 2.5.
  EXPECT_EQ(dashed->m_fPatternLength, 7.5f);
  const ACAD_STYLE* hz = back.GetStyle("HZ");
  ASSERT_NE(hz, nullptr);
  EXPECT_STREQ(hz->m_szBigFont, "gbcbig.shx");
  // BuildFixture adds no dimension style, so this one does not come from the fixture's own tables.
  EXPECT_NE(back.GetDimStyle("STANDARD"), nullptr);
  // Colours resolve the same way in the drawing read back.
  EXPECT_EQ(back.GetEntity(1)->GetColorNew(back.GetEntity(1)->m_nColor),
            d.GetEntity(1)->GetColorNew(d.GetEntity(1)->m_nColor));
}

TEST(DxfReader, ReadsFilesEzdxfWrote) {
  TempDir dir;
  // The script writes its files into the folder and prints nothing when it succeeds, so any line
  // in the answer is an error message.
  const std::vector<std::string> made = RunScript("--make '" + dir.Path() + "'");
  ASSERT_TRUE(made.empty()) << Joined(made);
  // Each file holds exactly one entity of a kind the reader leaves out, named in the last column;
  // it must turn up in the report under that name.
  const struct {
    const char* file;
    const char* version;
    const char* skipped;
  } rows[] = {{"r12.dxf", "AC1009", "TRACE"}, {"r2000.dxf", "AC1015", "MTEXT"}, {"r2018.dxf", "AC1032", "MTEXT"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    const std::string path = dir.File(row.file);
    DXF d;
    DxfReadReport report;
    ASSERT_EQ(d.Read_Dxf_File(path.c_str(), 0.0, 0.0, &report), 1) << report.strError;
    EXPECT_STREQ(report.strVersion, row.version);
    EXPECT_EQ(report.nSkipped, 1);
    EXPECT_EQ(report.skippedByType[row.skipped], 1);
    // The same entities as ezdxf sees them, the left-out kind aside; texts in GBK.
    const std::vector<std::string> out = RunScript("'" + path + "'");
    // What the reader should have kept: the script's entity and block lines without the left-out
    // kind and without hatches. Layers, versions and the audit are not compared here.
    std::vector<std::string> want;
    for (const std::string& line : out) {
      if (line.rfind(std::string("E|") + row.skipped + "|", 0) == 0) continue;
      if (line.rfind("E|HATCH|", 0) == 0) continue;  // an edge boundary, which the script does not list
      if (line.rfind("E|", 0) == 0 || line.rfind("B", 0) == 0) want.push_back(line);
    }
    std::vector<std::string> got;
    const ACAD_HATCH* hatch = nullptr;
    // Hatches are left out on this side too, to keep the lists alike; their vertices are checked
    // by number below.
    for (const std::string& line : EntityLines(d))
      if (line.rfind("E|HATCH|", 0) != 0) got.push_back(line);
    for (const ACAD_ENTITY* e : d.GetEntities())
      if (e->GetType() == ACAD_ENTITY_HATCH) hatch = static_cast<const ACAD_HATCH*>(e);
    EXPECT_EQ(Joined(got), Joined(want));
    // The edges become vertices: each edge's start, a half circle a bulge of 1 (-1 clockwise).
    if (std::string(row.version) != "AC1009") {
      ASSERT_NE(hatch, nullptr);
      ASSERT_EQ(hatch->GetVertexCount(), 4);
      // Each row is x, y and bulge. A half circle has bulge tan(180 / 4) = 1, so the edge from
      // (4,0) to (4,4) is one drawn counter-clockwise and the edge from (0,4) back to (0,0) one
      // drawn clockwise. The comparison allows 1e-5 because the start of an arc edge is calculated
      // from its centre, radius and angle.
      const float want_xyb[4][3] = {{0, 0, 0}, {4, 0, 1}, {4, 4, 0}, {0, 4, -1}};
      for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(hatch->m_aX[i], want_xyb[i][0], 1e-5) << i;
        EXPECT_NEAR(hatch->m_aY[i], want_xyb[i][1], 1e-5) << i;
        EXPECT_NEAR(hatch->m_aBulge[i], want_xyb[i][2], 1e-5) << i;
      }
      EXPECT_EQ(hatch->m_nColor, 2);
    }
    const ACAD_TEXT* t = nullptr;
    for (const ACAD_ENTITY* e : d.GetEntities())
      if (e->GetType() == ACAD_ENTITY_TEXT) t = static_cast<const ACAD_TEXT*>(e);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string(t->m_szText), Gbk("钻孔 ZK1"));
    EXPECT_NE(d.GetLayer(Gbk("地层A").c_str()), nullptr);
    EXPECT_NE(d.GetBlock("MARK"), nullptr);
    EXPECT_NE(d.GetLType("BYLAYER"), nullptr);  // R12 files have none: the drawing keeps its own
  }
  // A binary DXF is refused with its own answer, and the drawing keeps what it had.
  DXF binary;
  // The point is there to be found again: a refused file must leave it in place.
  binary.AddEntity(new ACAD_POINT);
  DxfReadReport report;
  EXPECT_EQ(binary.Read_Dxf_File(dir.File("binary.dxf").c_str(), 0.0, 0.0, &report), 0);
  EXPECT_EQ(report.nStatus, DxfReadReport::kBinary);
  EXPECT_FALSE(report.strError.IsEmpty());
  EXPECT_EQ(binary.GetEntityCount(), 1);
  // The same report is used a second time, so its status must be set anew by each read.
  EXPECT_EQ(binary.Read_Dxf_File(dir.File("missing.dxf").c_str(), 0.0, 0.0, &report), 0);
  EXPECT_EQ(report.nStatus, DxfReadReport::kCannotOpen);
}

// A small R12 file around the given entity groups.
std::string R12(const std::string& entities, const std::string& header = "") {
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n" + header + "0\nENDSEC\n" + "0\nSECTION\n2\nENTITIES\n" +
         entities + "0\nENDSEC\n0\nEOF\n";
}

TEST(DxfReader, DamagedInputFailsClearlyAndChangesNothing) {
  const std::string lw = "0\nLWPOLYLINE\n8\n0\n90\n5\n70\n0\n10\n0\n20\n0\n10\n1\n20\n1\n";
  // The start of a hatch with one polyline boundary, cut off just before group 93, the number of
  // its vertices. The rows add that count themselves: one far above the two points that follow,
  // and one below zero.
  const std::string hatchHead = "0\nHATCH\n8\n0\n2\nSOLID\n70\n1\n91\n1\n92\n2\n72\n0\n73\n1\n";
  const struct {
    const char* name;
    std::string text;
    int status;
    int line;  // 0: not checked
  } rows[] = {
      {"empty", "", DxfReadReport::kTruncated, 0},
      {"no EOF", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n20\n2\n0\nENDSEC\n", DxfReadReport::kTruncated, 0},
      {"cut inside a section", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n", DxfReadReport::kTruncated, 0},
      {"code without value", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10", DxfReadReport::kTruncated, 0},
      {"letters as code", R12("0\nLINE\nxy\n1\n"), DxfReadReport::kBadFormat, 17},
      {"code out of range", R12("0\nLINE\n5000\n1\n"), DxfReadReport::kBadFormat, 17},
      {"number that is not one", R12("0\nLINE\n10\n1.5x\n"), DxfReadReport::kBadFormat, 17},
      {"value where a group 0 belongs", "0\nSECTION\n2\nENTITIES\n8\n0\n0\nENDSEC\n0\nEOF\n", DxfReadReport::kBadFormat,
       5},
      {"no section", "0\nLINE\n0\nEOF\n", DxfReadReport::kBadFormat, 1},
      {"polyline count above its vertices", R12(lw), DxfReadReport::kInconsistent, 15},
      {"hatch count above its vertices", R12(hatchHead + "93\n1000000000\n10\n0\n20\n0\n10\n1\n20\n0\n97\n0\n"),
       DxfReadReport::kInconsistent, 0},
      {"hatch count below zero", R12(hatchHead + "93\n-4\n97\n0\n"), DxfReadReport::kInconsistent, 0},
      {"hatch loop count without loops", R12("0\nHATCH\n8\n0\n91\n3\n75\n0\n"), DxfReadReport::kInconsistent, 0},
      {"polyline without SEQEND", "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n70\n0\n0\nVERTEX\n10\n1\n",
       DxfReadReport::kTruncated, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    DXF d;
    // Gives the drawing something to lose; the last two checks of the loop look for this one
    // point.
    d.AddEntity(new ACAD_POINT);
    DxfReadReport report;
    // The length is passed along with the data, so the empty row is a real case of zero bytes.
    EXPECT_EQ(d.Read_Dxf_Buffer(row.text.data(), row.text.size(), 0.0, 0.0, &report), 0);
    EXPECT_EQ(report.nStatus, row.status);
    EXPECT_FALSE(report.strError.IsEmpty());
    if (row.line != 0) {
      EXPECT_EQ(report.nLine, row.line);
    }
    EXPECT_EQ(d.GetEntityCount(), 1);
    EXPECT_EQ(d.GetEntity(0)->GetType(), ACAD_ENTITY_POINT);
  }
}

// Every real group, not only the coordinates, takes the bound of all outside numbers: a radius, width,
// bulge, scale, angle or text height beyond it refuses the drawing at the line of its group, and the
// drawing read before stays.
TEST(DxfReader, EveryRealGroupIsBoundedLikeACoordinate) {
  const struct {
    const char* what;
    const char* entity;  // '@' stands for the value
  } rows[] = {
      {"circle radius", "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n30\n0\n40\n@\n"},
      {"arc end angle", "0\nARC\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1\n50\n0\n51\n@\n"},
      {"text height", "0\nTEXT\n8\n0\n10\n0\n20\n0\n30\n0\n40\n@\n1\nabc\n"},
      {"insert scale", "0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n30\n0\n41\n@\n"},
      {"insert angle", "0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n30\n0\n50\n@\n"},
      {"polyline bulge", "0\nLWPOLYLINE\n8\n0\n90\n2\n70\n0\n10\n0\n20\n0\n42\n@\n10\n1\n20\n1\n"},
      {"polyline width", "0\nLWPOLYLINE\n8\n0\n90\n2\n70\n0\n43\n@\n10\n0\n20\n0\n10\n1\n20\n1\n"},
      {"vertex start width", "0\nLWPOLYLINE\n8\n0\n90\n2\n70\n0\n10\n0\n20\n0\n40\n@\n10\n1\n20\n1\n"},
  };
  for (const auto& row : rows) {
    const std::string entity = row.entity;
    const size_t at = entity.find('@');
    // The frame alone, used to find where the entity text begins; the 9 added below is the length
    // of "ENTITIES" and its line end.
    const std::string head = R12("");
    const size_t entitiesAt = head.find("ENTITIES\n") + 9;
    // The bound itself is allowed: 1000000000 reads, -1000000000.5 does not. Floats near 1e9 lie
    // 64 apart, so the half would be lost in a float; the value has to be tested as a double,
    // before it is stored.
    for (const char* value : {"1e300", "2e9", "-1000000000.5", "1000000000", "12.5"}) {
      SCOPED_TRACE(std::string(row.what) + " " + value);
      const bool beyond = std::strtod(value, nullptr) > 1e9 || std::strtod(value, nullptr) < -1e9;
      const std::string text = R12(entity.substr(0, at) + value + entity.substr(at + 1));
      // The line of the value's group code.
      const std::string before = head.substr(0, entitiesAt) + entity.substr(0, at);
      // The text in front of the value ends just after the line of its group code, so the number
      // of line ends in it is that line's number. For the circle that is 14 lines of frame and 11
      // of the entity: 25.
      const int codeLine = static_cast<int>(std::count(before.begin(), before.end(), '\n'));
      DXF d;
      d.AddEntity(new ACAD_POINT);
      DxfReadReport report;
      // The insert rows name a block that the file does not define; with a value within the bound
      // they are read all the same.
      EXPECT_EQ(d.Read_Dxf_Buffer(text.data(), text.size(), 0.0, 0.0, &report), beyond ? 0 : 1) << report.strError;
      if (!beyond) continue;
      EXPECT_EQ(report.nStatus, DxfReadReport::kBadFormat);
      EXPECT_EQ(report.nLine, codeLine);
      // The message must contain the common reason text for bad numbers, wherever in the message
      // it stands.
      EXPECT_GE(report.strError.Find(platform::kBadInputValueReason), 0) << report.strError;
      EXPECT_EQ(d.GetEntityCount(), 1);
    }
  }
}

TEST(DxfReader, EveryCutOfAFileFailsOrReadsWithoutHarm) {
  TempDir dir;
  DXF d;
  dxftest::BuildFixture(d);
  const std::string path = dir.File("fixture.dxf");
  ASSERT_EQ(d.Write_MemDxf_To_File(path.c_str()), 1);
  const std::string text = ReadAll(path);
  int failures = 0;
  // Steps of 37 bytes keep the test short while the cuts fall at many different places: within
  // codes, values and section ends. The first cut is the empty file.
  for (size_t cut = 0; cut < text.size(); cut += 37) {
    // A copy of exactly the cut length, so that a read past its end would be a fault of its own.
    std::vector<char> part(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(cut));
    DXF back;
    DxfReadReport report;
    if (back.Read_Dxf_Buffer(part.data(), part.size(), 0.0, 0.0, &report) == 0) {
      ++failures;
      EXPECT_NE(report.nStatus, DxfReadReport::kOk);
      // Nothing of what was read before the cut may be left in the drawing.
      EXPECT_EQ(back.GetEntityCount(), 0);
    }
  }
  // The number of cuts is the size divided by 37, rounded up: 100 bytes would give cuts at 0, 37
  // and 74, and (100 + 36) / 37 = 3.
  EXPECT_EQ(failures, static_cast<int>((text.size() + 36) / 37));  // without its EOF no cut reads
}

TEST(DxfReader, OverlongTextsAreCutOnCharacterBoundaries) {
  std::string layer = "A";
  for (int i = 0; i < 150; ++i) layer += "\xB5\xD8";  // 301 bytes: "A" and 150 two-byte characters
  std::string text;
  // 400 characters of two bytes each, 800 bytes in all.
  for (int i = 0; i < 400; ++i) text += "\xD7\xEA";
  const std::string file =
      R12("0\nTEXT\n8\n" + layer + "\n10\n0\n20\n0\n40\n1\n1\n" + text + "\n", "9\n$DWGCODEPAGE\n3\nANSI_936\n");
  DXF d;
  DxfReadReport report;
  ASSERT_EQ(d.Read_Dxf_Buffer(file.data(), file.size(), 0.0, 0.0, &report), 1) << report.strError;
  // One cut for the layer name and one for the text; a cut is reported, but the read still
  // succeeds.
  EXPECT_EQ(report.nTextsCut, 2);
  const ACAD_TEXT* t = static_cast<const ACAD_TEXT*>(d.GetEntity(0));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(std::strlen(t->m_szLayer), 99u);  // "A" and 49 characters: a 50th would leave no room for the zero
  // 249 whole characters; a 250th would bring the text to 500 bytes. The next line makes sure that
  // the beginning is kept unchanged.
  EXPECT_EQ(std::strlen(t->m_szText), 498u);
  EXPECT_EQ(std::string(t->m_szText), text.substr(0, 498));
}

TEST(DxfReader, TextsComeFromTheFilesCodePage) {
  // The code page of the header decides what the bytes mean: \xE9 is an accented e in ANSI_1252.
  // Escapes carry their own meaning whatever the code page: \U+ gives a Unicode number, \M+5 two
  // bytes of GBK. From AC1021 on the text is UTF-8 even where the header still names ANSI_1252,
  // and without a header GBK is assumed.
  const struct {
    const char* name;
    std::string file;
    std::string want;  // GBK
  } rows[] = {
      {"GBK bytes", R12("0\nTEXT\n1\n\xD7\xEA\xBF\xD7\n", "9\n$DWGCODEPAGE\n3\nANSI_936\n"), Gbk("钻孔")},
      {"Western bytes and an escape", R12("0\nTEXT\n1\ncaf\xE9 \\U+94BB\n", "9\n$DWGCODEPAGE\n3\nANSI_1252\n"),
       Gbk("café 钻")},
      {"Asian escape", R12("0\nTEXT\n1\n\\M+5D7EA\n", "9\n$DWGCODEPAGE\n3\nANSI_1252\n"), Gbk("钻")},
      {"UTF-8 from R2007 on",
       "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1021\n9\n$DWGCODEPAGE\n3\nANSI_1252\n0\nENDSEC\n"
       "0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\n\xE9\x92\xBB\xE5\xAD\x94\n0\nENDSEC\n0\nEOF\n",
       Gbk("钻孔")},
      {"no header: GBK", "0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\n\xD7\xEA\n0\nENDSEC\n0\nEOF\n", Gbk("钻")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    DXF d;
    DxfReadReport report;
    ASSERT_EQ(d.Read_Dxf_Buffer(row.file.data(), row.file.size(), 0.0, 0.0, &report), 1) << report.strError;
    ASSERT_EQ(d.GetEntityCount(), 1);
    EXPECT_EQ(std::string(static_cast<const ACAD_TEXT*>(d.GetEntity(0))->m_szText), row.want);
  }
}

TEST(DxfReader, SurveyCoordinatesKeepTheirMillimetresWithAnOrigin) {
  // The model stores floats. Near 3.5 million these lie 0.25 apart and near 4.2 million 0.5, so
  // millimetres survive only if the origin is taken off in double precision before the value is
  // stored. At 345.678 the step is about 0.00003.
  const double x0 = 3512000.0, y0 = 4212000.0;
  const std::string file =
      R12("0\nLINE\n8\n0\n10\n3512345.678\n20\n4212345.123\n30\n1500.25\n11\n3512346.001\n21\n4212344.999\n31\n0\n"
          "0\nLWPOLYLINE\n90\n2\n70\n0\n10\n3512100.004\n20\n4212200.006\n10\n3512100.009\n20\n4212200.001\n"
          "0\nCIRCLE\n10\n3512000.125\n20\n4212000.375\n40\n2\n"
          "0\nINSERT\n2\nMARK\n10\n3512001.001\n20\n4212002.002\n"
          "0\nDIMENSION\n2\n*D1\n10\n3512010\n20\n4212010\n70\n0\n");
  DXF d;
  DxfReadReport report;
  ASSERT_EQ(d.Read_Dxf_Buffer(file.data(), file.size(), x0, y0, &report), 1) << report.strError;
  ASSERT_EQ(d.GetEntityCount(), 5);
  const auto* l = static_cast<const ACAD_LINE*>(d.GetEntity(0));
  // 3512345.678 - 3512000 = 345.678; the tolerance is a tenth of a millimetre.
  EXPECT_NEAR(l->m_fX1, 345.678, 1e-4);
  EXPECT_NEAR(l->m_fY1, 345.123, 1e-4);
  EXPECT_NEAR(l->m_fZ1, 1500.25, 1e-4);  // heights are not reduced
  EXPECT_NEAR(l->m_fX2, 346.001, 1e-4);
  EXPECT_NEAR(l->m_fY2, 344.999, 1e-4);
  const auto* p = static_cast<const ACAD_POLYLINE*>(d.GetEntity(1));
  ASSERT_EQ(p->GetVertexCount(), 2);
  EXPECT_NEAR(p->m_aVertex[0].x, 100.004, 1e-4);
  EXPECT_NEAR(p->m_aVertex[1].y, 200.001, 1e-4);
  EXPECT_NEAR(p->m_aVertex[1].x - p->m_aVertex[0].x, 0.005, 1e-4);  // 5 mm survive
  const auto* c = static_cast<const ACAD_CIRCLE*>(d.GetEntity(2));
  // 0.125 and 0.375 are exact in binary, so equality can be asked for here.
  EXPECT_EQ(c->m_fX, 0.125f);
  EXPECT_EQ(c->m_fY, 0.375f);
  const auto* ins = static_cast<const ACAD_INSERT*>(d.GetEntity(3));
  EXPECT_NEAR(ins->m_fX, 1.001, 1e-5);
  EXPECT_NEAR(ins->m_fY, 2.002, 1e-5);
  // A dimension's block holds world coordinates: it is shown moved by the origin too.
  const auto* dim = static_cast<const ACAD_DIMENSION*>(d.GetEntity(4));
  EXPECT_EQ(dim->m_fDefX, 10.0f);
  // The dimension's own points are reduced like other coordinates, but the lines in its block are
  // not; the insertion point of minus the origin brings the block to the same place. Both origin
  // values are whole numbers that a float holds exactly.
  EXPECT_EQ(dim->m_fInsX, static_cast<float>(-x0));
  EXPECT_EQ(dim->m_fInsY, static_cast<float>(-y0));
  // Without the origin the same file keeps only about a decimetre.
  DXF raw;
  // Called without an origin, so nothing is subtracted.
  ASSERT_EQ(raw.Read_Dxf_Buffer(file.data(), file.size()), 1);
  // 3512100.004 and 3512100.009 both round to 3512100 in a float, so their distance becomes 0 and
  // is off by the full 0.005.
  EXPECT_GT(std::fabs((static_cast<const ACAD_POLYLINE*>(raw.GetEntity(1))->m_aVertex[1].x -
                       static_cast<const ACAD_POLYLINE*>(raw.GetEntity(1))->m_aVertex[0].x) -
                      0.005),
            1e-3);
}

TEST(DxfReader, MirroredPlanesAreTurnedIntoPlan) {
  // The extrusion direction (0,0,-1) means that the plane is seen from below: its x axis points
  // the other way. A point (x, y, z) of it is (-x, y, -z) in plan, so the circle's centre (2,3,1)
  // becomes (-2,3,-1).
  const std::string file =
      R12("0\nCIRCLE\n10\n2\n20\n3\n30\n1\n40\n1\n210\n0\n220\n0\n230\n-1\n"
          "0\nARC\n10\n2\n20\n3\n30\n0\n40\n1\n50\n10\n51\n80\n210\n0\n220\n0\n230\n-1\n");
  DXF d;
  ASSERT_EQ(d.Read_Dxf_Buffer(file.data(), file.size()), 1);
  const auto* c = static_cast<const ACAD_CIRCLE*>(d.GetEntity(0));
  EXPECT_EQ(c->m_fX, -2.0f);
  EXPECT_EQ(c->m_fY, 3.0f);
  EXPECT_EQ(c->m_fZ, -1.0f);
  const auto* a = static_cast<const ACAD_ARC*>(d.GetEntity(1));
  EXPECT_EQ(a->m_fX, -2.0f);
  // Mirrored, an angle a becomes 180 - a and the sense of rotation turns round, so the ends change
  // places: the new start is 180 - 80 = 100 and the new end 180 - 10 = 170.
  EXPECT_EQ(a->m_fStartAngle, 100.0f);  // the arc from 10 to 80 degrees seen from below runs from 100 to 170
  EXPECT_EQ(a->m_fEndAngle, 170.0f);
}

TEST(DxfReader, KindsTheModelDoesNotHoldAreSkippedAndCounted) {
  // The kinds left out stand between others and bring records of their own (vertices, attributes,
  // SEQEND). The point at the end shows that the reader finds the next entity after them.
  const std::string file =
      R12("0\nMTEXT\n1\nnote\n"
          "0\nPOLYLINE\n66\n1\n70\n64\n0\nVERTEX\n10\n0\n20\n0\n70\n192\n0\nVERTEX\n10\n1\n20\n0\n70\n192\n"
          "0\nSEQEND\n"
          "0\nINSERT\n2\nMARK\n66\n1\n10\n1\n20\n2\n0\nATTRIB\n1\nA1\n0\nATTRIB\n1\nA2\n0\nSEQEND\n"
          "0\nPOINT\n10\n5\n20\n6\n");
  DXF d;
  DxfReadReport report;
  ASSERT_EQ(d.Read_Dxf_Buffer(file.data(), file.size(), 0.0, 0.0, &report), 1) << report.strError;
  ASSERT_EQ(d.GetEntityCount(), 2);
  EXPECT_EQ(d.GetEntity(0)->GetType(), ACAD_ENTITY_INSERT);
  EXPECT_EQ(d.GetEntity(1)->GetType(), ACAD_ENTITY_POINT);
  EXPECT_EQ(report.nEntities, 2);
  // One MTEXT, one mesh and two ATTRIB. The mesh counts once, its vertices and the SEQEND records
  // not at all, and the insert that carried the attributes is kept.
  EXPECT_EQ(report.nSkipped, 4);
  EXPECT_EQ(report.skippedByType["MTEXT"], 1);
  EXPECT_EQ(report.skippedByType["POLYLINE (mesh)"], 1);
  EXPECT_EQ(report.skippedByType["ATTRIB"], 2);
}

TEST(DxfWriter, LineBreaksInTextsDoNotBreakTheFile) {
  TempDir dir;
  DXF d;
  ACAD_TEXT* t = static_cast<ACAD_TEXT*>(d.AddEntity(new ACAD_TEXT));
  // Each DXF value takes one line. A line break written as it stands would push the rest of the
  // text into the place of the next group code and shift the pairs after it, so each break becomes
  // a space.
  t->SetText("two\nlines\r");
  t->SetLayerName("a\nb");
  const std::string path = dir.File("breaks.dxf");
  ASSERT_EQ(d.Write_MemDxf_To_File(path.c_str()), 1);
  DXF back;
  ASSERT_EQ(back.Read_Dxf_File(path.c_str()), 1);
  ASSERT_EQ(back.GetEntityCount(), 1);
  EXPECT_STREQ(static_cast<const ACAD_TEXT*>(back.GetEntity(0))->m_szText, "two lines ");
  EXPECT_STREQ(back.GetEntity(0)->m_szLayer, "a b");
}

TEST(DxfWriter, CharactersOutsideGbkTravelAsEscapes) {
  TempDir dir;
  DXF d;
  ACAD_TEXT* t = static_cast<ACAD_TEXT*>(d.AddEntity(new ACAD_TEXT));
  const CString text = platform::Utf8ToGbk("\xED\x95\x9C \xE9\x92\xBB");  // a Hangul syllable and a GBK character
  t->SetText(text);
  const std::string path = dir.File("escapes.dxf");
  ASSERT_EQ(d.Write_MemDxf_To_File(path.c_str()), 1);
  // The character that GBK lacks stands in the file as an escape in plain ASCII, while the other
  // one is written as its two GBK bytes.
  EXPECT_NE(ReadAll(path).find("\\U+D55C \xD7\xEA"), std::string::npos);
  const std::vector<std::string> out = RunScript("'" + path + "'");
  // The script turns the escape back into the character. The other fields are the defaults of a
  // new text, such as a height of 2.5 and a width factor of 1.
  EXPECT_TRUE(Contains(out, "E|TEXT|0|7|BYLAYER|0,0,0|2.5|0|1|STANDARD|\xED\x95\x9C \xE9\x92\xBB")) << Joined(out);
  DXF back;
  ASSERT_EQ(back.Read_Dxf_File(path.c_str()), 1);
  // The text must come back from the file equal to the string that was set, whatever form that
  // string has for the missing character.
  EXPECT_STREQ(static_cast<const ACAD_TEXT*>(back.GetEntity(0))->m_szText, text);
}

TEST(DxfReader, ByteOrderMarkIsSkipped) {
  // The three bytes stand directly before the first group code; taken as part of it they would
  // make that code unreadable.
  const std::string file = "\xEF\xBB\xBF" + R12("0\nPOINT\n10\n1\n20\n2\n");
  DXF d;
  ASSERT_EQ(d.Read_Dxf_Buffer(file.data(), file.size()), 1);
  EXPECT_EQ(d.GetEntityCount(), 1);
}

TEST(DxfReader, BlocksThatInsertThemselvesAreWrittenAndReadOnce) {
  TempDir dir;
  DXF d;
  // Makes a block that holds an insert of the block named `inserts` and, after it, a line, so each
  // has two entities.
  auto self = [](const char* name, const char* inserts) {
    ACAD_BLOCK* b = new ACAD_BLOCK;
    b->SetName(name);
    ACAD_INSERT* i = new ACAD_INSERT;
    i->SetBlockName(inserts);
    b->AddEntity(i);
    b->AddEntity(new ACAD_LINE);
    return b;
  };
  // One block that inserts itself and two that insert each other. A is added before B exists,
  // which works because an insert holds only the name.
  d.AddBlock(self("LOOP", "LOOP"));
  d.AddBlock(self("A", "B"));
  d.AddBlock(self("B", "A"));
  ACAD_INSERT* top = static_cast<ACAD_INSERT*>(d.AddEntity(new ACAD_INSERT));
  top->SetBlockName("A");
  const std::string path = dir.File("loop.dxf");
  ASSERT_EQ(d.Write_MemDxf_To_File(path.c_str()), 1);
  DXF back;
  ASSERT_EQ(back.Read_Dxf_File(path.c_str()), 1);
  // Also shows that the reader and writer come to an end: each block is handled once, and an
  // insert stays a reference that is not expanded.
  EXPECT_EQ(Joined(EntityLines(back)), Joined(EntityLines(d)));
  // ezdxf reads the file too (its audit rightly reports the cycles).
  const std::vector<std::string> out = RunScript("'" + path + "'");
  // A count of 2 means that the insert and the line were each written once. The audit line is not
  // compared in this test.
  EXPECT_TRUE(Contains(out, "BLOCK|LOOP|0,0,0|2")) << Joined(out);
}

}  // namespace
