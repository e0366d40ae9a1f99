// The model text file (".gom"): the golden text of every written kind, the round trip (ids, numbers,
// status, id sequences, settings), the reader's tolerances (comment, settings marker, a file cut short)
// and the hostile records it refuses without crashing or allocating for counts the file does not hold.

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "boreframe/tests/geo_fixtures.h"
#include "boreframe/tests/model3d_fixtures.h"
#include "platform/core/ui_provider.h"

namespace {

using geotest::TextStream;
using geotest::WriteText;

// The check on the return value sits inside the writer, so a failed save is reported even in tests
// that only use the text. Callers can then compare or re-read the result without testing it again.
std::string Save(CStratomillData& m) {
  return WriteText([&](FILE* f) { EXPECT_EQ(m.SaveData(f), 1); });
}

/// The settings lines of a model whose value range is still the initial one.
std::string InitialSettings() {
  // With %lf, DBL_MAX is written out as 309 digits before the decimal point, so this one number
  // takes 316 characters. The buffer has to hold that plus the other lines; a much smaller one
  // would cut the expected text short.
  char line[512];
  // An untouched range has its minimum at DBL_MAX and its maximum at DBL_MIN, so any real value
  // would narrow it. The leading 1 is the marker that settings follow, the 0 is the show-value
  // flag, and the last line holds three offsets and three scales.
  std::snprintf(line, sizeof line, "1\n0,%lf,%lf\n0.000000,0.000000,0.000000,1.000000,1.000000,1.000000\n", DBL_MAX,
                DBL_MIN);
  return line;
}

// Each section is a keyword line followed by its record count, in this fixed order. The last
// keyword is spelled as byte escapes, so the comparison does not depend on the encoding of the
// source file.
const std::string kEmptySections =
    "StratomillData1.0\n##Node\n0\n##Line\n0\n##Tri\n0\n##TriMesh\n0\n##\xB5\xD8\xB2\xE3\n0\n";

// Registers a scripted UI for the length of each test, so message boxes are recorded and can be
// counted. The provider is a bare pointer to a member; TearDown clears it before the fixture, and
// ui with it, is destroyed.
class ModelTextFile : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUiProvider(&ui); }
  void TearDown() override { platform::SetUiProvider(nullptr); }
  platform::CScriptedUi ui;
};

TEST_F(ModelTextFile, EmptyModelWritesEverySectionAndReadsBack) {
  CStratomillData m;
  EXPECT_EQ(Save(m), kEmptySections + InitialSettings());
  CStratomillData back;
  TextStream in(Save(m));
  EXPECT_EQ(back.LoadData(in.get()), 1);
  EXPECT_EQ(back.m_Contain.GetCount(), 0);
  // The minimum survives exactly because all its digits are in the text.
  EXPECT_EQ(back.m_dValueMin, DBL_MAX);
  EXPECT_EQ(back.m_dValueMax, 0.0);  // DBL_MIN is written with six decimals
  EXPECT_EQ(m.SaveData(nullptr), 0);
  EXPECT_EQ(m.LoadData(nullptr), 0);
}

