// Text records of the geology entities: a round trip of every record kind, the stratum record's version
// gating, text fields that could break a line, files without escapes, and what the project line stores.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/data/record_text.h"
#include "geo_fixtures.h"
#include "platform/tests/comma_locale.h"

namespace {

using geotest::Lines;
using geotest::TextStream;
using geotest::WriteText;

// A record kind: writes an original, reads it into a fresh object, compares the two.
struct RoundTrip {
  // Label for the failure trace, so a failed comparison inside the shared helpers still tells
  // which record kind it came from.
  const char* kind;
  std::function<void(FILE*)> save;
  std::function<void(FILE*)> load;
  // Runs after save and load, and sees what load filled in only because the closures share their
  // objects through captured pointers.
  std::function<void()> compare;
};

// A project with something in every list the records hold.
std::unique_ptr<CKvGeoInfoBase> FullProject() {
  std::unique_ptr<CKvGeoInfoBase> p(new CKvGeoInfoBase);
  p->m_strSource = "/data/工程/survey.mdb";
  p->m_nGCSY = 42;
  p->m_strGCMC = "某水库除险加固";
  p->m_dX0 = 512345.125;
  p->m_dY0 = 3401234.5;
  p->m_dZ0 = 1.25;
  // Set apart from the length of the borehole list, which gets three entries below. The number has
  // to come back as 2, so a reader that replaced it by the list's size would fail the comparison
  // with 3.
  p->m_nZKCount = 2;
  p->m_vecDiCeng.push_back(geotest::FullStratum(0));
  p->m_vecDiCeng.push_back(geotest::Stratum(2, 0, 0, "粉土"));
  // The numbers after the name are x, y and the collar level. Each pair gives one layer, with its
  // bottom level second: here 10.0 and then 4.25 below a collar at 12.5.
  p->m_vecZuanKong.push_back(geotest::Borehole("ZK1", 10.0, 20.0, 12.5, {{0, 10.0}, {1, 4.25}}));
  p->m_vecZuanKong.push_back(geotest::Borehole("ZK2", -5.0, 7.5, 11.0, {{1, 2.0}}));
  // A borehole without layers puts an empty layer list in the middle of the file, where a misread
  // count would shift the samples and faults behind it.
  p->m_vecZuanKong.push_back(geotest::Borehole("VK-1", 3.0, 3.0, 11.5, {}));
  p->m_vecZuanKong[0]->m_strType = "鉴别孔";
  p->m_vecZuanKong[0]->m_dWaterLevel = -10000.0;
  p->m_vecZuanKong[0]->m_bLink = 0;
  p->m_vecZuanKong[0]->m_dYeHua = 3.5;
  p->m_vecZuanKong[0]->m_dDepth = 30.0;
  p->m_vecZuanKong[0]->m_vecDC[1]->m_bYa = 1;
  p->m_vecZuanKong[0]->m_vecDC[1]->m_dRadius = 1.2;
  p->m_vecZuanKong[0]->m_vecDC[1]->m_cAttitude.m_dDipDirection = 135.0;
  p->m_vecZuanKong[0]->m_vecDC[1]->m_cAttitude.m_dDipAngle = 12.5;
  p->m_vecZuanKong[0]->m_vecDC[1]->m_cValue.m_dValue[3] = 24.5;
  // Each coordinate follows its own formula, so the samples differ from each other and a swapped
  // axis shows. The last one is at 2, 4, -3 with 3.9 in slot 2.
  for (int i = 0; i < 3; ++i) {
    CKvGeoDiCengQuYang* q = new CKvGeoDiCengQuYang;
    q->m_dX = i;
    q->m_dY = 2.0 * i;
    q->m_dZ = -1.5 * i;
    q->m_cValue.m_dValue[2] = 1.9 + i;
    p->m_vecQuYang.push_back(q);
  }
  // The outline runs through the positions of ZK2, ZK1 and VK-1 in that order, which is not the
  // order of the borehole list. A reader that sorted the vertices or rebuilt them from the list
  // would be noticed.
  p->m_cOutline.AddVertex(CGeoVertex(-5.0, 7.5, 0.0));
  p->m_cOutline.AddVertex(CGeoVertex(10.0, 20.0, 1.0));
  p->m_cOutline.AddVertex(CGeoVertex(3.0, 3.0, 2.0));
  CKvGeoFault* f = new CKvGeoFault;
  f->m_strName = "F2";
  for (int i = 0; i < 2; ++i) {
    CKvGeoJLD* j = new CKvGeoJLD;
    j->m_strName.Format("PD%d", i + 1);
    j->m_dX = 100.0 + i;
    j->m_dY = 200.0;
    j->m_dTop = 5.0;
    j->m_dBottom = -20.0;
    j->m_cAttitude.m_dDipDirection = 45.0 * i;
    j->m_cAttitude.m_dDipAngle = 60.0;
    f->m_vecJLD.push_back(j);
  }
  p->m_vecFault.push_back(f);
  // A second fault with no points added, so that a filled and an empty point list are both read
  // back within one fault list.
  p->m_vecFault.push_back(new CKvGeoFault);
  p->m_dOutlineDist = 7.5;
  p->m_nChaZhiMethod = 2;
  p->m_nLinkMethod = 1;
  p->m_bLinked = 1;
  p->m_cLianCengRule.m_nPinchMode = 3;
  p->m_cLianCengRule.m_dPinchRatio = 0.35;
  p->m_cLianCengRule.m_dMaxDip = 60.0;
  p->m_cLianCengRule.m_bFollowBottom = 0;
  // The triangles name boreholes by position in the borehole list, and the edge below names
  // triangles by position in this one. The second triangle and the second edge keep their index
  // lists empty, which covers records with and without entries.
  tagGeoTriZK* t = new tagGeoTriZK(0, 1, 2);
  t->vecPrism = {{0, 0}, {1, 3}};
  p->m_vecTriZK.push_back(t);
  p->m_vecTriZK.push_back(new tagGeoTriZK(2, 1, 0));
  tagGeoEdgeZK* e = new tagGeoEdgeZK(0, 1);
  e->vecTri = {0, 1};
  p->m_vecEdgeZK.push_back(e);
  p->m_vecEdgeZK.push_back(new tagGeoEdgeZK(1, 2));
  return p;
}

// Compares field by field, with a tolerance where numbers pass through decimal text and exactly
// for counts, flags and indices. The ASSERT lines guard the loops that index both lists, but a
// failing one leaves only this helper, and the calling test goes on. The layer-code maps are not
// compared here; they have a record and a round-trip case of their own.
void ExpectSameProject(const CKvGeoInfoBase& a, const CKvGeoInfoBase& b) {
  EXPECT_EQ(a.m_strSource, b.m_strSource);
  EXPECT_EQ(a.m_nGCSY, b.m_nGCSY);
  EXPECT_EQ(a.m_strGCMC, b.m_strGCMC);
  EXPECT_NEAR(a.m_dX0, b.m_dX0, geotest::kWrittenPrecision);
  EXPECT_NEAR(a.m_dY0, b.m_dY0, geotest::kWrittenPrecision);
  EXPECT_NEAR(a.m_dZ0, b.m_dZ0, geotest::kWrittenPrecision);
  EXPECT_EQ(a.m_nZKCount, b.m_nZKCount);
  geotest::ExpectSameList(a.m_vecDiCeng, b.m_vecDiCeng, geotest::ExpectSameStratum);
  geotest::ExpectSameList(a.m_vecZuanKong, b.m_vecZuanKong, geotest::ExpectSameBorehole);
  geotest::ExpectSameList(a.m_vecQuYang, b.m_vecQuYang, geotest::ExpectSameSample);
  ASSERT_EQ(a.m_cOutline.GetVertexCount(), b.m_cOutline.GetVertexCount());
  // Vertices go through CGeoVertex's own equality and not kWrittenPrecision. The outline in
  // FullProject uses only whole and half numbers, which six decimals hold exactly.
  for (int i = 0; i < a.m_cOutline.GetVertexCount(); ++i) EXPECT_TRUE(a.m_cOutline.GetVertex(i) == b.m_cOutline.GetVertex(i));
  geotest::ExpectSameList(a.m_vecFault, b.m_vecFault, geotest::ExpectSameFault);
  EXPECT_NEAR(a.m_dOutlineDist, b.m_dOutlineDist, geotest::kWrittenPrecision);
  EXPECT_EQ(a.m_nChaZhiMethod, b.m_nChaZhiMethod);
  EXPECT_EQ(a.m_nLinkMethod, b.m_nLinkMethod);
  EXPECT_EQ(a.m_bLinked, b.m_bLinked);
  geotest::ExpectSameRule(a.m_cLianCengRule, b.m_cLianCengRule);
  ASSERT_EQ(a.m_vecEdgeZK.size(), b.m_vecEdgeZK.size());
  for (size_t i = 0; i < a.m_vecEdgeZK.size(); ++i) {
    EXPECT_EQ(a.m_vecEdgeZK[i]->nZK[0], b.m_vecEdgeZK[i]->nZK[0]);
    EXPECT_EQ(a.m_vecEdgeZK[i]->nZK[1], b.m_vecEdgeZK[i]->nZK[1]);
    EXPECT_EQ(a.m_vecEdgeZK[i]->vecTri, b.m_vecEdgeZK[i]->vecTri);
  }
  ASSERT_EQ(a.m_vecTriZK.size(), b.m_vecTriZK.size());
  for (size_t i = 0; i < a.m_vecTriZK.size(); ++i) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a.m_vecTriZK[i]->nZK[k], b.m_vecTriZK[i]->nZK[k]);
    EXPECT_EQ(a.m_vecTriZK[i]->vecPrism, b.m_vecTriZK[i]->vecPrism);
  }
}

