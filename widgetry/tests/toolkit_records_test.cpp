// Copies of the toolkit's records, the layer component's defaults and the value field.

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "widgetry/chang.h"
#include "widgetry/gl_display.h"
#include "widgetry/goujian.h"
#include "widgetry/kv_pic.h"
#include "widgetry/toolkit_records.h"

namespace {

/// Fills every byte of a plain record with a running pattern, copies it by construction and by assignment
/// and checks that both copies hold the same bytes.
template <class T>
void ExpectWholeRecordCopies(unsigned char seed) {
  // The helper writes raw bytes into the object and compares it with memcmp, which the language
  // only defines for trivially copyable types. A record that gains a member such as a CString then
  // stops compiling here instead of having its pointer overwritten at run time.
  static_assert(std::is_trivially_copyable_v<T>, "a plain record");
  T source;
  auto* bytes = reinterpret_cast<unsigned char*>(&source);
  // Seed 1 gives 1, 8, 15 and so on, wrapping at 256. As 7 is odd, no value repeats within 256
  // bytes, so a skipped or shifted byte shows up.
  for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(seed + 7 * i);
  const T copy(source);
  T assigned;
  // Zeroing the target first means that a match below can only come from the assignment, not from
  // whatever the memory held before.
  std::memset(static_cast<void*>(&assigned), 0, sizeof(T));
  assigned = source;
  EXPECT_EQ(0, std::memcmp(&copy, &source, sizeof(T)));
  EXPECT_EQ(0, std::memcmp(&assigned, &source, sizeof(T)));
}

TEST(ToolkitRecords, PlainRecordsCopyEveryByte) {
  ExpectWholeRecordCopies<CChangNode>(1);
  ExpectWholeRecordCopies<CChangTri>(2);
  ExpectWholeRecordCopies<CDengGaoDian>(3);
  ExpectWholeRecordCopies<CKvMetaFile>(4);  // the name's bytes after its end included
  ExpectWholeRecordCopies<CGLOutput>(5);
  ExpectWholeRecordCopies<Tess_Poly>(6);
}

TEST(ToolkitRecords, LayerCopiesBaseAndWholeNames) {
  CGouJianLayer a;
  // The top byte is the type that GetGjlx answers further down: 0x05000012 gives 5.
  a.m_dwGouJianID = 0x05000012;
  a.m_dwGouJianNO = 77;
  a.m_byteStatus = 2;
  a.m_nFlag = -3;
  a.SetLayerName("墙体");
  a.m_szLayerName[20] = 'q';  // a byte after the name's end
  a.m_nColor = 5;
  a.m_nVisible = 0;
  a.SetLineType("DASHED");
  a.m_szLineType[29] = 'z';
  const CGouJianLayer copied(a);
  CGouJianLayer assigned;
  assigned = a;
  // Construction and assignment are separate code paths, so each result goes through the same
  // checks. The name arrays are compared over their full size, because a string comparison would
  // stop at the terminator and miss the bytes planted after it.
  const CGouJianLayer* copies[] = {&copied, &assigned};
  for (const CGouJianLayer* b : copies) {
    EXPECT_EQ(a.m_dwGouJianID, b->m_dwGouJianID);
    EXPECT_EQ(a.m_dwGouJianNO, b->m_dwGouJianNO);
    EXPECT_EQ(a.m_byteStatus, b->m_byteStatus);
    EXPECT_EQ(a.m_nFlag, b->m_nFlag);
    EXPECT_EQ(0, std::memcmp(a.m_szLayerName, b->m_szLayerName, sizeof a.m_szLayerName));
    EXPECT_EQ(a.m_nColor, b->m_nColor);
    EXPECT_EQ(a.m_nVisible, b->m_nVisible);
    EXPECT_EQ(0, std::memcmp(a.m_szLineType, b->m_szLineType, sizeof a.m_szLineType));
    EXPECT_EQ(5, b->GetGjlx());
  }
}

TEST(ToolkitRecords, MemberwiseRecordsCopyEveryField) {
  CBeiJing bj;
  bj.m_nType = 1;
  bj.m_crColor = 0x123456;
  bj.m_nWidth = 640;
  bj.m_nHeight = 480;
  bj.m_nMode = 3;
  bj.m_strFile = "底图.bmp";
  bj.m_strTitle = "标题";
  bj.m_strNote = "说明";
  CBeiJing bj2(bj), bj3;
  bj3 = bj;
  for (const CBeiJing* c : {&bj2, &bj3}) {
    EXPECT_EQ(1, c->m_nType);
    EXPECT_EQ(0x123456u, c->m_crColor);
    EXPECT_EQ(640, c->m_nWidth);
    EXPECT_EQ(480, c->m_nHeight);
    EXPECT_EQ(3, c->m_nMode);
    EXPECT_EQ(CString("底图.bmp"), c->m_strFile);
    EXPECT_EQ(CString("标题"), c->m_strTitle);
    EXPECT_EQ(CString("说明"), c->m_strNote);
  }

  CGangJinBase gj;
  // The pointers let one loop give the eight fields the values 100 to 107. Since all differ, a
  // field that is left out or swapped with another fails the check. The order here must match that
  // of the `got` array below.
  int32_t* gv[] = {&gj.m_nType, &gj.m_nGrade, &gj.m_nDiameter, &gj.m_nSpacing,
                   &gj.m_nCount, &gj.m_nLength, &gj.m_nShape, &gj.m_nFlag};
  for (int i = 0; i < 8; ++i) *gv[i] = 100 + i;
  CGangJinBase gj2(gj), gj3;
  gj3 = gj;
  for (const CGangJinBase* c : {&gj2, &gj3}) {
    const int32_t got[] = {c->m_nType, c->m_nGrade, c->m_nDiameter, c->m_nSpacing,
                           c->m_nCount, c->m_nLength, c->m_nShape, c->m_nFlag};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(100 + i, got[i]);
  }

  // Four different numbers show that each constructor argument reaches its own field, before the
  // copies are compared.
  const CETReact r(4, 1, -2, 3, "反应");
  CETReact r2(r), r3;
  r3 = r;
  for (const CETReact* c : {&r2, &r3}) {
    EXPECT_EQ(4, c->m_nType);
    EXPECT_EQ(1, c->m_nParam1);
    EXPECT_EQ(-2, c->m_nParam2);
    EXPECT_EQ(3, c->m_nParam3);
    EXPECT_EQ(CString("反应"), c->m_strText);
  }

  CKvPic pic;
  int32_t* pv[] = {&pic.m_nKind,     &pic.m_nLeft,  &pic.m_nTop,      &pic.m_nRight,
                   &pic.m_nBottom,   &pic.m_nWidth, &pic.m_nHeight,   &pic.m_nBitCount,
                   &pic.m_nDrawX,    &pic.m_nDrawY, &pic.m_nDrawWidth, &pic.m_nDrawHeight};
  // The values run from -50 to 49 in steps of 9 and none of them is zero, so a field left zeroed
  // in a copy cannot pass. The list of pointers and the `got` array must keep the same order.
  for (int i = 0; i < 12; ++i) *pv[i] = -50 + 9 * i;
  CKvPic pic2(pic), pic3;
  pic3 = pic;
  for (const CKvPic* c : {&pic2, &pic3}) {
    const int32_t got[] = {c->m_nKind,   c->m_nLeft,  c->m_nTop,       c->m_nRight,
                           c->m_nBottom, c->m_nWidth, c->m_nHeight,    c->m_nBitCount,
                           c->m_nDrawX,  c->m_nDrawY, c->m_nDrawWidth, c->m_nDrawHeight};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(-50 + 9 * i, got[i]);
  }
}

TEST(ToolkitRecords, LayerDefaults) {
  const CGouJianLayer layer;
  EXPECT_STREQ("0", layer.m_szLayerName);
  EXPECT_STREQ("CONTINUOUS", layer.m_szLineType);
  EXPECT_EQ(0, layer.m_nFlag);
  EXPECT_EQ(0, layer.m_nColor);
  EXPECT_EQ(1, layer.m_nVisible);
  // The name "0" takes index 0 and its terminator index 1. The rest must be zero too, since copies
  // carry the whole array and not just the text.
  for (int i = 2; i < CGouJianLayer::kNameSize; ++i) EXPECT_EQ(0, layer.m_szLayerName[i]);
  CGouJianLayer copy(layer);
  // DrawDXF has to accept a null argument and answer 0, and a layer that was never given a number
  // has ID 0.
  EXPECT_EQ(0, copy.DrawDXF(nullptr));
  EXPECT_EQ(0u, copy.GetID());
}

TEST(ToolkitRecords, ComponentBaseAccessorsAndHooks) {
  CGouJian g;
  // One value serves both checks: the full number comes back from the two ID getters, while
  // GetGjlx gives only its top byte, 0x2A.
  g.m_dwGouJianID = 0x2A000007;
  g.set_m_dwGouJianNO(12);
  g.set_m_byteStatus(1);
  EXPECT_EQ(0x2A000007u, g.GetID());
  EXPECT_EQ(0x2A000007u, g.get_m_dwGouJianID());
  EXPECT_EQ(12u, g.get_m_dwGouJianNO());
  EXPECT_EQ(1, g.get_m_byteStatus());
  EXPECT_EQ(0x2A, g.GetGjlx());
  CArray<CFPoint> grips;
  // The base hooks do not share one default answer: GetJiaDian gives 0 and leaves the array empty,
  // OnDragJiaDian gives 1 and OnLButtonDown gives -1. Code that tests these results depends on the
  // differences.
  EXPECT_EQ(0, g.GetJiaDian(grips));
  EXPECT_EQ(0, grips.GetSize());
  EXPECT_EQ(1, g.OnDragJiaDian(0, CFPoint(1, 2, 3), "x"));
  EXPECT_EQ(-1, g.OnLButtonDown(CFPoint()));
}

TEST(ToolkitRecords, FixedNamesAreCutOnCharacterBoundaries) {
  CGouJianLayer layer;
  // 14 Chinese characters (28 bytes) and one more: the name keeps 14, never half of the 15th.
  layer.SetLayerName("一二三四五六七八九十一二三四五");
  EXPECT_EQ(28u, std::strlen(layer.m_szLayerName));
  // Single-byte text fills all 29 bytes of room, while the Chinese name above stops at 28, because
  // its 15th character would need bytes 29 and 30.
  layer.SetLayerName("abcdefghijklmnopqrstuvwxyz0123456789");
  EXPECT_EQ(29u, std::strlen(layer.m_szLayerName));
  // A null name clears the text and does not keep the previous one.
  layer.SetLayerName(nullptr);
  EXPECT_STREQ("", layer.m_szLayerName);
}

TEST(ValueField, PointsColumnsTrianglesAndScale) {
  CChang field;
  EXPECT_EQ(0, field.m_nShowColumn);
  EXPECT_FLOAT_EQ(1.0f, field.m_fZScale);
  CChangNode n(1.0f, 2.0f, 3.0f);
  n.SetValue(4, 9.5f);
  n.SetValue(11, 99.0f);  // no such column
  // AddNode returns the new number of points, which is also the number by which the point is
  // addressed afterwards, so numbering starts at 1.
  EXPECT_EQ(1, field.AddNode(n));
  EXPECT_EQ(2, field.AddNode(CChangNode(4.0f, 5.0f, 6.0f)));
  // A corner number of 0 matches no point, yet the triangle is stored, as the count of 1 in the
  // copy shows.
  field.AddTri(1, 2, 0);
  EXPECT_EQ(3.0f, field.GetShownValue(1));  // column 0 is the elevation
  field.m_nShowColumn = 4;
  EXPECT_EQ(9.5f, field.GetShownValue(1));
  // The columns start at index 2 of the data array, so column 4 is found at 4 + 2 = 6.
  EXPECT_EQ(9.5f, n.m_fData[6]);
  // Lookups outside the valid range answer quietly: a point number past the end reads as 0, point
  // 0 as a null pointer, and a missing column as 0 even after a value was set for it.
  EXPECT_EQ(0.0f, field.GetShownValue(3));
  EXPECT_EQ(nullptr, field.GetNode(0));
  EXPECT_EQ(0.0f, n.GetValue(11));
  CChang copy(field);
  ASSERT_EQ(1, copy.GetTriNum());
  EXPECT_EQ(2, copy.m_aTri[0].m_nNode[1]);
  EXPECT_EQ(2, copy.GetNodeNum());
  // The copy has to own its points, so clearing the original must leave the copy's two in place.
  field.Clear();
  EXPECT_EQ(0, field.GetNodeNum());
  EXPECT_EQ(2, copy.GetNodeNum());
}

}  // namespace
