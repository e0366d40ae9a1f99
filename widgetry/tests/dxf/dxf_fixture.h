/*
 * Fills a DXF with sample tables, blocks and entities, and turns a drawing held in memory into
 * text lines that can be compared with what an outside script reads from a written file.
 * BuildFixture makes its entities through NewLine, NewBlock and Header, and places them with Add;
 * EntityLines later walks the entities and then the blocks, and EntityLine formats one entity
 * through Head, P, F, U and Up. The comparison is on whole strings, so field order, number format
 * and letter case here must agree with the script's. Names and texts stay GBK in the model and
 * become UTF-8 only in the summary lines.
 */
#pragma once
// The fixture drawing of the DXF file tests (one of every kind, nested and rotated block inserts, widths
// and bulges, a bulged hatch, a dimension with its block, GBK texts, BYLAYER and BYBLOCK colours), and the
// one-line-per-fact summary of a drawing in the form the ezdxf summary script prints.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/encoding.h"
#include "widgetry/dxf_model.h"

namespace dxftest {

#ifdef DXF_SUMMARY_SCRIPT
/// Runs the ezdxf summary script (through /usr/bin/python3, which has ezdxf) with `args`; returns its output
/// lines, standard error included so that failures show.
inline std::vector<std::string> RunScript(const std::string& args) {
  // The arguments reach the shell as they stand, so callers put their own quotes round a path.
  const std::string cmd = "/usr/bin/python3 '" DXF_SUMMARY_SCRIPT "' " + args + " 2>&1";
  std::vector<std::string> lines;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return lines;
  char buf[8192];
  // One call takes at most 8191 characters, so a longer output line would arrive as several
  // entries.
  while (std::fgets(buf, sizeof(buf), p) != nullptr) {
    std::string s(buf);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    lines.push_back(s);
  }
  // The exit status is not looked at; a failing script shows through the lines it printed.
  pclose(p);
  return lines;
}
#endif

/// The lines that start with `prefix`.
inline std::vector<std::string> WithPrefix(const std::vector<std::string>& lines, const char* prefix) {
  // A prefix can cover several kinds of line: "B" picks both the BLOCK| and the B| lines, while
  // "E|" picks only entities of the model space.
  std::vector<std::string> out;
  for (const std::string& s : lines)
    if (s.rfind(prefix, 0) == 0) out.push_back(s);
  return out;
}

// GBK texts written as UTF-8 literals: the library compiles with a GBK execution character set.
inline const char* kLayerGeo = "地层";
inline const char* kLayerDim = "标注";
inline const char* kText = "钻孔 ZK1 深度";

// The block comes back as a bare pointer for the caller to fill and hand to DXF::AddBlock; nothing
// here deletes it.
inline ACAD_BLOCK* NewBlock(const char* name, float bx, float by, float bz, int flags = 0) {
  ACAD_BLOCK* b = new ACAD_BLOCK;
  b->SetName(name);
  b->m_fBaseX = bx;
  b->m_fBaseY = by;
  b->m_fBaseZ = bz;
  b->m_nFlag = flags;
  return b;
}

// Returns the pointer with its own type, so the call can wrap a new expression and the result can
// still be used for the fields of that kind.
template <class T>
T* Header(T* e, const char* layer, int color, const char* ltype = "BYLAYER") {
  e->SetLayerName(layer);
  e->m_nColor = color;
  e->SetLTypeName(ltype);
  return e;
}

inline ACAD_LINE* NewLine(float x1, float y1, float z1, float x2, float y2, float z2) {
  ACAD_LINE* l = new ACAD_LINE;
  l->m_fX1 = x1;
  l->m_fY1 = y1;
  l->m_fZ1 = z1;
  l->m_fX2 = x2;
  l->m_fY2 = y2;
  l->m_fZ2 = z2;
  return l;
}

// Appends with the entity's own colour (DXF::AddEntity stamps the current colour).
inline ACAD_ENTITY* Add(DXF& d, ACAD_ENTITY* e) {
  // Entities of a block go in through ACAD_BLOCK::AddEntity directly; this helper is for those
  // placed in the drawing itself.
  const int color = e->m_nColor;
  d.AddEntity(e);
  e->m_nColor = color;
  return e;
}

// The order of the calls is part of the fixture: EntityLines lists entities and blocks as the
// drawing holds them, and a test asks for GetEntity(1), the BYLAYER line that follows the point. A
// new entity therefore belongs at the end.
inline void BuildFixture(DXF& d) {
  d.New_MemDxf();
  ACAD_LTYPE dashed;
  dashed.SetName("DASHED");
  dashed.SetDescription("__ __ __");
  // A positive element is a dash and a negative one a gap, so the pattern's length is 5 + 2.5 =
  // 7.5, which the reader test checks.
  const float pattern[] = {5.0f, -2.5f};
  dashed.SetPattern(pattern, 2);
  d.AddLType(dashed);
  ACAD_LAYER geo;
  geo.SetName(kLayerGeo);
  geo.m_nColor = 3;
  geo.SetLTypeName("DASHED");
  d.AddLayer(geo);
  // No line type is set for this layer; the writer test expects CONTINUOUS for it.
  ACAD_LAYER dim;
  dim.SetName(kLayerDim);
  dim.m_nColor = 1;
  d.AddLayer(dim);
  ACAD_STYLE hz;
  hz.SetName("HZ");
  hz.SetFontName("txt.shx");
  hz.SetBigFontName("gbcbig.shx");
  d.AddStyle(hz);

  // A block whose circle takes the colour of the insert.
  ACAD_BLOCK* bolt = NewBlock("BOLT", 1.0f, 1.0f, 0.0f);
  // The base point (1,1) is the middle of this line from (0,0) to (2,2) and the centre of the
  // circle below, so a rotated insert turns the block about its centre.
  bolt->AddEntity(Header(NewLine(0.0f, 0.0f, 0.0f, 2.0f, 2.0f, 0.0f), "0", 256));
  ACAD_CIRCLE* c = Header(new ACAD_CIRCLE, "0", kAcadColorByBlock);
  c->m_fX = 1.0f;
  c->m_fY = 1.0f;
  c->m_fR = 0.5f;
  bolt->AddEntity(c);
  d.AddBlock(bolt);
  // A block that inserts another one.
  ACAD_BLOCK* nest = NewBlock("NEST", 0.0f, 0.0f, 0.0f);
  // The colour passes through two levels: the circle in BOLT takes the colour of this insert,
  // which in turn takes that of whatever inserts NEST.
  ACAD_INSERT* inner = Header(new ACAD_INSERT, "0", kAcadColorByBlock);
  inner->SetBlockName("BOLT");
  inner->m_fX = 5.0f;
  inner->m_fRotation = 90.0f;
  nest->AddEntity(inner);
  ACAD_POINT* np = Header(new ACAD_POINT, "0", 2);
  np->m_fX = -1.0f;
  nest->AddEntity(np);
  d.AddBlock(nest);
  // The dimension's block.
  ACAD_BLOCK* dblock = NewBlock("*D1", 0.0f, 0.0f, 0.0f, ACAD_BLOCK::kAnonymous);
  // The geometry agrees with the DIMENSION entity further down: extension lines at x = 0 and x =
  // 10, the dimension line at y = 10 and the text "10" just above it.
  dblock->AddEntity(Header(NewLine(0.0f, 0.0f, 0.0f, 0.0f, 12.0f, 0.0f), kLayerDim, 256));
  dblock->AddEntity(Header(NewLine(10.0f, 0.0f, 0.0f, 10.0f, 12.0f, 0.0f), kLayerDim, 256));
  dblock->AddEntity(Header(NewLine(0.0f, 10.0f, 0.0f, 10.0f, 10.0f, 0.0f), kLayerDim, 256));
  ACAD_TEXT* dt = Header(new ACAD_TEXT, kLayerDim, 256);
  dt->m_fX = 4.0f;
  dt->m_fY = 10.5f;
  dt->SetText("10");
  dblock->AddEntity(dt);
  d.AddBlock(dblock);

  ACAD_POINT* p = Header(new ACAD_POINT, "0", 2);
  // 0.1 has no exact float value; the six digits of F print it as 0.1 all the same.
  p->m_fX = 0.1f;
  p->m_fY = -2.75f;
  p->m_fZ = 1e-3f;
  Add(d, p);
  Add(d, Header(NewLine(1.0f, 2.0f, 3.0f, 4.5f, -5.25f, 6.125f), kLayerGeo, kAcadColorByLayer));
  Add(d, Header(NewLine(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f), "0", kAcadColorByBlock, "DASHED"));
  ACAD_TEXT* t = Header(new ACAD_TEXT, kLayerGeo, 4);
  t->m_fX = 10.0f;
  t->m_fY = 20.0f;
  t->m_fHeight = 2.5f;
  t->m_fRotation = 30.0f;
  t->m_fWidthFactor = 0.8f;
  t->SetText(kText);
  t->SetStyleName("HZ");
  Add(d, t);
  ACAD_CIRCLE* circle = Header(new ACAD_CIRCLE, "0", 5);
  circle->m_fX = -3.0f;
  circle->m_fY = 4.0f;
  circle->m_fZ = 2.0f;
  circle->m_fR = 1.25f;
  Add(d, circle);
  // The start angle is above the end angle: the arc runs through zero and covers 60 + 45 = 105
  // degrees. A reader or writer that sorted the two would turn it into the other part of the
  // circle.
  ACAD_ARC* arc = Header(new ACAD_ARC, "0", 6);
  arc->m_fX = 2.0f;
  arc->m_fY = 3.0f;
  arc->m_fR = 4.0f;
  arc->m_fStartAngle = 300.0f;
  arc->m_fEndAngle = 45.0f;
  Add(d, arc);
  // The vertices lie at the polyline's elevation of 1.5 and have no flags, so EntityLine prints
  // them without the flag column.
  ACAD_POLYLINE* pl = Header(new ACAD_POLYLINE, kLayerGeo, 1);
  pl->m_nKind = ACAD_POLYLINE::kClosed;
  pl->m_fElevation = 1.5f;
  pl->m_aVertex.push_back({0.0f, 0.0f, 1.5f, 0.5f, 1.0f, 0.0f, 0});
  pl->m_aVertex.push_back({10.0f, 0.0f, 1.5f, 0.0f, 0.0f, 0.5f, 0});
  pl->m_aVertex.push_back({10.0f, 10.0f, 1.5f, 0.25f, 0.25f, -1.0f, 0});
  Add(d, pl);
  // Three different heights cannot all equal one elevation, so this polyline counts as not flat
  // and gets the flag column in its summary.
  ACAD_POLYLINE* p3 = Header(new ACAD_POLYLINE, "0", 3);
  p3->m_aVertex.push_back({0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0});
  p3->m_aVertex.push_back({5.0f, 5.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0});
  p3->m_aVertex.push_back({9.0f, 1.0f, 3.0f, 0.0f, 0.0f, 0.0f, 0});
  Add(d, p3);
  // The corners of a SOLID go in a zigzag, not round the edge: the third lies above the first and
  // the fourth above the second. The 3DFACE below runs round its edge instead.
  ACAD_SOLID* s = Header(new ACAD_SOLID, "0", 8);
  s->m_fX2 = 1.0f;
  s->m_fY3 = 1.0f;
  s->m_fX4 = 1.0f;
  s->m_fY4 = 1.0f;
  Add(d, s);
  ACAD_3DFACE* f = Header(new ACAD_3DFACE, "0", 9);
  f->m_fX2 = 1.0f;
  f->m_fZ2 = 1.0f;
  f->m_fX3 = 1.0f;
  f->m_fY3 = 1.0f;
  f->m_fZ3 = 2.0f;
  f->m_fY4 = 1.0f;
  f->m_fZ4 = 3.0f;
  Add(d, f);
  ACAD_INSERT* ins = Header(new ACAD_INSERT, kLayerGeo, 30);
  ins->SetBlockName("BOLT");
  ins->m_fX = 50.0f;
  ins->m_fY = 60.0f;
  // Unequal scales, so that an exchange of the two would show.
  ins->m_fXScale = 2.0f;
  ins->m_fYScale = 3.0f;
  ins->m_fRotation = 30.0f;
  Add(d, ins);
  ACAD_INSERT* ins2 = Header(new ACAD_INSERT, "0", 256);
  ins2->SetBlockName("NEST");
  ins2->m_fX = -20.0f;
  Add(d, ins2);
  ACAD_DIMENSION* dm = Header(new ACAD_DIMENSION, kLayerDim, 256);
  dm->SetBlockName("*D1");
  // The type is combined with a further bit; the summary prints the whole value, so that bit must
  // survive writing and reading as well.
  dm->m_nDimType = ACAD_DIMENSION::kRotated | 32;
  dm->m_fDefX = 10.0f;
  dm->m_fDefY = 10.0f;
  dm->m_fTextX = 5.0f;
  dm->m_fTextY = 10.5f;
  dm->m_fDef2X = 10.0f;
  Add(d, dm);
  ACAD_HATCH* h = Header(new ACAD_HATCH, kLayerGeo, 256);
  h->m_fElevation = 0.5f;
  h->AddVertex(0.0f, 0.0f);
  // A bulge is the tangent of a quarter of the arc's angle and belongs to the edge that starts at
  // its vertex: tan(90 / 4) = 0.41421356 makes the edge from (4,0) to (4,4) a quarter circle.
  h->AddVertex(4.0f, 0.0f, 0.41421356f);
  h->AddVertex(4.0f, 4.0f);
  h->AddVertex(0.0f, 4.0f);
  Add(d, h);
}

inline std::string F(double v) {
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%.6g", v);
  return buf;
}

inline std::string P(double x, double y, double z) { return F(x) + "," + F(y) + "," + F(z); }

inline std::string U(const char* gbk) { return platform::GbkToUtf8(gbk); }

// Table names compare without regard to ASCII case, so the summaries show them in capitals.
inline std::string Up(const char* gbk) {
  // The change to capitals comes after the conversion: in UTF-8 the bytes of a Chinese character
  // are all above the ASCII range, whereas the second byte of a GBK character can look like a
  // small letter.
  std::string s = U(gbk);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The layer keeps its letters as stored; only the line type is put in capitals.
inline std::string Head(const char* type, const ACAD_ENTITY& e) {
  return std::string(type) + "|" + U(e.m_szLayer) + "|" + std::to_string(e.m_nColor) + "|" + Up(e.m_szLType);
}

/// The summary line of an entity, as the ezdxf summary script prints it.
inline std::string EntityLine(const ACAD_ENTITY* e) {
  // GetType decides the class each cast goes to, so a new kind needs its own case here; until then
  // it prints as "?".
  switch (e->GetType()) {
    case ACAD_ENTITY_POINT: {
      auto* p = static_cast<const ACAD_POINT*>(e);
      return Head("POINT", *e) + "|" + P(p->m_fX, p->m_fY, p->m_fZ);
    }
    case ACAD_ENTITY_LINE: {
      auto* l = static_cast<const ACAD_LINE*>(e);
      return Head("LINE", *e) + "|" + P(l->m_fX1, l->m_fY1, l->m_fZ1) + "|" + P(l->m_fX2, l->m_fY2, l->m_fZ2);
    }
    case ACAD_ENTITY_TEXT: {
      auto* t = static_cast<const ACAD_TEXT*>(e);
      return Head("TEXT", *e) + "|" + P(t->m_fX, t->m_fY, t->m_fZ) + "|" + F(t->m_fHeight) + "|" +
             F(t->m_fRotation) + "|" + F(t->m_fWidthFactor) + "|" + Up(t->m_szStyle) + "|" + U(t->m_szText);
    }
    case ACAD_ENTITY_CIRCLE: {
      auto* c = static_cast<const ACAD_CIRCLE*>(e);
      return Head("CIRCLE", *e) + "|" + P(c->m_fX, c->m_fY, c->m_fZ) + "|" + F(c->m_fR);
    }
    case ACAD_ENTITY_ARC: {
      auto* a = static_cast<const ACAD_ARC*>(e);
      return Head("ARC", *e) + "|" + P(a->m_fX, a->m_fY, a->m_fZ) + "|" + F(a->m_fR) + "|" + F(a->m_fStartAngle) +
             "|" + F(a->m_fEndAngle);
    }
    case ACAD_ENTITY_POLYLINE: {
      auto* p = static_cast<const ACAD_POLYLINE*>(e);
      // Plain means that the kind has no bit set other than the lowest and that no vertex has
      // flags. Only a polyline that is both flat and plain is printed without vertex flags.
      bool flat = true, plain = (p->m_nKind & ~1) == 0;
      for (const auto& v : p->m_aVertex) {
        flat = flat && v.z == p->m_fElevation;
        plain = plain && v.nFlags == 0;
      }
      std::string vs;
      for (const auto& v : p->m_aVertex) {
        if (!vs.empty()) vs += ";";
        vs += P(v.x, v.y, v.z) + "," + F(v.fStartWidth) + "," + F(v.fEndWidth) + "," + F(v.fBulge);
        if (!(flat && plain)) vs += "," + std::to_string(v.nFlags);
      }
      return Head("POLYLINE", *e) + "|" + std::to_string(p->m_nKind) + "|" + vs;
    }
    case ACAD_ENTITY_SOLID:
    case ACAD_ENTITY_3DFACE: {
      const char* type = e->GetType() == ACAD_ENTITY_SOLID ? "SOLID" : "3DFACE";
      // The two classes are separate types with the same twelve coordinates, so both are copied
      // into one array and share the return below.
      float c[12];
      if (e->GetType() == ACAD_ENTITY_SOLID) {
        auto* q = static_cast<const ACAD_SOLID*>(e);
        const float v[12] = {q->m_fX1, q->m_fY1, q->m_fZ1, q->m_fX2, q->m_fY2, q->m_fZ2,
                             q->m_fX3, q->m_fY3, q->m_fZ3, q->m_fX4, q->m_fY4, q->m_fZ4};
        std::copy(v, v + 12, c);
      } else {
        auto* q = static_cast<const ACAD_3DFACE*>(e);
        const float v[12] = {q->m_fX1, q->m_fY1, q->m_fZ1, q->m_fX2, q->m_fY2, q->m_fZ2,
                             q->m_fX3, q->m_fY3, q->m_fZ3, q->m_fX4, q->m_fY4, q->m_fZ4};
        std::copy(v, v + 12, c);
      }
      return Head(type, *e) + "|" + P(c[0], c[1], c[2]) + "|" + P(c[3], c[4], c[5]) + "|" + P(c[6], c[7], c[8]) +
             "|" + P(c[9], c[10], c[11]);
    }
    case ACAD_ENTITY_INSERT: {
      auto* i = static_cast<const ACAD_INSERT*>(e);
      return Head("INSERT", *e) + "|" + U(i->m_szBlockName) + "|" + P(i->m_fX, i->m_fY, i->m_fZ) + "|" +
             F(i->m_fXScale) + "|" + F(i->m_fYScale) + "|" + F(i->m_fRotation);
    }
    case ACAD_ENTITY_DIMENSION: {
      auto* dm = static_cast<const ACAD_DIMENSION*>(e);
      return Head("DIMENSION", *e) + "|" + U(dm->m_szBlockName) + "|" + P(dm->m_fDefX, dm->m_fDefY, dm->m_fDefZ) +
             "|" + std::to_string(dm->m_nDimType) + "|" + U(dm->m_szDimStyle);
    }
    case ACAD_ENTITY_HATCH: {
      auto* h = static_cast<const ACAD_HATCH*>(e);
      std::string vs;
      for (int i = 0; i < h->GetVertexCount(); ++i) {
        if (!vs.empty()) vs += ";";
        // The third number of a hatch vertex is its bulge, not a height; without bulges it prints
        // as 0.
        vs += P(h->m_aX[i], h->m_aY[i], h->m_nHasBulge ? h->m_aBulge[i] : 0.0f);
      }
      const bool solid = AcadNameEqual(h->m_szPattern, "SOLID");
      return Head("HATCH", *e) + "|" + U(h->m_szPattern) + "|" + (solid ? "1" : "0") + "|" + vs;
    }
    default:
      return "?";
  }
}

/// The E|, BLOCK| and B| lines of a drawing.
inline std::vector<std::string> EntityLines(const DXF& d) {
  // The block's entity count goes into its BLOCK| line, for example "BLOCK|BOLT|1,1,0|2". Inserts
  // are printed by name and not followed, so blocks that insert each other do not make this loop
  // endless.
  std::vector<std::string> out;
  for (const ACAD_ENTITY* e : d.GetEntities()) out.push_back("E|" + EntityLine(e));
  for (int i = 0; i < d.GetBlockCount(); ++i) {
    const ACAD_BLOCK* b = d.GetBlockAt(i);
    out.push_back("BLOCK|" + U(b->m_szName) + "|" + P(b->m_fBaseX, b->m_fBaseY, b->m_fBaseZ) + "|" +
                  std::to_string(b->GetEntityCount()));
    for (const ACAD_ENTITY* e : b->GetEntities()) out.push_back("B|" + U(b->m_szName) + "|" + EntityLine(e));
  }
  return out;
}

}  // namespace dxftest