// Each case is run the same way: save to text, load from that text, compare the two objects. Every
// kind therefore needs an original and a separate target, most of them held as the first and
// second of one pair.
TEST(Records, EveryKindReadsBackWhatWasWrittenAndNoMoreLines) {
  // The pair sits behind a shared_ptr because the lambdas below capture by copy. Copied pointers
  // still lead to one pair, while a pair captured by value would give load a const copy of its own
  // and leave compare nothing to see.
  auto values = std::make_shared<std::pair<CKvGeoDiCengValue, CKvGeoDiCengValue>>();
  // Every slot gets a different value, -3.0 in slot 0, -2.5 in slot 1 and so on, so slots read in
  // the wrong order cannot pass as equal.
  for (int i = 0; i < CKvGeoDiCengValue::kSlotCount; ++i) values->first.m_dValue[i] = 0.5 * i - 3.0;
  auto attitude = std::make_shared<std::pair<CKvGeoAttitude, CKvGeoAttitude>>();
  attitude->first.m_dValue = 1.0;
  attitude->first.m_dDipDirection = 271.5;
  attitude->first.m_dDipAngle = 33.25;
  std::shared_ptr<CKvGeoDiCeng> fullStratum(geotest::FullStratum(4));
  auto prism = std::make_shared<std::pair<CKvGeoPrism, CKvGeoPrism>>();
  // Copies the first sub prism of the full stratum, so the helper has to supply at least one.
  prism->first = *fullStratum->m_vecSubPrism[0];
  auto stratum = std::make_shared<CKvGeoDiCeng>();
  auto layer = std::make_shared<std::pair<CKvGeoZuanKongDC, CKvGeoZuanKongDC>>();
  layer->first.m_nDiCengIndex = 3;
  layer->first.m_dBottom = -12.75;
  layer->first.m_dTop = -4.5;
  layer->first.m_bYa = 1;
  layer->first.m_dRadius = 0.6;
  layer->first.m_cAttitude = attitude->first;
  layer->first.m_cValue = values->first;
  std::shared_ptr<CKvGeoZuanKong> borehole(geotest::Borehole("ZK-12", 1.0, 2.0, 3.0, {{0, 1.0}, {1, -2.0}}));
  borehole->m_strType = "取土孔";
  auto boreholeIn = std::make_shared<CKvGeoZuanKong>();
  auto sample = std::make_shared<std::pair<CKvGeoDiCengQuYang, CKvGeoDiCengQuYang>>();
  sample->first.m_dX = 1.25;
  sample->first.m_dY = -2.5;
  sample->first.m_dZ = 3.75;
  sample->first.m_cValue = values->first;
  auto point = std::make_shared<std::pair<CKvGeoJLD, CKvGeoJLD>>();
  point->first.m_strName = "断点3";
  point->first.m_dX = 7.0;
  point->first.m_cAttitude = attitude->first;
  // The shared pointer takes the project over from the unique one. Two cases use it, the single
  // fault and the whole project, and both leave it unchanged.
  std::shared_ptr<CKvGeoInfoBase> project = FullProject();
  auto fault = std::make_shared<CKvGeoFault>();
  auto rule = std::make_shared<std::pair<CKvGeoAutoLianCengRule, CKvGeoAutoLianCengRule>>();
  rule->first.m_dPinchRatio = 0.45;
  rule->first.m_nPinchMode = 0;
  rule->first.m_dMinAngle = 12.0;
  rule->first.m_bFollowTop = 0;
  rule->first.m_nTerrainType = 0;
  rule->first.m_dMaxDip = 30.0;
  auto maps = std::make_shared<std::pair<CDCMap, CDCMap>>();
  // The codes go in as 10, 9, 11, and the last one carries a text that is not its own number. A
  // map that was read back by making up texts from the codes would miss the "4a".
  maps->first.SetAt(10, 1, -1);
  maps->first.SetAt(9, 0, 2);
  maps->first.SetCode(CDCMap::LEVEL_MAIN, 11, "4a");
  auto projectIn = std::make_shared<CKvGeoInfoBase>();

  const RoundTrip cases[] = {
      {"value block", [=](FILE* f) { values->first.Save_Data(f); }, [=](FILE* f) { values->second.Load_Data(f); },
       [=] { geotest::ExpectSameValues(values->first, values->second); }},
      {"attitude", [=](FILE* f) { attitude->first.Save_Data(f); }, [=](FILE* f) { attitude->second.Load_Data(f); },
       [=] { geotest::ExpectSameAttitude(attitude->first, attitude->second); }},
      {"prism", [=](FILE* f) { prism->first.Save_Data(f); }, [=](FILE* f) { prism->second.Load_Data(f); },
       [=] { geotest::ExpectSamePrism(prism->first, prism->second); }},
      {"stratum with body triangles", [=](FILE* f) { fullStratum->Save_Data(f); },
       [=](FILE* f) { stratum->Load_Data(f, boreframe::kGeoVersionCurrent); },
       [=] { geotest::ExpectSameStratum(*fullStratum, *stratum); }},
      {"layer", [=](FILE* f) { layer->first.Save_Data(f); }, [=](FILE* f) { layer->second.Load_Data(f); },
       [=] { geotest::ExpectSameLayer(layer->first, layer->second); }},
      {"borehole", [=](FILE* f) { borehole->Save_Data(f); }, [=](FILE* f) { boreholeIn->Load_Data(f); },
       [=] { geotest::ExpectSameBorehole(*borehole, *boreholeIn); }},
      {"sample", [=](FILE* f) { sample->first.Save_Data(f); }, [=](FILE* f) { sample->second.Load_Data(f); },
       [=] { geotest::ExpectSameSample(sample->first, sample->second); }},
      {"fault point", [=](FILE* f) { point->first.Save_Data(f); }, [=](FILE* f) { point->second.Load_Data(f); },
       [=] { geotest::ExpectSameFaultPoint(point->first, point->second); }},
      {"fault", [=](FILE* f) { project->m_vecFault[0]->Save_Data(f); }, [=](FILE* f) { fault->Load_Data(f); },
       [=] { geotest::ExpectSameFault(*project->m_vecFault[0], *fault); }},
      {"linking rule", [=](FILE* f) { rule->first.Save_Data(f); }, [=](FILE* f) { rule->second.Load_Data(f); },
       [=] { geotest::ExpectSameRule(rule->first, rule->second); }},
      {"layer-code maps", [=](FILE* f) { maps->first.Save_Data(f); }, [=](FILE* f) { maps->second.Load_Data(f); },
       [=] {
         // Looks up codes that were set as well as codes that were not, on all three levels. The
         // return values have to agree too, so an entry that appeared or vanished during loading
         // is found even where both texts are empty.
         for (int level = 0; level < 3; ++level) {
           for (int code : {-1, 0, 1, 2, 9, 10, 11}) {
             CString a, b;
             EXPECT_EQ(maps->first.LookupText(level, code, a), maps->second.LookupText(level, code, b));
             EXPECT_EQ(a, b);
           }
         }
         // The three codes 9, 10 and 11 and nothing else: the count catches an added code that the
         // lookups above do not ask for.
         EXPECT_EQ(maps->second.m_mapZCBHCode.GetCount(), 3);
       }},
      {"whole project", [=](FILE* f) { project->Save_Data(f); }, [=](FILE* f) { projectIn->Load_Data(f); },
       [=] { ExpectSameProject(*project, *projectIn); }},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.kind);
    // The END line stands where the next record would begin. A reader that takes a line too many
    // swallows it, and one that stops early leaves record lines in front of it; either way the
    // check of the rest fails.
    const std::string text = WriteText(c.save) + "END\n";
    TextStream in(text);
    c.load(in.get());
    c.compare();
    EXPECT_EQ(in.Rest(), "END\n");
    for (const std::string& line : Lines(text)) EXPECT_LE(static_cast<int>(line.size()), boreframe::kRecordLineLimit);
  }
}

