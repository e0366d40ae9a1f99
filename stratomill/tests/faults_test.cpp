// The fault import of the project object: faults arrive in model coordinates (survey coordinates less the
// plan origin, kept to the millimetre at survey sizes), a second import replaces the first, and a damaged
// or truncated file is refused with a message while the project keeps its faults. Surfaces of the old
// faults in the model tree let go of them.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "boreframe/data/geo_fault.h"
#include "boreframe/model3d/gj_fault3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/ui_provider.h"
#include "stratomill/app_geo_info.h"

namespace {

/// A fault file in memory, read through a stream as the view hands it over.
class FaultFile {
 public:
  // Puts the text in an unnamed temporary file, byte for byte by its length, so an empty string
  // gives an empty stream.
  explicit FaultFile(const std::string& text) : m_fp(std::tmpfile()) {
    std::fwrite(text.data(), 1, text.size(), m_fp);
    // Without the rewind, reading would start where the write ended and find nothing; C also
    // requires a reposition between writing and reading one stream.
    std::rewind(m_fp);
  }
  // Closing also deletes the temporary file, so a pointer got from get() must not outlive this
  // object.
  ~FaultFile() { std::fclose(m_fp); }
  FILE* get() const { return m_fp; }

 private:
  FILE* m_fp;
};

class FaultImport : public ::testing::Test {
 protected:
  // Message boxes raised during an import are recorded in ui, where the tests read them back.
  void SetUp() override { platform::SetUiProvider(&ui); }
  // The provider is a member of the fixture, so it is unhooked before the fixture is destroyed.
  void TearDown() override { platform::SetUiProvider(nullptr); }

  // Returns the import's own result: the tests expect 1 for an accepted file and 0 for a refused
  // one. The stream is closed on return, so each call reads a new one from its start.
  int Load(const std::string& text) {
    FaultFile file(text);
    return project.LoadFault(file.get());
  }

  platform::CScriptedUi ui;
  CAppGeoInfo project;
};

// Survey-sized origin: a float would keep only 0.25 m of it.
constexpr double kX0 = 3512345.125;
// Both origins have fractions that binary holds exactly (.125 and .5), so the expected differences
// carry no rounding.
constexpr double kY0 = 512345.5;

// First the fault count, then for each fault a line with name and point count. A point takes two
// lines: name, x, y, top, bottom; then attitude value, dip direction, dip angle. The ';' line
// counts neither as a point nor as a fault, and F2 shows that a fault may have no points.
const char* const kTwoFaults =
    "2\n"
    "断层一,2\n"
    "PD1,3512355.375,512340.5,12.5,-30.25\n"
    "1,120,60\n"
    "PD2,3512365.125,512350.5,11,-31\n"
    "0,135.5,70\n"
    ";a comment line is passed over\n"
    "F2,0\n";

TEST_F(FaultImport, FaultsArriveInModelCoordinatesAndASecondImportReplacesTheFirst) {
  project.m_dX0 = kX0;
  project.m_dY0 = kY0;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_EQ(Load(kTwoFaults), 1);
    ASSERT_EQ(project.m_vecFault.size(), 2u);  // the same file twice: the same list, not two copies
    const CKvGeoFault& f = *project.m_vecFault[0];
    EXPECT_EQ(f.m_strName, CString("断层一"));
    ASSERT_EQ(f.m_vecJLD.size(), 2u);
    const CKvGeoJLD& p = *f.m_vecJLD[0];
    EXPECT_EQ(p.m_strName, CString("PD1"));
    // 3512355.375 - 3512345.125 = 10.25; y is likewise 512340.5 - 512345.5 = -5. Only x and y are
    // shifted, while top and bottom keep the file's values.
    EXPECT_DOUBLE_EQ(p.m_dX, 10.25);
    EXPECT_DOUBLE_EQ(p.m_dY, -5.0);
    EXPECT_DOUBLE_EQ(p.m_dTop, 12.5);
    EXPECT_DOUBLE_EQ(p.m_dBottom, -30.25);
    EXPECT_DOUBLE_EQ(p.m_cAttitude.m_dValue, 1.0);
    EXPECT_DOUBLE_EQ(p.m_cAttitude.m_dDipDirection, 120.0);
    EXPECT_DOUBLE_EQ(p.m_cAttitude.m_dDipAngle, 60.0);
    const CKvGeoJLD& q = *f.m_vecJLD[1];
    EXPECT_DOUBLE_EQ(q.m_dX, 20.0);
    EXPECT_DOUBLE_EQ(q.m_dY, 5.0);
    EXPECT_DOUBLE_EQ(q.m_cAttitude.m_dDipDirection, 135.5);
    EXPECT_EQ(project.m_vecFault[1]->m_strName, CString("F2"));
    EXPECT_TRUE(project.m_vecFault[1]->m_vecJLD.empty());
  }
  EXPECT_TRUE(ui.Boxes().empty());
}

