// DXF drawing model records: member-wise copies of every record (text arrays whole), type codes, the base
// entity's defaults, point and line extremes, block copies, table look-ups, colours through layers and
// blocks, dimensions shown as inserts, and ConfirmFileExt.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "widgetry/acad_color.h"
#include "widgetry/dxf_block.h"
#include "widgetry/dxf_model.h"
#include "widgetry/dxf_tables.h"
#include "widgetry/fregion.h"

namespace {

// Fills bytes [begin, end) of the object with a pattern whose floats are all ordinary numbers (bytes
// 0x20..0x51), puts a terminating zero early into the given text, then checks that the copy constructor and
// the assignment reproduce every byte of the range: the bytes after the text's zero included.
template <class T, class First, class Last, class Text>
void CheckCopies(const char* name, First first, Last last, Text text) {
  SCOPED_TRACE(name);
  auto a = std::make_unique<T>();
  unsigned char* raw = reinterpret_cast<unsigned char*>(a.get());
  // Offsets are measured from the start of the object, so the range can begin at the first named
  // field. For the entities this leaves the virtual table pointer alone; overwriting it would
  // break the later virtual calls.
  const size_t begin = static_cast<size_t>(reinterpret_cast<unsigned char*>(first(*a)) - raw);
  // Adding the size of the last field makes the range half-open and takes that field in whole.
  // When first and last are the same field, the range is just its bytes.
  const size_t end = static_cast<size_t>(reinterpret_cast<unsigned char*>(last(*a)) - raw) + sizeof(*last(*a));
  ASSERT_LT(begin, end);
  // Byte 0 becomes 0x20, byte 1 0x27 and byte 8 0x26 (56 % 50 = 6). The pattern repeats only after
  // 50 bytes and holds no zero, so a skipped or shifted field shows up.
  for (size_t i = begin; i < end; ++i) raw[i] = static_cast<unsigned char>(0x20 + (i * 7) % 50);
  // A copy that treated the text as a string would stop at this zero, and the differing tail would
  // then fail the comparison.
  text(*a)[2] = '\0';

  // The comparison is by bytes, and a member-wise copy need not carry padding over. A field that
  // opens a gap inside the range can therefore fail here although every member was copied.
  const T b(*a);
  EXPECT_EQ(std::memcmp(raw + begin, reinterpret_cast<const unsigned char*>(&b) + begin, end - begin), 0);
  // Default-constructed first, so a member that the assignment forgets keeps its default and
  // differs from the pattern.
  T c;
  c = *a;
  EXPECT_EQ(std::memcmp(raw + begin, reinterpret_cast<const unsigned char*>(&c) + begin, end - begin), 0);
}

// Taking the address of an array member gives a pointer to the whole array, so CheckCopies gets
// the full size when the last field is a text, as with the layer's m_szLType.
#define FIELD(T, f) [](T& r) { return &r.f; }
// The lambda's deduced return type turns the array into a pointer to its first character, so the
// zero is written into the record itself and not into a copy.
#define TEXT(T, f) [](T& r) { return r.f; }

// Each row names the first and last field of the checked stretch, in declaration order, and the
// text that gets the early zero. A field declared after the last one named is not covered until
// its row is extended.
TEST(DxfRecords, CopiesAreMemberwiseWithWholeTexts) {
  CheckCopies<ACAD_ENTITY>("ENTITY", FIELD(ACAD_ENTITY, m_nInvisible), FIELD(ACAD_ENTITY, m_nBlockColor),
                           TEXT(ACAD_ENTITY, m_szLayer));
  CheckCopies<ACAD_POINT>("POINT", FIELD(ACAD_POINT, m_nInvisible), FIELD(ACAD_POINT, m_fZ),
                          TEXT(ACAD_POINT, m_szLayer));
  CheckCopies<ACAD_LINE>("LINE", FIELD(ACAD_LINE, m_nInvisible), FIELD(ACAD_LINE, m_fWidth),
                         TEXT(ACAD_LINE, m_szLayer));
  CheckCopies<ACAD_TEXT>("TEXT", FIELD(ACAD_TEXT, m_nInvisible), FIELD(ACAD_TEXT, m_fAlignZ),
                         TEXT(ACAD_TEXT, m_szText));
  // The same stretch again with the zero in the style name, since each run cuts only one text
  // short.
  CheckCopies<ACAD_TEXT>("TEXT style", FIELD(ACAD_TEXT, m_nInvisible), FIELD(ACAD_TEXT, m_fAlignZ),
                         TEXT(ACAD_TEXT, m_szStyle));
  CheckCopies<ACAD_CIRCLE>("CIRCLE", FIELD(ACAD_CIRCLE, m_nInvisible), FIELD(ACAD_CIRCLE, m_fWidth),
                           TEXT(ACAD_CIRCLE, m_szLayer));
  CheckCopies<ACAD_ARC>("ARC", FIELD(ACAD_ARC, m_nInvisible), FIELD(ACAD_ARC, m_fWidth), TEXT(ACAD_ARC, m_szLayer));
  CheckCopies<ACAD_SOLID>("SOLID", FIELD(ACAD_SOLID, m_nInvisible), FIELD(ACAD_SOLID, m_fZ4),
                          TEXT(ACAD_SOLID, m_szLayer));
  CheckCopies<ACAD_3DFACE>("3DFACE", FIELD(ACAD_3DFACE, m_nInvisible), FIELD(ACAD_3DFACE, m_fZ4),
                           TEXT(ACAD_3DFACE, m_szLayer));
  CheckCopies<ACAD_INSERT>("INSERT", FIELD(ACAD_INSERT, m_nInvisible), FIELD(ACAD_INSERT, m_fRotation),
                           TEXT(ACAD_INSERT, m_szBlockName));
  CheckCopies<ACAD_DIMENSION>("DIMENSION", FIELD(ACAD_DIMENSION, m_nInvisible), FIELD(ACAD_DIMENSION, m_fLineSpacing),
                              TEXT(ACAD_DIMENSION, m_szTextStyle));
  // No text is used for this record: the flag's own bytes stand in, and the zero lands in its
  // third byte.
  CheckCopies<ACAD_TABLE>("TABLE", FIELD(ACAD_TABLE, m_nFlag), FIELD(ACAD_TABLE, m_nFlag),
                          [](ACAD_TABLE& r) { return reinterpret_cast<char*>(&r.m_nFlag); });
  CheckCopies<ACAD_LTYPE>("LTYPE", FIELD(ACAD_LTYPE, m_nFlag), FIELD(ACAD_LTYPE, m_nReserved),
                          TEXT(ACAD_LTYPE, m_szDescription));
  CheckCopies<ACAD_LAYER>("LAYER", FIELD(ACAD_LAYER, m_nFlag), FIELD(ACAD_LAYER, m_szLType),
                          TEXT(ACAD_LAYER, m_szName));
  CheckCopies<ACAD_STYLE>("STYLE", FIELD(ACAD_STYLE, m_nFlag), FIELD(ACAD_STYLE, m_szFace),
                          TEXT(ACAD_STYLE, m_szBigFont));
  CheckCopies<ACAD_DIMSTYLE>("DIMSTYLE", FIELD(ACAD_DIMSTYLE, m_nFlag), FIELD(ACAD_DIMSTYLE, m_nDimUpt),
                             TEXT(ACAD_DIMSTYLE, m_szDimTxSty));
}

TEST(DxfRecords, SizesFollowTheRecordLayout) {
  // Texts and 32-bit values in the record's order; the owning drawing is pointer-sized.
  EXPECT_EQ(sizeof(ACAD_TEXT::m_szText), 500u);
  EXPECT_EQ(sizeof(ACAD_TEXT::m_szStyle), 100u);
  EXPECT_EQ(sizeof(ACAD_STYLE::m_szFont), 255u);
  EXPECT_EQ(sizeof(ACAD_STYLE::m_szBigFont), 255u);
  EXPECT_EQ(sizeof(ACAD_LTYPE::m_fElement), 400u);
  EXPECT_EQ(sizeof(ACAD_ENTITY::m_pDxf), sizeof(void*));
  ACAD_ENTITY e;
  // Measured from the first data field and not from the object's start, so the size of whatever
  // comes before it does not matter. The layer name begins 12 bytes in, and the names up to the
  // colour take 200 more, giving 212.
  const char* base = reinterpret_cast<const char*>(&e.m_nInvisible);
  EXPECT_EQ(reinterpret_cast<const char*>(e.m_szLayer) - base, 12);
  EXPECT_EQ(reinterpret_cast<const char*>(&e.m_nColor) - base, 212);
}

// These two hold growable arrays, whose internals must not be overwritten with a byte pattern, so
// they are filled through their members and compared by content.
TEST(DxfRecords, PolylineAndHatchCopyTheirArrays) {
  ACAD_POLYLINE p;
  p.m_nKind = ACAD_POLYLINE::kClosed;
  p.m_aVertex.push_back({1.0f, 2.0f, 3.0f, 0.5f, 0.25f, 0.75f, 8});
  ACAD_POLYLINE q(p);
  ASSERT_EQ(q.GetVertexCount(), 1);
  EXPECT_EQ(std::memcmp(&q.m_aVertex[0], &p.m_aVertex[0], sizeof(ACAD_POLYLINE::ACAD_VERTEX)), 0);
  EXPECT_EQ(q.m_nKind, ACAD_POLYLINE::kClosed);

  ACAD_HATCH h;
  h.AddVertex(0.0f, 0.0f);
  h.AddVertex(1.0f, 0.0f, 0.5f);
  // The first vertex was added without a bulge; the 0.5 on the second is what raises the flag for
  // the whole hatch.
  EXPECT_EQ(h.m_nHasBulge, 1);
  ACAD_HATCH g;
  g = h;
  EXPECT_EQ(g.GetVertexCount(), 2);
  EXPECT_EQ(g.m_aBulge, h.m_aBulge);
  EXPECT_STREQ(g.m_szPattern, "SOLID");
}

// The codes are written out as numbers, so reordering the enumeration fails here even though the
// code would still compile.
TEST(DxfRecords, TypeCodes) {
  const struct {
    std::unique_ptr<ACAD_ENTITY> e;
    int code;
  } rows[] = {
      {std::make_unique<ACAD_POINT>(), 0},  {std::make_unique<ACAD_LINE>(), 1},
      {std::make_unique<ACAD_TEXT>(), 2},   {std::make_unique<ACAD_CIRCLE>(), 3},
      {std::make_unique<ACAD_ARC>(), 4},    {std::make_unique<ACAD_POLYLINE>(), 5},
      {std::make_unique<ACAD_SOLID>(), 6},  {std::make_unique<ACAD_3DFACE>(), 7},
      {std::make_unique<ACAD_INSERT>(), 8}, {std::make_unique<ACAD_DIMENSION>(), 9},
      {std::make_unique<ACAD_HATCH>(), 10}, {std::make_unique<ACAD_ENTITY>(), 11},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(static_cast<int>(row.e->GetType()), row.code);
    // Clone is called through the base and hands its result to the caller to delete. A kind that
    // inherited the base's Clone would come back with code 11 instead of its own.
    std::unique_ptr<ACAD_ENTITY> copy(row.e->Clone());
    EXPECT_EQ(static_cast<int>(copy->GetType()), row.code);
  }
}

// The base answers every query neutrally, so a kind that overrides nothing can still sit in a
// drawing. The null arguments show that these base methods do not use what they are given.
TEST(DxfRecords, BaseEntityDefaults) {
  ACAD_ENTITY e;
  EXPECT_EQ(e.m_nColor, kAcadColorByLayer);
  EXPECT_STREQ(e.m_szLayer, "0");
  EXPECT_STREQ(e.m_szLType, "BYLAYER");
  EXPECT_EQ(e.m_nHighlight, 0);
  EXPECT_EQ(e.GetGJIndex(), -1);
  EXPECT_EQ(e.m_pDxf, nullptr);
  EXPECT_EQ(e.Read(nullptr), 1);
  EXPECT_EQ(e.Write(nullptr), 1);
  EXPECT_EQ(e.Write2000(nullptr), 1);
  EXPECT_TRUE(e.GetFRect() == CFRect());
  EXPECT_TRUE(e.GetFRect3D(0.3f, 0.4f) == CFRect());
  EXPECT_EQ(CFRect().IsEmpty(), 1);
  CFRect everywhere(-1e30f, -1e30f, 1e30f, 1e30f);
  CFRegion region;
  // The rectangle covers practically the whole plane, so the 0 means that the base can never be
  // hit, not that the window missed it.
  EXPECT_EQ(e.HitTest(everywhere, 0, 1.0f, 1.0f), 0);
  EXPECT_EQ(e.HitTest(region, 1, 1.0f, 1.0f), 0);
  float v[3] = {1.0f, 2.0f, 3.0f};
  EXPECT_EQ(e.Transfer(v, v, v), 0);
  e.Draw(nullptr, nullptr, 0.0f, 0.0f);  // draws nothing, touches nothing
  e.Draw3D(nullptr, nullptr, 0.0f, 0.0f);
  const CFPoint lo = e.Get_Min_Point(), hi = e.Get_Max_Point();
  EXPECT_EQ(lo.x, 0.0f);
  EXPECT_EQ(lo.y, 0.0f);
  EXPECT_EQ(lo.z, 0.0f);
  EXPECT_EQ(hi.x, 0.0f);
  EXPECT_EQ(hi.z, 0.0f);
  // Kinds without extremes of their own keep the base's.
  ACAD_CIRCLE c;
  c.m_fX = 5.0f;
  // The centre is at x = 5, yet the answer is 0: for a circle these two methods say nothing about
  // its real extent.
  EXPECT_EQ(c.Get_Max_Point().x, 0.0f);
}

// The extremes are taken axis by axis, so they need not be an end of the line. The low point (1,
// 1, 2) has its x and z from the second end and its y from the first.
TEST(DxfRecords, PointAndLineExtremes) {
  ACAD_LINE l;
  l.m_fX1 = 3.0f;
  l.m_fY1 = 1.0f;
  l.m_fZ1 = 5.0f;
  l.m_fX2 = 1.0f;
  l.m_fY2 = 4.0f;
  l.m_fZ2 = 2.0f;
  const CFPoint lo = l.Get_Min_Point(), hi = l.Get_Max_Point();
  EXPECT_EQ(lo.x, 1.0f);
  EXPECT_EQ(lo.y, 1.0f);
  EXPECT_EQ(lo.z, 2.0f);
  EXPECT_EQ(hi.x, 3.0f);
  EXPECT_EQ(hi.y, 4.0f);
  EXPECT_EQ(hi.z, 5.0f);
  ACAD_POINT p;
  p.m_fX = -1.5f;
  p.m_fY = 2.0f;
  p.m_fZ = 7.0f;
  for (const CFPoint& q : {p.Get_Min_Point(), p.Get_Max_Point()}) {
    EXPECT_EQ(q.x, -1.5f);
    EXPECT_EQ(q.y, 2.0f);
    EXPECT_EQ(q.z, 7.0f);
  }
}

TEST(DxfBlock, AssignmentIsADeepCopy) {
  ACAD_BLOCK b;
  b.SetName("BOLT");
  b.m_fBaseX = 1.0f;
  b.m_fBaseY = 2.0f;
  ACAD_LINE* l = new ACAD_LINE;
  l->m_fX2 = 4.0f;
  // The block takes over the entity; l is kept only to look at the original later and is good for
  // as long as b holds it.
  b.AddEntity(l);
  b.AddEntity(new ACAD_TEXT);
  EXPECT_EQ(b.AddEntity(nullptr), nullptr);

  ACAD_BLOCK copy;
  // Gives the target an entity of its own, so the count of 2 after the assignment shows that the
  // old content was replaced and not added to.
  copy.AddEntity(new ACAD_POINT);
  copy = b;
  ASSERT_EQ(copy.GetEntityCount(), 2);
  EXPECT_STREQ(copy.m_szName, "BOLT");
  EXPECT_EQ(copy.m_fBaseY, 2.0f);
  EXPECT_NE(copy.GetEntity(0), b.GetEntity(0));
  EXPECT_EQ(copy.GetEntity(0)->GetType(), ACAD_ENTITY_LINE);
  EXPECT_EQ(copy.GetEntity(1)->GetType(), ACAD_ENTITY_TEXT);
  // Writing through the copy must leave the original at 4; a copy that shared pointers would
  // change both.
  static_cast<ACAD_LINE*>(copy.GetEntity(0))->m_fX2 = 9.0f;
  EXPECT_EQ(l->m_fX2, 4.0f);
  // An assignment that emptied its target before cloning would destroy its own source here.
  copy = copy;  // self-assignment keeps the entities
  EXPECT_EQ(copy.GetEntityCount(), 2);
  const ACAD_BLOCK constructed(b);
  EXPECT_EQ(constructed.GetEntityCount(), 2);
}

TEST(DxfModel, DefaultTablesAndLookups) {
  DXF d;
  // The spellings differ in case on purpose: table look-ups ignore ASCII case.
  for (const char* name : {"BYBLOCK", "ByLayer", "continuous"}) EXPECT_NE(d.GetLType(name), nullptr) << name;
  EXPECT_NE(d.GetLayer("0"), nullptr);
  EXPECT_NE(d.GetStyle("Standard"), nullptr);
  EXPECT_NE(d.GetDimStyle("STANDARD"), nullptr);
  EXPECT_EQ(d.GetLType("DASHED"), nullptr);
  EXPECT_EQ(d.GetLType(nullptr), nullptr);
  EXPECT_EQ(d.GetBlock("X"), nullptr);

  ACAD_LAYER layer;
  layer.SetName("Geo");
  layer.m_nColor = 3;
  ACAD_LAYER* added = d.AddLayer(layer);
  ASSERT_NE(added, nullptr);
  layer.SetName("GEO");
  layer.m_nColor = 4;
  // The replacement happens in place, so a pointer obtained from the first AddLayer stays valid
  // and sees the new colour.
  EXPECT_EQ(d.AddLayer(layer), added);  // same name: replaced, not added twice
  EXPECT_EQ(added->m_nColor, 4);
  // Layer "0", which every new drawing has, and the one added here.
  EXPECT_EQ(d.GetLayers().size(), 2u);
  layer.SetName("");
  EXPECT_EQ(d.AddLayer(layer), nullptr);

  ACAD_BLOCK* b = new ACAD_BLOCK;
  b->SetName("Bolt");
  b->AddEntity(new ACAD_LINE);
  EXPECT_EQ(d.AddBlock(b), b);
  // The line joined the block before the block had a drawing; AddBlock is what sets the owner on
  // the entities inside.
  EXPECT_EQ(b->GetEntity(0)->m_pDxf, &d);
  EXPECT_EQ(d.GetBlock("BOLT"), b);
  ACAD_BLOCK* twin = new ACAD_BLOCK;
  twin->SetName("bolt");
  // AddBlock takes ownership even when it refuses, so twin must not be used or deleted after this
  // call.
  EXPECT_EQ(d.AddBlock(twin), nullptr);  // refused and deleted
  EXPECT_EQ(d.AddBlock(new ACAD_BLOCK), nullptr);
  EXPECT_EQ(d.GetBlockCount(), 1);

  // Blocks and added layers go and the default tables come back, so b and added must not be used
  // from here on.
  d.New_MemDxf();
  EXPECT_EQ(d.GetBlockCount(), 0);
  EXPECT_EQ(d.GetLayer("GEO"), nullptr);
  EXPECT_NE(d.GetLType("BYLAYER"), nullptr);
}

TEST(DxfModel, NamesCompareAsciiCaseOnlyOutsideDoubleByteCharacters) {
  EXPECT_TRUE(AcadNameEqual("Dashed", "DASHED"));
  EXPECT_TRUE(AcadNameEqual(nullptr, ""));
  EXPECT_FALSE(AcadNameEqual("DASH", "DASHED"));
  // 0x81 0x61 and 0x81 0x41 are two different GBK characters whose second bytes are 'a' and 'A'.
  EXPECT_FALSE(AcadNameEqual("\x81\x61", "\x81\x41"));
  // After the two-byte character the comparison returns to single bytes, so x and X match. The
  // letter after the escape must not be a hexadecimal digit, or the compiler would read it as part
  // of the escape.
  EXPECT_TRUE(AcadNameEqual("\x81\x61x", "\x81\x61X"));
}

// Expected colours come from the same palette function, so the tests below check which index is
// chosen, not the palette's values.
COLORREF Aci(int index) {
  int r = 0, g = 0, b = 0;
  Get_AcadRGB(index, r, g, b);
  return RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
}

TEST(DxfModel, ColoursResolveThroughLayersAndBlocks) {
  DXF d;
  ACAD_LAYER geo;
  geo.SetName("GEO");
  geo.m_nColor = 3;
  d.AddLayer(geo);
  ACAD_LAYER off;
  off.SetName("OFF");
  off.m_nColor = -5;  // an off layer keeps its colour
  d.AddLayer(off);

  ACAD_LINE* l = static_cast<ACAD_LINE*>(d.AddEntity(new ACAD_LINE));
  l->SetLayerName("GEO");
  l->m_nColor = kAcadColorByLayer;
  EXPECT_EQ(l->GetColorNew(l->m_nColor), Aci(3));
  // An explicit index is used as it is; the layer is not consulted.
  EXPECT_EQ(l->GetColorNew(1), Aci(1));
  l->SetLayerName("OFF");
  EXPECT_EQ(l->GetColorNew(kAcadColorByLayer), Aci(5));
  l->SetLayerName("MISSING");
  // An unknown layer, BYBLOCK outside a block and an index beyond the palette, such as 300, all
  // fall back to 7.
  EXPECT_EQ(l->GetColorNew(kAcadColorByLayer), Aci(7));
  EXPECT_EQ(l->GetColorNew(kAcadColorByBlock), Aci(7));  // outside any block
  EXPECT_EQ(l->GetColorNew(300), Aci(7));
  EXPECT_EQ(d.GetColorNew(kAcadColorByLayer, "geo"), Aci(3));

  // A block's BYBLOCK entity takes the colour of the insert that shows it; a BYLAYER insert passes on
  // its layer's colour.
  ACAD_BLOCK* b = new ACAD_BLOCK;
  b->SetName("B");
  ACAD_CIRCLE* c = new ACAD_CIRCLE;
  c->m_nColor = kAcadColorByBlock;
  b->AddEntity(c);
  d.AddBlock(b);
  ACAD_INSERT ins;
  ins.SetBlockName("B");
  ins.m_nColor = 30;
  ins.m_nHighlight = 1;
  // Binding writes the insert's colour and highlight into the block's entities, so it is done on a
  // deep copy. Bound directly, the drawing's block would carry one insert's look over to the
  // others.
  ACAD_BLOCK copy = *d.GetBlock("B");
  copy.BindToInsert(&ins, &d);
  EXPECT_EQ(copy.GetEntity(0)->GetColorNew(copy.GetEntity(0)->m_nColor), Aci(30));
  EXPECT_EQ(copy.GetEntity(0)->m_nHighlight, 1);
  EXPECT_EQ(copy.GetEntity(0)->m_pDxf, &d);
  ins.m_nColor = kAcadColorByLayer;
  ins.SetLayerName("GEO");
  // The insert belongs to no drawing, so the drawing is passed in for looking up its layer:
  // BYBLOCK leads to the insert, BYLAYER to GEO, and GEO to 3.
  copy.BindToInsert(&ins, &d);
  EXPECT_EQ(copy.GetEntity(0)->GetColorNew(kAcadColorByBlock), Aci(3));
  // The drawing's block is untouched.
  EXPECT_EQ(c->GetColorNew(c->m_nColor), Aci(7));
}

TEST(DxfModel, DimensionShowsAsAnInsertOfItsBlock) {
  DXF d;
  ACAD_DIMENSION* dim = static_cast<ACAD_DIMENSION*>(d.AddEntity(new ACAD_DIMENSION));
  dim->SetBlockName("*D7");
  dim->SetLayerName("DIM");
  dim->m_nColor = 2;
  dim->m_nHighlight = 1;
  dim->m_nGJIndex = 12;
  dim->m_fInsX = 3.0f;
  dim->m_fInsY = -4.0f;
  ACAD_INSERT ins;
  // Values that a fresh insert would not have, so the 1 and 0 checked below prove that
  // SetVirtDimInsert resets the scale and the rotation.
  ins.m_fXScale = 5.0f;
  ins.m_fRotation = 10.0f;
  EXPECT_EQ(dim->SetVirtDimInsert(&ins), 1);
  EXPECT_STREQ(ins.m_szBlockName, "*D7");
  EXPECT_STREQ(ins.m_szLayer, "DIM");
  EXPECT_EQ(ins.m_nColor, 2);
  EXPECT_EQ(ins.m_nHighlight, 1);
  EXPECT_EQ(ins.GetGJIndex(), 12);
  // The insert is never added to the drawing, but it needs the owner to find its block and layer.
  EXPECT_EQ(ins.m_pDxf, &d);
  EXPECT_EQ(ins.m_fX, 3.0f);
  EXPECT_EQ(ins.m_fY, -4.0f);
  EXPECT_EQ(ins.m_fXScale, 1.0f);
  EXPECT_EQ(ins.m_fYScale, 1.0f);
  EXPECT_EQ(ins.m_fRotation, 0.0f);
  EXPECT_EQ(ins.GetType(), ACAD_ENTITY_INSERT);
  EXPECT_EQ(dim->SetVirtDimInsert(nullptr), 0);
}

// Only a dot in the last path component counts, so the one in "/data.v2" is ignored. A different
// extension is kept and the wanted one added after it, a trailing dot is reused, and an empty path
// or extension changes nothing.
TEST(DxfModel, ConfirmFileExt) {
  const struct {
    const char* path;
    const char* ext;
    const char* want;
  } rows[] = {
      {"/data/plan", "dxf", "/data/plan.dxf"},
      {"/data/plan.dxf", "dxf", "/data/plan.dxf"},
      {"/data/plan.DXF", "dxf", "/data/plan.DXF"},
      {"/data/plan.", "dxf", "/data/plan.dxf"},
      {"/data/plan.txt", "dxf", "/data/plan.txt.dxf"},
      {"/data.v2/plan", ".dxf", "/data.v2/plan.dxf"},
      {"plan.dxf.bak", "dxf", "plan.dxf.bak.dxf"},
      {"", "dxf", ""},
      {"plan", "", "plan"},
      {"\xB5\xD8\xB2\xE3", "dxf", "\xB5\xD8\xB2\xE3.dxf"},
  };
  for (const auto& row : rows) {
    CString path(row.path);
    // The path is changed in place, so each row starts from a fresh string.
    ConfirmFileExt(path, row.ext);
    EXPECT_STREQ(path, row.want) << row.path;
  }
}

}  // namespace