// The entity readers set no locale of their own: the field scanner converts numbers in the C locale, so a
// thread running in a decimal-comma locale reads every record as written (a reader that went through the
// thread's locale would stop each number at its '.').
TEST(Records, EntityRecordsReadTheSameInADecimalCommaLocale) {
  CTempFolder folder;
  const locale_t comma = CommaLocale(folder);
  if (comma == static_cast<locale_t>(0)) GTEST_SKIP() << "no decimal-comma locale can be made here";
  std::unique_ptr<CKvGeoInfoBase> p = FullProject();
  // The text is written before the thread's locale is switched, so its numbers have decimal points
  // whatever the writers do with locales. This test is about the readers only.
  const std::string text = WriteText([&](FILE* f) {
    // The entity records follow each other without count lines. The loops further down must read
    // the four kinds in this same order and take their counts from p.
    for (const CKvGeoDiCeng* s : p->m_vecDiCeng) s->Save_Data(f);
    for (const CKvGeoZuanKong* zk : p->m_vecZuanKong) zk->Save_Data(f);
    for (const CKvGeoDiCengQuYang* q : p->m_vecQuYang) q->Save_Data(f);
    for (const CKvGeoFault* fault : p->m_vecFault) fault->Save_Data(f);
  });

  std::unique_ptr<CKvGeoInfoBase> read(new CKvGeoInfoBase);
  TextStream in(text);
  // uselocale changes the locale of the calling thread only and returns the previous one, which
  // has to be kept for restoring it.
  const locale_t before = uselocale(comma);
  for (size_t i = 0; i < p->m_vecDiCeng.size(); ++i) {
    read->m_vecDiCeng.push_back(new CKvGeoDiCeng);
    read->m_vecDiCeng.back()->Load_Data(in.get(), boreframe::kGeoVersionCurrent);
  }
  for (size_t i = 0; i < p->m_vecZuanKong.size(); ++i) {
    read->m_vecZuanKong.push_back(new CKvGeoZuanKong);
    read->m_vecZuanKong.back()->Load_Data(in.get());
  }
  for (size_t i = 0; i < p->m_vecQuYang.size(); ++i) {
    read->m_vecQuYang.push_back(new CKvGeoDiCengQuYang);
    read->m_vecQuYang.back()->Load_Data(in.get());
  }
  for (size_t i = 0; i < p->m_vecFault.size(); ++i) {
    read->m_vecFault.push_back(new CKvGeoFault);
    read->m_vecFault.back()->Load_Data(in.get());
  }
  // One call does two things: it puts the old locale back and returns the one that was active
  // until now, which shows whether a reader changed it. It must come before freelocale, since a
  // locale still in use by a thread may not be freed. The expectations wait until after both, so
  // they run in the normal locale.
  const bool stillComma = uselocale(before) == comma;
  freelocale(comma);
  EXPECT_TRUE(stillComma) << "a reader left the thread's locale changed";
  EXPECT_EQ(in.Rest(), "");
  geotest::ExpectSameList(p->m_vecDiCeng, read->m_vecDiCeng, geotest::ExpectSameStratum);
  geotest::ExpectSameList(p->m_vecZuanKong, read->m_vecZuanKong, geotest::ExpectSameBorehole);
  geotest::ExpectSameList(p->m_vecQuYang, read->m_vecQuYang, geotest::ExpectSameSample);
  geotest::ExpectSameList(p->m_vecFault, read->m_vecFault, geotest::ExpectSameFault);
}