// An explicit 0 is a valid file that empties the list, whereas a null stream returns 0 without a
// message and keeps the two faults.
TEST_F(FaultImport, ACountOfZeroLeavesNoFaultsAndANullStreamChangesNothing) {
  ASSERT_EQ(Load(kTwoFaults), 1);
  EXPECT_EQ(project.LoadFault(nullptr), 0);
  EXPECT_EQ(project.m_vecFault.size(), 2u);
  EXPECT_EQ(Load("0\n"), 1);
  EXPECT_TRUE(project.m_vecFault.empty());
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(FaultImport, DamagedOrTruncatedFilesAreRefusedAndTheFaultsStay) {
  // One well-formed point, both of its lines, so that a case built on it is damaged in a single
  // known place.
  const std::string point = "P,1,2,3,4\n0,90,45\n";
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  CString bad1, bad2, short21, short10;
  // The number in the message is the fault's position counted from 1, not a line of the file.
  bad1.Format(CAppGeoInfo::kFaultFileBadRecord, 1);
  bad2.Format(CAppGeoInfo::kFaultFileBadRecord, 2);
  // Arguments are the faults promised and those read completely. A fault cut off midway does not
  // count, hence 1 and 0 when F1 promises two points and the file ends after one.
  short21.Format(CAppGeoInfo::kFaultFileShort, 2, 1);
  short10.Format(CAppGeoInfo::kFaultFileShort, 1, 0);
  const std::string badCount = CAppGeoInfo::kFaultFileBadCount;
  const std::vector<Case> cases = {
      {"empty file", "", badCount},
      {"count not a number", "F1,1\n" + point, badCount},
      {"negative count", "-1\n", badCount},
      {"fewer faults than counted", "2\nF1,1\n" + point, short21.Str()},
      {"ends inside a fault", "1\nF1,2\n" + point, short10.Str()},
      {"ends before the attitude line", "1\nF1,1\nP,1,2,3,4\n", short10.Str()},
      {"fault line without point count", "1\nF1\n" + point, bad1.Str()},
      {"negative point count", "1\nF1,-2\n", bad1.Str()},
      {"point line missing a field", "1\nF1,1\nP,1,2,3\n0,90,45\n", bad1.Str()},
      {"point field not a number", "2\nF1,1\n" + point + "F2,1\nP,1,x,3,4\n0,90,45\n", bad2.Str()},
      {"point value not finite", "1\nF1,1\nP,nan,2,3,4\n0,90,45\n", bad1.Str()},
      {"point beyond the survey limit", "2\nF1,1\n" + point + "F2,1\nP,1,2e9,3,4\n0,90,45\n", bad2.Str()},
      {"point of 1e298", "1\nF1,1\nP,1e298,2,3,4\n0,90,45\n", bad1.Str()},
      {"attitude beyond the survey limit", "1\nF1,1\nP,1,2,3,4\n0,1e12,45\n", bad1.Str()},
      {"attitude line short", "1\nF1,1\nP,1,2,3,4\n0,90\n", bad1.Str()},
      {"blank line for a point", "1\nF1,1\n\n0,90,45\n", bad1.Str()},
  };
  ASSERT_EQ(Load(kTwoFaults), 1);
  // Copies the pointers, so the later comparison detects a list rebuilt with equal contents.
  const std::vector<CKvGeoFault*> before = project.m_vecFault;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Boxes accumulate in the provider; clearing them makes the expected count of one apply to
    // this case alone.
    ui.ClearRecords();
    EXPECT_EQ(Load(c.text), 0);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(std::string(ui.Boxes()[0].text.Str()), c.message);
    EXPECT_EQ(project.m_vecFault, before);  // the very same faults, untouched
    // Reads through the pointer as well, since an unchanged address alone would not show that the
    // points survived.
    EXPECT_EQ(project.m_vecFault[0]->m_vecJLD.size(), 2u);
  }
}

TEST_F(FaultImport, SurfacesOfTheOldFaultsInTheModelTreeLetGoOfThem) {
  ASSERT_EQ(Load(kTwoFaults), 1);
  tagGeoModelNode* node = new tagGeoModelNode;
  node->m_pData = project.NewModel();
  // The position returned by the tree is stored in the node because append_child below needs it as
  // the parent.
  node->m_itNode = project.m_ModelTree.insert(nullptr, node);
  // A second level, so that unlinking only the top nodes would fail the test.
  tagGeoModelNode* child = new tagGeoModelNode;
  child->m_pData = project.NewModel();
  child->m_itNode = project.m_ModelTree.append_child(node->m_itNode, child);
  CGjFault3D* surface = node->m_pData->AddFault3D(0, &project, 0);
  CGjFault3D* piece = child->m_pData->AddFault3D(0, &project, 0);
  ASSERT_NE(surface, nullptr);
  ASSERT_NE(piece, nullptr);
  ASSERT_NE(surface->m_pFault, nullptr);

  ASSERT_EQ(Load("1\nF9,0\n"), 1);
  EXPECT_EQ(surface->m_pFault, nullptr);
  // The index must be reset along with the pointer: the new list also has an entry 0, so a stale 0
  // would silently mean F9.
  EXPECT_EQ(surface->m_nFaultIndex, -1);
  EXPECT_EQ(piece->m_pFault, nullptr);
  EXPECT_EQ(piece->m_nFaultIndex, -1);
  ASSERT_EQ(project.m_vecFault.size(), 1u);
  EXPECT_EQ(project.m_vecFault[0]->m_strName, CString("F9"));

  // A refused file leaves the surfaces of the faults in force linked.
  CGjFault3D* fresh = node->m_pData->AddFault3D(0, &project, 0);
  ASSERT_NE(fresh, nullptr);
  // Two faults are promised and one is given, so the refusal comes after F1 was read whole; even
  // then the surface must still point at F9.
  EXPECT_EQ(Load("2\nF1,0\n"), 0);
  EXPECT_EQ(fresh->m_pFault, project.m_vecFault[0]);
}

}  // namespace
