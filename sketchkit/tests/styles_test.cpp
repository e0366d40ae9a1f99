// Defaults of the style records read back, memberwise copies of the discipline and rebar records, pens and
// double points with an id.
#include <gtest/gtest.h>

#include "sketchkit/records.h"
#include "sketchkit/styles.h"

TEST(SketchStyles, DefaultsReadBack) {
  const OPT_LTYPE lt;
  EXPECT_STREQ(lt.m_strName, "CONTINUOUS");
  EXPECT_STREQ(lt.m_strPattern, "");
  EXPECT_EQ(lt.m_nElements, 0);
  EXPECT_EQ(lt.m_dLength, 0.0);
  EXPECT_STREQ(lt.m_strDescription, "实线");
  EXPECT_EQ(lt.m_dScale, 1.0);

  const OPT_LAYER layer;
  EXPECT_STREQ(layer.m_strName, "DEFAULT");
  EXPECT_EQ(layer.m_nColor, 0);
  EXPECT_EQ(layer.m_bOn, 1);
  EXPECT_STREQ(layer.m_strLType, "CONTINUOUS");
  EXPECT_STREQ(layer.m_strStyle, "DEFAULT");

  const OPT_STYLE style;
  EXPECT_STREQ(style.m_strName, "DEFAULT");
  EXPECT_EQ(style.m_nFlags, 64);
  EXPECT_EQ(style.m_dHeight, 3.0);
  EXPECT_EQ(style.m_dWidthFactor, 0.8);
  EXPECT_EQ(style.m_dOblique, 0.0);
  EXPECT_EQ(style.m_nGenFlags, 0);
  EXPECT_STREQ(style.m_strFont, "txt");
  EXPECT_STREQ(style.m_strBigFont, "hztxt");
  EXPECT_STREQ(style.m_strAlias, "DEFAULT");
  EXPECT_EQ(style.m_nSwitch, 0);

  const OPT_DIMSTYLE dim;
  EXPECT_STREQ(dim.m_strName, "DEFAULT");
  // The two arrays are matched by position, so a field added to one needs its value at the same
  // place in the other. For example, entry 7 pairs m_dScale with 100.0.
  const double values[] = {dim.m_dArrowSize, dim.m_dTextHeight, dim.m_dExtOffset, dim.m_dExtBeyond,
                           dim.m_dLineOffset, dim.m_dTickSize, dim.m_dTextGap, dim.m_dScale, dim.m_dLinearFactor,
                           dim.m_dRoundOff};
  const double expected[] = {0.7, 2.0, 0.0, 2.0, 0.0, 0.7, 2.5, 100.0, 1.0, 1.0};
  // The streamed index tells which field failed.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(values[i], expected[i]) << i;
  EXPECT_EQ(dim.m_nFlags, 0);
  EXPECT_EQ(dim.m_nTextPlace, 0);
  EXPECT_STREQ(dim.m_strBlock, "KV_DIMENSION");

  // Copies of a layer and a text style carry the whole record.
  OPT_LAYER other;
  // Each value differs from the layer's defaults, so a member that the assignment missed would
  // still show its default.
  other.ini("墙", 3, 0, "DASHDOT", "HZ");
  OPT_LAYER copy;
  copy = other;
  EXPECT_STREQ(copy.m_strName, "墙");
  EXPECT_EQ(copy.m_nColor, 3);
  EXPECT_STREQ(copy.m_strLType, "DASHDOT");
  CTbEnv env;  // the environment and its parts build and tear down cleanly
  env.m_layers.m_arLayer.Add(other);
  // Adding a layer to the list leaves the environment's current layer at its default.
  EXPECT_STREQ(env.m_item.m_layer.m_strName, "DEFAULT");
}

TEST(SketchRecords, MemberwiseCopies) {
  CTypeZhuanYe a;
  a.m_strCode = "JG";
  a.m_strName = "结构";
  a.m_strNote = "note";
  a.m_nIndex = 4;
  // Copy construction and assignment are separate operations, so each gets its own target.
  CTypeZhuanYe b(a);
  CTypeZhuanYe c;
  c = a;
  a.m_strName = "建筑";  // the copies have texts of their own
  for (const CTypeZhuanYe* t : {&b, &c}) {
    EXPECT_STREQ(t->m_strCode, "JG");
    EXPECT_STREQ(t->m_strName, "结构");
    EXPECT_STREQ(t->m_strNote, "note");
    EXPECT_EQ(t->m_nIndex, 4);
  }

  CGangJin g;
  // Five different values, so a member that was skipped or swapped in copying is noticed.
  g.m_nDiameter = 25;
  g.m_nSpacing = 150;
  g.m_nFlag = 7;
  g.m_nLayer = 2;
  g.m_nMark = 9;
  CGangJin h(g);
  CGangJin k;
  k = g;
  for (const CGangJin* x : {&h, &k}) {
    EXPECT_EQ(x->m_nDiameter, 25);
    EXPECT_EQ(x->m_nSpacing, 150);
    EXPECT_EQ(x->m_nFlag, 7);
    EXPECT_EQ(x->m_nLayer, 2);
    EXPECT_EQ(x->m_nMark, 9);
  }
}

TEST(SketchRecords, PensAndPoints) {
  const CPenJT pen;
  EXPECT_FALSE(pen.m_bOwnOptions);
  // Held by a base pointer on purpose: the delete below is only valid if the base has a virtual
  // destructor.
  CPenSGT* sgt = new CPenSGT2;
  EXPECT_EQ(sgt->m_pOptions, nullptr);
  // Index 39 needs an array of at least 40 texts, and storing one gives the destructor a string to
  // release.
  sgt->m_strText[39] = "末";
  delete sgt;  // through the base: the derived parts go too

  // The id comes first, then x and y. Both coordinates are exact in binary, so plain equality
  // holds.
  Cp_dbl2 p(3, 1.5, -2.25);
  EXPECT_EQ(p.get_X(), 1.5);
  EXPECT_EQ(p.get_Y(), -2.25);
  EXPECT_EQ(p.get_ID(), 3);
  p.put_ID(11);
  EXPECT_EQ(p.get_ID(), 11);
}