// fopen gives null when it fails, so a record call that is handed such a result must answer 0 and
// not touch the stream.
TEST(Records, NullStreamsReportZero) {
  CKvGeoDiCeng s;
  CKvGeoZuanKong zk;
  CKvGeoInfoBase p;
  CDCMap m;
  EXPECT_EQ(s.Save_Data(nullptr), 0);
  EXPECT_EQ(s.Load_Data(nullptr, boreframe::kGeoVersionCurrent), 0);
  EXPECT_EQ(zk.Load_Data(nullptr), 0);
  EXPECT_EQ(p.Save_Data(nullptr), 0);
  EXPECT_EQ(p.Load_Data(nullptr), 0);
  EXPECT_EQ(m.Load_Data(nullptr), 0);
}

// The codes are set in descending order and must be written in numeric order. Insertion order
// would give 10, 9, 2, and sorting the codes as text would put 10 before 2.
TEST(Records, CodeMapsWriteAscendingCodesSoTenFollowsNine) {
  CDCMap map;
  map.SetAt(10, 0, -1);
  map.SetAt(9, 0, -1);
  map.SetAt(2, 0, -1);
  const std::vector<std::string> lines = Lines(WriteText([&](FILE* f) { map.Save_Data(f); }));
  ASSERT_GE(lines.size(), 4u);
  // The first line is the number of entries, followed by one line per entry with the code and its
  // text. No text was set here, so each code stands for itself.
  EXPECT_EQ(lines[0], "3");
  EXPECT_EQ(lines[1], "2,2");
  EXPECT_EQ(lines[2], "9,9");
  EXPECT_EQ(lines[3], "10,10");
  CDCMap empty;
  // Each of the three maps writes its count even when it has no entries, so a reader can rely on
  // finding three count lines.
  EXPECT_EQ(WriteText([&](FILE* f) { empty.Save_Data(f); }), "0\n0\n0\n");
}

