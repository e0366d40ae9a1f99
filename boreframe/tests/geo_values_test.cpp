// Value helpers of the geology entities: parameter values, attitudes, prisms, layer numbers and layer
// codes, fault points.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "boreframe/data/geo_fault.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/data/layer_code_map.h"
#include "geo_fixtures.h"

namespace {

// A slot of -1 counts as empty. In slot 1 the other side is empty, so the minimum must stay 2 and
// not become -1; in slot 0 this side is empty, so both results become 7.
TEST(ParameterValues, MaxAndMinTakeTheOthersSlotWhereThisHasNone) {
  CKvGeoDiCengValue a, b;
  a.m_dValue[0] = -1.0, a.m_dValue[1] = 2.0, a.m_dValue[2] = 5.0;
  b.m_dValue[0] = 7.0, b.m_dValue[1] = -1.0, b.m_dValue[2] = 3.0;
  // Both start from an unchanged a, since each call modifies the object it is made on.
  CKvGeoDiCengValue max = a, min = a;
  max.Get_MaxValue(b);
  min.Get_MinValue(b);
  EXPECT_EQ(max.m_dValue[0], 7.0);
  EXPECT_EQ(max.m_dValue[1], 2.0);
  EXPECT_EQ(max.m_dValue[2], 5.0);
  EXPECT_EQ(min.m_dValue[0], 7.0);
  EXPECT_EQ(min.m_dValue[1], 2.0);
  EXPECT_EQ(min.m_dValue[2], 3.0);
  EXPECT_EQ(max.m_dValue[19], -1.0);  // both empty: stays empty

  a.m_dValue[3] = 21.5;
  EXPECT_EQ(a.Get_CurValue(VALUE_COHESION), 21.5);  // whatever the kind, the current value
}

TEST(Attitude, NameValidityAndSamenessInSinglePrecision) {
  CKvGeoAttitude a;
  EXPECT_FALSE(a.IsValid());
  // The fractions prove rounding to the nearest degree: 135.4 becomes 135 and 30.6 becomes 31,
  // where truncation would give 30.
  a.m_dDipDirection = 135.4;
  a.m_dDipAngle = 30.6;
  // " 135°∠31°" in GBK, byte for byte.
  EXPECT_EQ(a.GetName(0), "\x20\x31\x33\x35\xA1\xE3\xA1\xCF\x33\x31\xA1\xE3");
  EXPECT_EQ(a.GetName(1), "");
  EXPECT_TRUE(a.IsValid());

  CKvGeoAttitude b;
  // 0.00001 is enough to make the attitude valid, yet it still compares as the same as a default
  // one; at 0.00003 the two differ.
  b.m_dValue = 0.00001;
  EXPECT_TRUE(b.IsValid());
  EXPECT_TRUE(b.IsSameMe(CKvGeoAttitude()));
  b.m_dValue = 0.00003;
  EXPECT_FALSE(b.IsSameMe(CKvGeoAttitude()));
}

TEST(Prism, ThinWhenEveryCornerIsThinnerThanTheLimit) {
  CKvGeoPrism p;
  // The thickest corner decides. A limit of 0.5 equals its thickness and is not enough, so the
  // comparison is strict; 0.6 exceeds all three.
  const double thickness[3] = {0.2, 0.3, 0.5};
  for (int i = 0; i < 3; ++i) {
    p.m_dCorner[i][CKvGeoPrism::CORNER_TOP] = 10.0;
    p.m_dCorner[i][CKvGeoPrism::CORNER_BOTTOM] = 10.0 - thickness[i];
  }
  EXPECT_FALSE(p.IsBaoCeng(0.5));
  EXPECT_TRUE(p.IsBaoCeng(0.6));
  // Untouched fields still hold the constructor's -1.
  EXPECT_EQ(p.m_nZK[2], -1);
  EXPECT_EQ(p.m_dValue[0], -1.0);
}

TEST(StratumNumbers, MainLayerSameLayerAndAboveByNumbers) {
  // Each triple is ZCBH, YCBH, CYCBH in the order Stratum takes them.
  struct Case {
    int a[3];
    int b[3];
    bool aUp;
    bool bUp;
  } cases[] = {
      {{3, 1, 0}, {3, 2, 0}, true, false},
      {{2, 5, 0}, {3, 0, 0}, true, false},
      {{9, 0, 0}, {10, 0, 0}, true, false},  // numbers, not texts: 10 lies below 9
      {{4, 1, 1}, {4, 1, 2}, false, false},  // CYCBH takes no part
      {{5, 0, 0}, {5, 0, 0}, false, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CKvGeoDiCeng> a(geotest::Stratum(c.a[0], c.a[1], c.a[2]));
    std::unique_ptr<CKvGeoDiCeng> b(geotest::Stratum(c.b[0], c.b[1], c.b[2]));
    EXPECT_EQ(a->IsUp(b.get()), c.aUp) << c.a[0] << "-" << c.a[1] << " vs " << c.b[0] << "-" << c.b[1];
    // The reverse direction is checked as well, because two strata with equal numbers must both
    // answer false.
    EXPECT_EQ(b->IsUp(a.get()), c.bUp);
  }
  std::unique_ptr<CKvGeoDiCeng> s(geotest::Stratum(2, 0, -1));
  EXPECT_TRUE(s->IsMainLyer());
  s->m_nYCBH = 1;
  EXPECT_FALSE(s->IsMainLyer());
  std::unique_ptr<CKvGeoDiCeng> t(geotest::Stratum(2, 1, -1));
  EXPECT_TRUE(s->IsSameLayer(t.get()));
  // Unlike IsUp, IsSameLayer does look at CYCBH: 0 against -1 makes the layers differ.
  t->m_nCYCBH = 0;
  EXPECT_FALSE(s->IsSameLayer(t.get()));
}

TEST(StratumDefaults, GbkTextsAndColourByteForByte) {
  CKvGeoDiCeng s;
  EXPECT_EQ(s.m_strName, geotest::kGbkSuTianTu);
  EXPECT_EQ(s.m_strAge, "Q4");
  EXPECT_EQ(s.m_strGenesis, "s");
  EXPECT_EQ(s.m_strDescription.GetLength(), 106);
  EXPECT_EQ(s.GetFormatMiaoShu(), s.m_strDescription);
  EXPECT_EQ(s.m_fColor[0], 0.0f);
  EXPECT_EQ(s.m_nTextureWidth, 32);
  EXPECT_EQ(s.m_bVisible, 1);
  // Values close to zero and negative ones give an empty text; others are rounded to three
  // decimals.
  EXPECT_EQ(s.GetValueCS(0.00001), "");
  EXPECT_EQ(s.GetValueCS(-3.0), "");
  EXPECT_EQ(s.GetValueCS(12.3456), "12.346");
}

TEST(LayerCodes, TextsFromTheMaps) {
  CDCMap map;
  // Here -1 is registered as a code with its own text, so the result is "3", a dash and "-1". The
  // third number, also -1, adds no part.
  map.SetAt(3, -1, -1);
  std::unique_ptr<CKvGeoDiCeng> s(geotest::Stratum(3, -1, -1));
  EXPECT_EQ(s->GetCengHao(map), "3--1");
  map.SetAt(3, 1, 2);
  s->m_nYCBH = 1;
  s->m_nCYCBH = 2;
  EXPECT_EQ(s->GetCengHao(map), "3-1-2");
  s->m_nCYCBH = -1;
  EXPECT_EQ(s->GetCengHao(map), "3-1");
  // Codes absent from the map contribute empty texts but the dashes remain: one for two parts, two
  // once CYCBH is set.
  std::unique_ptr<CKvGeoDiCeng> missing(geotest::Stratum(8, 8, -1));
  EXPECT_EQ(missing->GetCengHao(map), "-");
  missing->m_nCYCBH = 8;
  EXPECT_EQ(missing->GetCengHao(map), "--");
}

TEST(LayerCodes, EachMapStaysTheOthersInverse) {
  CDCMap map;
  map.SetCode(CDCMap::LEVEL_MAIN, 1, "1a");
  map.SetCode(CDCMap::LEVEL_MAIN, 2, "1a");  // the text moves to code 2
  // Code 1 lost its text to code 2 above, so it is free to take its own number as text.
  map.SetAt(1, 0, 0);                        // code 1 gets "1"
  int code = 0;
  CString text;
  EXPECT_TRUE(map.LookupCode(CDCMap::LEVEL_MAIN, "1a", code));
  EXPECT_EQ(code, 2);
  EXPECT_TRUE(map.LookupText(CDCMap::LEVEL_MAIN, 1, text));
  EXPECT_EQ(text, "1");
  // A stale entry left in one direction would make the counts differ. Two pairs remain: 1 with "1"
  // and 2 with "1a".
  EXPECT_EQ(map.m_mapZCBHCode.GetCount(), map.m_mapZCBHText.GetCount());
  EXPECT_EQ(map.m_mapZCBHText.GetCount(), 2);
}

TEST(FaultPoint, DownDipPositionAndAFiniteAnswerWithoutDip) {
  CKvGeoJLD p;
  p.m_dX = 100.0;
  p.m_dY = 200.0;
  p.m_dTop = 0.0;
  p.m_dBottom = -10.0;
  p.m_cAttitude.m_dDipDirection = 90.0;
  p.m_cAttitude.m_dDipAngle = 45.0;
  double x = 0, y = 0;
  // The drop from top to bottom is 10, and at 45 degrees the horizontal shift is 10 / tan 45° =
  // 10. For direction 90 it goes entirely into y, from 200 to 190.
  p.GetXYD(x, y);
  EXPECT_NEAR(x, 100.0, 1e-5);
  EXPECT_NEAR(y, 190.0, 1e-5);

  // With a dip at or near zero the shift would grow without bound, and NaN would spread into the
  // result; the point's own position is expected instead.
  for (double dip : {0.0, 0.0005, -0.0002, std::nan("")}) {
    p.m_cAttitude.m_dDipAngle = dip;
    // The huge start value is finite but wrong, so the equality checks prove that both outputs are
    // written in these cases too.
    x = y = 1e300;
    p.GetXYD(x, y);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << dip;
    EXPECT_EQ(x, 100.0);
    EXPECT_EQ(y, 200.0);
  }
  p.m_cAttitude.m_dDipAngle = 90.0;  // vertical: the bottom trace stays (nearly) under the point
  p.GetXYD(x, y);
  EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
  EXPECT_NEAR(x, 100.0, 1e-4);
  EXPECT_NEAR(y, 200.0, 1e-4);
}

}  // namespace