TEST_F(ModelTextFile, GoldenTextOfEveryWrittenKind) {
  CStratomillData m;
  CGjTri3D* t = m.AddTri(CDPoint(0, 0, 0), CDPoint(2, 0, 0), CDPoint(0, 2, 0), nullptr);
  // The end points coincide with two corners of the triangle and are shared with it, which is why
  // the expected text has three nodes and not five.
  m.AddLine(CDPoint(0, 0, 0), CDPoint(2, 0, 0), nullptr);
  m.AddTriMesh({t}, {t->GetPt(0), t->GetPt(1)});
  CGjDiCeng3D* s = m.AddDiCeng3D({t});
  s->m_nDiCengIndex = 2;
  s->m_nTag = 7;
  s->m_nTexture = 5;  // a GL name of this session
  m.AddPoly({t->GetPt(0), t->GetPt(1), t->GetPt(2)});  // polygons are not written
  m.m_bShowValue = 1, m.m_dValueMin = 1.5, m.m_dValueMax = 9.25;
  m.m_dOffset[0] = 10, m.m_dScale[2] = 2;
  const std::string base = "0.392157,0.392157,0.392157,0.300000\n";
  // An id holds the type in its top byte and a sequence number below it: 16777219 is 1 * 2^24 + 3,
  // the third point, and 268435457 is 16 * 2^24 + 1, the first triangle. Nodes are expected with
  // the highest id first. References to other objects are pairs of number and id, as in
  // "3,16777219".
  const std::string expected =
      "StratomillData1.0\n##Node\n3\n"
      "1,0,16777219,3,2,0,0\n" + base + "0.000000,2.000000,0.000000,0.000000,0.000000,0.000000,0.000000\n"
      "1,0,16777218,2,2,0,0\n" + base + "2.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000\n"
      "1,0,16777217,1,2,0,0\n" + base + "0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000\n"
      "##Line\n1\n"
      "1,0,33554433,1,0,0,0\n" + base + "1,16777217,2,16777218,1.000000,0.000000,0.000000,2.000000\n"
      "##Tri\n1\n"
      "1,0,268435457,1,0,0,0\n" + base + "1,16777217,2,16777218,3,16777219\n"
      "0.666667,0.666667,0.000000,0.000000,0.000000,1.000000,-0.000000,0.300000\n"
      "##TriMesh\n1\n"
      "1,0,805306369,1,0,0,0\n" + base + "1\n1,268435457\n2\n1,16777217\n2,16777218\n,0\n"
      "0.666667,0.666667,0.000000,0.300000\n"
      "##\xB5\xD8\xB2\xE3\n1\n"
      "1,0,1342177281,1,0,0,0\n" + base +
      "2,0.666667,0.666667,0.000000,2.000000,0,0,5,0,7\n"
      "0.000000,0.000000,0.000000,0.000000,0.000000,0.000000\n1\n1,268435457\n"
      "1\n1,1.500000,9.250000\n10.000000,0.000000,0.000000,1.000000,1.000000,2.000000\n";
  EXPECT_EQ(Save(m), expected);
}

TEST_F(ModelTextFile, RoundTripKeepsIdsNumbersStatusAndSequences) {
  CStratomillData m;
  std::vector<CGjTri3D*> tris = m3test::AddTris(m, m3test::BoxTris(0, 0, 0, 1, 1, 1));
  m.AddLine(CDPoint(5, 5, 5), CDPoint(6, 6, 6), nullptr);
  m.AddTriMesh(tris, {});
  CGjDiCeng3D* s = m.AddDiCeng3D(tris);
  // All of these differ from their defaults, so the checks below can tell a value that was read
  // from one that was merely initialised.
  s->m_nTexture = 3, s->m_nSurfaceTexture = 4, s->m_nTag = 11, s->m_bTwoSide = 1;
  m.AddDiCeng3D({tris[2], tris[5]})->set_m_byteStatus(kStatusHidden);
  m.m_bShowValue = 1, m.m_dValueMin = 2, m.m_dValueMax = 3;
  m.m_dOffset[1] = -4, m.m_dScale[0] = 0.5;
  const std::string text = Save(m);
  CStratomillData back;
  TextStream in(text);
  ASSERT_EQ(back.LoadData(in.get()), 1);
  // These are the type bytes of the five written kinds, in section order: points, lines,
  // triangles, meshes and stratum bodies.
  for (int type : {1, 2, 16, 48, 80}) {
    SCOPED_TRACE(type);
    m.FormGjAry(static_cast<BYTE>(type));
    back.FormGjAry(static_cast<BYTE>(type));
    // Fatal on a mismatch, because the loop below indexes both arrays with one counter.
    ASSERT_EQ(back.m_aryGouJian[type].GetSize(), m.m_aryGouJian[type].GetSize());
    for (int i = 0; i < m.m_aryGouJian[type].GetSize(); ++i) {
      EXPECT_EQ(back.m_aryGouJian[type][i]->get_m_dwGouJianID(), m.m_aryGouJian[type][i]->get_m_dwGouJianID());
      EXPECT_EQ(back.m_aryGouJian[type][i]->get_m_dwGouJianNO(), m.m_aryGouJian[type][i]->get_m_dwGouJianNO());
      EXPECT_EQ(back.m_aryGouJian[type][i]->get_m_byteStatus(), m.m_aryGouJian[type][i]->get_m_byteStatus());
    }
    // The sequence must continue after the loaded ids; otherwise an object added to a loaded model
    // could get an id already in use.
    EXPECT_EQ(back.GetNextID(static_cast<BYTE>(type)), m.GetNextID(static_cast<BYTE>(type)));
  }
  CGjDiCeng3D* r = static_cast<CGjDiCeng3D*>(back.FindGouJian(s->get_m_dwGouJianID()));
  // Loading restores the references as ids and numbers only. The pointer list stays empty and
  // m_pDiCeng null, so code that runs straight after LoadData must not count on either.
  EXPECT_EQ(r->m_vecTriID, s->m_vecTriID);
  EXPECT_EQ(r->m_vecTriNO, s->m_vecTriNO);
  EXPECT_TRUE(r->m_vecTri.empty());
  EXPECT_EQ(r->m_pDiCeng, nullptr);
  EXPECT_EQ(r->m_nTag, 11);
  EXPECT_EQ(r->m_bTwoSide, 1);
  // The texture names 3 and 4 belonged to the saving session, so the reader resets them although
  // the text carries a value for them.
  EXPECT_EQ(r->m_nTexture, 0u);
  EXPECT_EQ(r->m_nSurfaceTexture, 0u);
  EXPECT_EQ(back.m_bShowValue, 1);
  EXPECT_EQ(back.m_dValueMin, 2.0);
  EXPECT_EQ(back.m_dOffset[1], -4.0);
  EXPECT_EQ(back.m_dScale[0], 0.5);
  // Points read back are found at their positions.
  EXPECT_NE(back.FindDuplicatePoint(1, 1, 1), nullptr);
}