// One text with all parts is read under several version strings. The versions that know the
// sub-layer parts must use up the whole text; the others must stop after the main body triangles
// and leave the rest in the stream.
TEST(StratumRecord, VersionDecidesWhetherTheSubLayerPartsAreRead) {
  std::unique_ptr<CKvGeoDiCeng> written(geotest::FullStratum(1));
  const std::string full = WriteText([&](FILE* f) { written->Save_Data(f); });
  struct Case {
    const char* version;
    bool readsSubParts;
  } cases[] = {
      {"StratomillData1.1", true},
      {"Kelvo三维地质软件数据保存2014年04月10日版", true},
      {"", false},
      {"StratomillData1.0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    CKvGeoDiCeng read;
    // A marker put into the list before loading. Where the sub parts are read, the list must equal
    // the written one, so the marker has to be gone; where they are not, this very pointer must
    // still be there.
    CKvGeoPrism* kept = new CKvGeoPrism;
    read.m_vecSubPrism.push_back(kept);
    TextStream in(full);
    read.Load_Data(in.get(), c.version);
    // The main prisms and body triangles belong to every version, so they are compared before the
    // cases part.
    geotest::ExpectSameList(written->m_vecPrism, read.m_vecPrism, geotest::ExpectSamePrism);
    geotest::ExpectSameList(written->m_vecDCBody, read.m_vecDCBody, geotest::ExpectSameTriangle);
    if (c.readsSubParts) {
      geotest::ExpectSameStratum(*written, read);
      EXPECT_EQ(in.Rest(), "");
    } else {
      ASSERT_EQ(read.m_vecSubPrism.size(), 1u);
      EXPECT_EQ(read.m_vecSubPrism[0], kept);  // untouched
      EXPECT_TRUE(read.m_vecInSubDCBody.empty());
      // The next record begins right after the main body triangles: here, the sub prism count.
      EXPECT_EQ(Lines(in.Rest()).front(), "1");
    }
  }
}

TEST(StratumRecord, FileWithoutVersionLineReadsConsecutiveStrata) {
  // Two strata in the oldest form: parts 1 to 7 only, written by hand as such files hold them, with a
  // Windows line end and a path whose GBK character has a '\' trail byte.
  const std::string oldRecord = std::string("1,2,4,0,0,0.500000,0.250000,0.000000,3,0,-1,-1,-1\r\n") +
                                "C:\\tex\\" + geotest::kGbkWithBackslashTrail + ".bmp,32,32,0,0\r\n" +
                                "粘土,Q4,al\r\n50% 含水,可塑\r\n";
  // The value block takes one line per slot, so its length follows kSlotCount and the hand-written
  // record keeps in step with the class.
  std::string values;
  for (int i = 0; i < CKvGeoDiCengValue::kSlotCount; ++i) values += "-1.000000\r\n";
  // After the values come the prism count and the triangle count. The first stratum has neither,
  // the second has no prisms and one triangle, whose line follows its count. The NEXT line marks
  // where reading must stop.
  const std::string text = oldRecord + values + "0\r\n0\r\n" + oldRecord + values + "0\r\n1\r\n" +
                           "0,1,2,3,10,11,12,13,20,21,22,23,1\r\nNEXT\r\n";
  TextStream in(text);
  CKvGeoDiCeng a, b;
  a.Load_Data(in.get(), "");
  b.Load_Data(in.get(), "");
  for (const CKvGeoDiCeng* s : {&a, &b}) {
    EXPECT_EQ(s->m_nZCBH, 4);
    EXPECT_EQ(s->m_strTextureFile.Str(), std::string("C:\\tex\\") + geotest::kGbkWithBackslashTrail + ".bmp");
    EXPECT_EQ(s->m_strName, "粘土");
    EXPECT_EQ(s->m_strGenesis, "al");
    EXPECT_EQ(s->m_strDescription, "50% 含水");  // the description ends at its first comma, as always
  }
  ASSERT_EQ(b.m_vecDCBody.size(), 1u);
  // The triangle's line starts 0,1,2,3,10,11: corner 0 takes x, y, z and v from the first four
  // numbers, and corner 1 begins at 10. Read axis by axis instead, y[0] would be 3 and x[1] would
  // be 1.
  EXPECT_EQ(b.m_vecDCBody[0]->y[0], 1.0);  // corner-major on disk
  EXPECT_EQ(b.m_vecDCBody[0]->x[1], 10.0);
  EXPECT_EQ(b.m_vecDCBody[0]->v[2], 23.0);
  EXPECT_EQ(b.m_vecDCBody[0]->nMark, 1);
  EXPECT_EQ(in.Rest(), "NEXT\r\n");
}

// Puts the same difficult text into every text field of a project and its code map, then checks
// that the records behind it are still found at their places and that the text itself comes back.
TEST(TextFields, CommasLineBreaksAndOverlongTextsCannotShiftTheFile) {
  std::string overlong;
  // Longer than a whole record line may be, so even a text that has its line to itself must be
  // cut.
  for (int i = 0; i < 150; ++i) overlong += "砂";  // 300 GBK bytes
  // "100%2C" already looks like an escape and must return as typed, not with a comma. A leading
  // ';' is listed because the reader would otherwise take the line for a comment.
  const std::string hazards[] = {"a,b,c", "two\nlines", "cr\r", "100%2C", ";looks like a comment", ",", overlong};
  for (const std::string& hazard : hazards) {
    SCOPED_TRACE(hazard);
    CKvGeoInfoBase written;
    CKvGeoDiCeng* s = geotest::Stratum(1, 0, 0, hazard.c_str());
    // Name, age and genesis share one line, so with the overlong text three fields have to be
    // shortened together to fit it.
    s->m_strAge = hazard.c_str();
    s->m_strGenesis = hazard.c_str();
    s->m_strDescription = hazard.c_str();
    s->m_strTextureFile = hazard.c_str();
    written.m_vecDiCeng.push_back(s);
    // A plain stratum right behind the difficult one: if a text broke its line in two, this name
    // would be read from the wrong place.
    written.m_vecDiCeng.push_back(geotest::Stratum(2, 0, 0, "next"));
    CKvGeoZuanKong* zk = geotest::Borehole(hazard.c_str(), 1.0, 2.0, 3.0, {{1, 0.0}});
    zk->m_strType = hazard.c_str();
    written.m_vecZuanKong.push_back(zk);
    written.m_strGCMC = hazard.c_str();
    written.m_strSource = hazard.c_str();
    CKvGeoFault* f = new CKvGeoFault;
    f->m_strName = hazard.c_str();
    written.m_vecFault.push_back(f);
    written.m_cDCMap.SetCode(CDCMap::LEVEL_MAIN, 1, hazard.c_str());
    written.m_nChaZhiMethod = 2;

    const std::string text = WriteText([&](FILE* out) {
      written.Save_Data(out);
      written.m_cDCMap.Save_Data(out);
    });
    for (const std::string& line : Lines(text)) EXPECT_LE(static_cast<int>(line.size()), boreframe::kRecordLineLimit);
    TextStream in(text);
    CKvGeoInfoBase read;
    read.Load_Data(in.get());
    CDCMap map;
    map.Load_Data(in.get());
    EXPECT_EQ(in.Rest(), "");

    ASSERT_EQ(read.m_vecDiCeng.size(), 2u);
    ASSERT_EQ(read.m_vecZuanKong.size(), 1u);
    ASSERT_EQ(read.m_vecFault.size(), 1u);
    // These values show that the file did not shift: the stratum after the difficult one, the
    // layer count behind the borehole's texts, and a plain number of the project.
    EXPECT_EQ(read.m_vecDiCeng[1]->m_strName, "next");
    EXPECT_EQ(read.m_vecZuanKong[0]->m_vecDC.size(), 1u);
    EXPECT_EQ(read.m_nChaZhiMethod, 2);
    const CString texts[] = {read.m_vecDiCeng[0]->m_strName, read.m_vecDiCeng[0]->m_strAge,
                             read.m_vecDiCeng[0]->m_strGenesis, read.m_vecDiCeng[0]->m_strDescription,
                             read.m_vecDiCeng[0]->m_strTextureFile, read.m_vecZuanKong[0]->m_strName,
                             read.m_vecZuanKong[0]->m_strType, read.m_strGCMC, read.m_strSource,
                             read.m_vecFault[0]->m_strName};
    CString mapText;
    EXPECT_TRUE(map.LookupText(CDCMap::LEVEL_MAIN, 1, mapText));
    for (const CString& t : texts) {
      if (hazard == overlong) {
        // Cut to fit its line, on a character boundary.
        EXPECT_GT(t.GetLength(), 0);
        EXPECT_LT(t.GetLength(), static_cast<int>(hazard.size()));
        EXPECT_EQ(t.GetLength() % 2, 0);
        // What is left must be the beginning of the original text, so cutting may only take bytes
        // from the end.
        EXPECT_EQ(hazard.compare(0, static_cast<size_t>(t.GetLength()), t.Str()), 0);
      } else {
        EXPECT_EQ(t, hazard.c_str());
      }
    }
    // The overlong map text is only required to be present, which the lookup above has checked;
    // its content is compared for the texts that fit.
    if (hazard != overlong) {
      EXPECT_EQ(mapText, hazard.c_str());
    }
  }
}

// Numbers cannot be shortened like texts, so their written form has to be bounded. The largest
// double in plain "%f" form would take 317 characters: a sign, 309 digits, the point and six
// decimals.
TEST(RecordNumbers, EveryLineFitsWhateverTheValues) {
  // Far-out, infinite and NaN values in the records with the most numbers on one line, and a long name.
  const double inf = HUGE_VAL;
  // The first value is the negative limit of a double. Rounded to ten significant digits it
  // becomes -1.797693135e308, which a double can no longer hold, so the rounding matters there.
  // The third is the widest number just below 1e10, 18 characters in plain form, and the fourth
  // sits on the boundary itself.
  const double values[] = {-1.7976931348623157e308, 1e300, -9999999999.999999, 1e10, inf, -inf, std::nan("")};
  for (double big : values) {
    SCOPED_TRACE(big);
    CKvGeoInfoBase written;
    std::string name;
    for (int i = 0; i < 150; ++i) name += "砂";
    // The 300-byte name competes with the numbers for the same line. The checks below require the
    // numbers to survive, so the name is what has to give way.
    CKvGeoZuanKong* zk = geotest::Borehole(name.c_str(), big, -big, big, {{0, big}, {0, -big}});
    zk->m_dWaterLevel = big;
    zk->m_dYeHua = big;
    zk->m_dDepth = big;
    for (double& v : zk->m_vecDC[0]->m_cValue.m_dValue) v = big;
    zk->m_vecDC[0]->m_cAttitude.m_dValue = big;
    written.m_vecZuanKong.push_back(zk);
    CKvGeoDiCeng* s = geotest::Stratum(1, 0, 0, "s");
    tagGeoTri* t = new tagGeoTri{};
    // A triangle puts twelve doubles and its mark on one line. At 18 characters each, with twelve
    // commas and an 11-character mark, that comes to 216 + 12 + 11 = 239 characters before the
    // line end.
    for (int k = 0; k < 3; ++k) t->x[k] = t->y[k] = t->z[k] = t->v[k] = big;
    t->nMark = -2147483647;
    s->m_vecDCBody.push_back(t);
    written.m_vecDiCeng.push_back(s);
    written.m_dX0 = big;
    written.m_cOutline.AddVertex(CGeoVertex(big, big, big));
    const std::string text = WriteText([&](FILE* out) { written.Save_Data(out); });
    for (const std::string& line : Lines(text)) EXPECT_LE(static_cast<int>(line.size()), boreframe::kRecordLineLimit);

    TextStream in(text);
    CKvGeoInfoBase read;
    read.Load_Data(in.get());
    EXPECT_EQ(in.Rest(), "");
    ASSERT_EQ(read.m_vecZuanKong.size(), 1u);
    ASSERT_EQ(read.m_vecZuanKong[0]->m_vecDC.size(), 2u);
    // Nine or ten significant digits beyond 1e10, the records' six decimals below it.
    const auto same = [](double a, double b) {
      // NaN equals nothing, itself included, so it is tested first. The plain a == b is needed for
      // infinities, because inf - inf is NaN and would fail the tolerance. The relative part
      // allows 100 at 1e10, enough for nine significant digits, which are off by at most 50 there.
      return std::isnan(a) ? std::isnan(b) : (a == b || std::fabs(a - b) <= 1e-8 * std::fabs(a) + 1e-6);
    };
    const CKvGeoZuanKong& r = *read.m_vecZuanKong[0];
    EXPECT_TRUE(same(big, r.m_dX) && same(-big, r.m_dY) && same(big, r.m_dLevel) && same(big, r.m_dDepth));
    // The second layer was given -big as its bottom, so this also shows that the first layer's
    // line ended where it should.
    EXPECT_TRUE(same(-big, r.m_vecDC[1]->m_dBottom));
    EXPECT_TRUE(same(big, r.m_vecDC[0]->m_cValue.m_dValue[0]));
    ASSERT_EQ(read.m_vecDiCeng.size(), 1u);
    ASSERT_EQ(read.m_vecDiCeng[0]->m_vecDCBody.size(), 1u);
    EXPECT_TRUE(same(big, read.m_vecDiCeng[0]->m_vecDCBody[0]->v[2]));
    // The mark is the last field of the triangle's line, so reading it in full shows that nothing
    // was cut off behind the twelve numbers.
    EXPECT_EQ(read.m_vecDiCeng[0]->m_vecDCBody[0]->nMark, -2147483647);
    EXPECT_TRUE(same(big, read.m_dX0));
  }
}

// The password is dropped on writing only, together with its keyword and one semicolon, so the
// remaining entries still join up correctly. The comma in the data source has to survive as well,
// since a comma ends a text field on the project line.
TEST(ProjectLine, StoresNoPasswordAndKeepsTheOrigin) {
  CKvGeoInfoBase p;
  p.m_bSqlServer = 1;
  p.m_strSource = "Provider=SQLOLEDB.1;Password=Tr0ub4dor;Persist Security Info=True;User ID=kc;"
                  "Initial Catalog=KCDB;Data Source=10.0.0.5,1433";
  p.m_nGCSY = 7;
  p.m_dX0 = 40512345.678;
  p.m_dY0 = 3456789.125;
  const std::string text = WriteText([&](FILE* f) { p.Save_Data(f); });
  EXPECT_EQ(text.find("Tr0ub4dor"), std::string::npos);
  EXPECT_EQ(text.find("Password"), std::string::npos);
  TextStream in(text);
  CKvGeoInfoBase read;
  read.Load_Data(in.get());
  EXPECT_EQ(read.m_strSource,
            "Provider=SQLOLEDB.1;Persist Security Info=True;User ID=kc;Initial Catalog=KCDB;Data Source=10.0.0.5,1433");
  EXPECT_EQ(read.m_nGCSY, 7);
  // Map coordinates with eight digits before the point need a full double on the way back. A float
  // would turn 40512345.678 into 40512344, more than a metre and a half off if the unit is metres.
  EXPECT_NEAR(read.m_dX0, 40512345.678, 1e-6);
  EXPECT_NEAR(read.m_dY0, 3456789.125, 1e-6);
  EXPECT_GE(p.m_strSource.Find("Tr0ub4dor"), 0);  // the project in memory keeps it for this session
}

TEST(GbkTexts, WrittenByteForByte) {
  CKvGeoInfoBase p;
  // The objects are left as constructed, so the texts checked below are the defaults that their
  // constructors set.
  p.m_vecDiCeng.push_back(new CKvGeoDiCeng);
  p.m_vecZuanKong.push_back(new CKvGeoZuanKong);
  const std::vector<std::string> lines = Lines(WriteText([&](FILE* f) { p.Save_Data(f); }));
  // project line, strata count, stratum lines 1 to 4
  ASSERT_GT(lines.size(), 6u);
  // The project line and the strata count take the first two places, so the stratum's numbers are
  // at index 2, its texture at 3, its names here and its description at 5.
  EXPECT_EQ(lines[4], std::string(geotest::kGbkSuTianTu) + ",Q4,s");
  // The size counts bytes. GBK uses two for a Chinese character and UTF-8 three, so a description
  // converted on writing would come out longer.
  EXPECT_EQ(lines[5].size(), 106u);
  bool boreholeLineSeen = false;
  for (const std::string& line : lines) {
    // Finds the borehole line by its beginning, because its position depends on how many lines the
    // stratum takes. The flag makes the test fail if no line matches, where the inner check would
    // simply never run.
    if (line.rfind("ZK-1,", 0) == 0) {
      boreholeLineSeen = true;
      EXPECT_NE(line.find(std::string(",") + geotest::kGbkZuanKong + ","), std::string::npos);
    }
  }
  EXPECT_TRUE(boreholeLineSeen);
}

}  // namespace