TEST_F(ModelTextFile, ReaderToleranceTable) {
  CStratomillData source;
  source.AddTri(CDPoint(0, 0, 0), CDPoint(1, 0, 0), CDPoint(0, 1, 0), nullptr);
  source.m_dOffset[0] = 7;
  const std::string full = Save(source);
  const size_t afterTri = full.find("##TriMesh");
  // Result 0 does not mean an empty model: the file cut before "##TriMesh" still leaves its 3
  // points and 1 triangle. Marker 0 makes the reader pass over the settings and still succeed. In
  // the keyword case, substr(0, 25) keeps the 18 characters of the header line and the 7 of
  // "##Node", so the next text stands where the node count is expected.
  struct Case {
    const char* what;
    std::string text;
    int result;
    int points, tris;
    double offset;  ///< offset x after reading (the model starts with 3)
    bool message;
  } cases[] = {
      {"the whole file", full, 1, 3, 1, 7, false},
      {"a leading comment", ";made by hand\n" + full, 1, 3, 1, 7, false},
      {"settings marker 0", full.substr(0, full.rfind("1\n0,")) + "0\n0,1,2\n9,9,9,9,9,9\n", 1, 3, 1, 3, false},
      {"cut after the triangles", full.substr(0, afterTri), 0, 3, 1, 3, false},
      {"a keyword without its word", kEmptySections.substr(0, 25) + "##Lines?\n", 0, 0, 0, 3, false},
      {"not a model file", "StratomillData1.1\n", 0, 0, 0, 3, true},
      {"an empty file", "", 0, 0, 0, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One ui serves all the cases, so a box left from an earlier one would spoil the count below.
    ui.ClearRecords();
    CStratomillData m;
    // The source has 7 here, so 3 after loading shows that the settings were not applied.
    m.m_dOffset[0] = 3;
    TextStream in(c.text);
    EXPECT_EQ(m.LoadData(in.get()), c.result);
    EXPECT_EQ(m.m_mapGouJian[scenecore::kTypePoint].GetCount(), c.points);
    EXPECT_EQ(m.m_mapGouJian[kTypeTriangle].GetCount(), c.tris);
    EXPECT_EQ(m.m_dOffset[0], c.offset);
    // Only a wrong or missing header line raises a box. A file cut short is reported by the return
    // value alone.
    ASSERT_EQ(ui.Boxes().size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(std::string(ui.Boxes()[0].text), "\xC4\xA3\xD0\xCD\xCA\xFD\xBE\xDD\xCE\xC4\xBC\xFE\xB8\xF1\xCA\xBD\xB2\xBB\xD5\xFD\xC8\xB7!");
    }
  }
}

TEST_F(ModelTextFile, HostileRecordsAreDiscardedAndReadingGoesOn) {
  const std::string base = "1,0,%ID%,1,0,0,0\n0.5,0.5,0.5,0.3\n";
  const std::string point = "1,0,16777217,1,0,0,0\n0.5,0.5,0.5,0.3\n1,2,3,0,0,0,0\n";
  // Builds one stratum record: the common head with the id put in place of the four characters
  // %ID%, then the case's own lines.
  auto solid = [&](const std::string& id, const std::string& rest) {
    std::string b = base;
    b.replace(b.find("%ID%"), 4, id);
    return b + rest;
  };
  // Ten fields, then six; the pair count is added by each case. The "short line" case has nine
  // fields in the first line and loses its record for that.
  const std::string good = "0,0,0,0,0,0,0,0,0,-1\n0,0,0,0,0,0\n";
  // 16777218 is 1 * 2^24 + 2, a point's id, and 1342177280 is 80 * 2^24 + 0, a stratum id with
  // sequence 0. Of two records with one id the first stays. An impossible pair count costs the
  // record, while an impossible section count still lets the records present be read.
  struct Case {
    const char* what;
    std::string solids;  ///< the stratum section after its keyword
    int solidsRead;
  } cases[] = {
      {"a good record", "1\n" + solid("1342177281", good + "1\n1,268435457\n"), 1},
      {"a negative pair count", "1\n" + solid("1342177281", good + "-3\n"), 0},
      {"a pair count the file cannot hold", "1\n" + solid("1342177281", good + "2000000000\n1,2\n"), 0},
      {"an id of another type", "1\n" + solid("16777218", good + "0\n"), 0},
      {"an id of sequence 0", "1\n" + solid("1342177280", good + "0\n"), 0},
      {"an id already present", "2\n" + solid("1342177281", good + "0\n") + solid("1342177281", good + "0\n"), 1},
      {"a short line", "1\n" + solid("1342177281", "0,0,0,0,0,0,0,0,0\n0,0,0,0,0,0\n0\n"), 0},
      {"an unparsable number", "1\n" + solid("1342177281", "0,0,0,0,0,0,0,x,0,-1\n0,0,0,0,0,0\n0\n"), 0},
      {"a section count the file cannot hold", "2000000000\n" + solid("1342177281", good + "0\n"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CStratomillData m;
    const std::string text = "StratomillData1.0\n##Node\n1\n" + point +
                             "##Line\n0\n##Tri\n0\n##TriMesh\n0\n##\xB5\xD8\xB2\xE3\n" + c.solids;
    TextStream in(text);
    m.LoadData(in.get());
    EXPECT_EQ(m.m_mapGouJian[kTypeDiCeng3D].GetCount(), c.solidsRead);
    // The point read before the bad record must survive it.
    EXPECT_EQ(m.m_mapGouJian[scenecore::kTypePoint].GetCount(), 1);
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_TRUE(ui.Errors().empty());
  }
  // A point record carrying a triangle's id is not filed as a triangle.
  CStratomillData m;
  TextStream in("StratomillData1.0\n##Node\n1\n1,0,268435457,1,0,0,0\n0.5,0.5,0.5,0.3\n1,2,3,0,0,0,0\n"
                "##Line\n0\n##Tri\n0\n##TriMesh\n0\n##\xB5\xD8\xB2\xE3\n0\n");
  // Success although the record was dropped and no settings follow: the result does not tell a
  // caller about discarded records.
  EXPECT_EQ(m.LoadData(in.get()), 1);
  EXPECT_EQ(m.m_Contain.GetCount(), 0);
}

TEST_F(ModelTextFile, RunTimeFieldsOfTheStratumAreNotWritten) {
  CKvGeoDiCeng plain, used;
  used.m_bTranslucent = 1;
  used.m_nTextureName = 42;
  const CString version = "StratomillData1.1";
  // Equal texts from differing objects show that neither field reaches the file.
  EXPECT_EQ(WriteText([&](FILE* f) { used.Save_Data(f); }), WriteText([&](FILE* f) { plain.Save_Data(f); }));
  geotest::TextStream in(WriteText([&](FILE* f) { used.Save_Data(f); }));
  CKvGeoDiCeng back;
  back.Load_Data(in.get(), version);
  EXPECT_EQ(back.m_bTranslucent, 0);
  EXPECT_EQ(back.m_nTextureName, 0u);
}

}  // namespace
