/*
 * Holds a drawing in memory: two lists of raw pointers, entities and blocks, which the drawing
 * deletes itself, and four tables of named records that are searched from front to back. An entity
 * gets the current colour, entity id and owner on its way into the list, so the settings must be
 * right before it is added. Content can be exchanged with another drawing in one step, after which
 * the owner pointers are set again on both sides. The viewer hook is the one piece of state that
 * all drawings share.
 */
#include "widgetry/dxf_model.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/core/gbk.h"
#include "widgetry/acad_color.h"

namespace {

/// Text style of a new drawing.
constexpr const char* kStandardStyle = "STANDARD";


ShowDxfHook g_showDxfHook = nullptr;

// Touches a to z and nothing else, whatever the C locale: 'b' (98) gives 98 - 97 + 65 = 66, 'B'.
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

template <class Record>
Record* FindRecord(const std::vector<std::unique_ptr<Record>>& table, const char* name) {
  if (name == nullptr) return nullptr;
  for (const auto& r : table)
    if (AcadNameEqual(r->m_szName, name)) return r.get();
  return nullptr;
}

// Overwriting in place keeps the table order and the record's address, so pointers handed out
// earlier show the new values. Growth of the vector moves the unique_ptrs, not the records.
template <class Record>
Record* AddRecord(std::vector<std::unique_ptr<Record>>& table, const Record& record) {
  if (record.m_szName[0] == '\0') return nullptr;
  for (auto& r : table) {
    if (AcadNameEqual(r->m_szName, record.m_szName)) {
      *r = record;
      return r.get();
    }
  }
  table.push_back(std::make_unique<Record>(record));
  return table.back().get();
}

}  // namespace

bool AcadNameEqual(const char* a, const char* b) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  const size_t la = std::strlen(a), lb = std::strlen(b);
  if (la != lb) return false;
  size_t i = 0;
  while (i < la) {
    // Steps by whole characters because the second byte of a GBK character can equal an ASCII
    // letter; folding it would make two different characters equal.
    const size_t n = platform::GbkCharLength(a + i, la - i);
    if (n == 1) {
      if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    } else if (std::memcmp(a + i, b + i, n) != 0) {
      return false;
    }
    i += n;
  }
  return true;
}

DXF::DXF() : m_nCurColor(kDefaultColor), m_nCurGJIndex(-1), m_szCurStyle{} {
  SetDefaultTables();
  SetCurStyle(kStandardStyle);
}

DXF::~DXF() {
  DeleteEntities();
  for (ACAD_BLOCK* b : m_aBlock) delete b;
  m_aBlock.clear();
}

void DXF::DeleteEntities() {
  for (ACAD_ENTITY* e : m_aEntity) delete e;
  m_aEntity.clear();
}

// Clearing deletes the old records, so pointers got from GetLayer and its kin end here.
void DXF::SetDefaultTables() {
  m_aLType.clear();
  m_aLayer.clear();
  m_aStyle.clear();
  m_aDimStyle.clear();
  ACAD_LTYPE lt;
  lt.SetName("BYBLOCK");
  AddLType(lt);
  lt.SetName("BYLAYER");
  AddLType(lt);
  lt.SetName("CONTINUOUS");
  lt.SetDescription("Solid line");
  AddLType(lt);
  ACAD_LAYER layer;
  layer.SetName("0");
  AddLayer(layer);
  ACAD_STYLE style;
  style.SetName(kStandardStyle);
  AddStyle(style);
  ACAD_DIMSTYLE dimStyle;
  dimStyle.SetName(kStandardStyle);
  AddDimStyle(dimStyle);
}

int DXF::New_MemDxf() {
  DeleteEntities();
  for (ACAD_BLOCK* b : m_aBlock) delete b;
  m_aBlock.clear();
  SetDefaultTables();
  m_nCurColor = kDefaultColor;
  m_nCurGJIndex = -1;
  SetCurStyle(kStandardStyle);
  // Sets saved before the reset are dropped, so a later Pop_ENV returns 0.
  m_aEnvironment.clear();
  return 1;
}

void DXF::SetCurStyle(const char* name) { AcadCopyText(m_szCurStyle, kAcadNameLength, name); }

void DXF::Push_ENV() {
  Environment saved{m_nCurColor, m_nCurGJIndex, {}};
  AcadCopyText(saved.szStyle, kAcadNameLength, m_szCurStyle);
  m_aEnvironment.push_back(saved);
}

int DXF::Pop_ENV() {
  if (m_aEnvironment.empty()) return 0;
  const Environment& saved = m_aEnvironment.back();
  m_nCurColor = saved.nColor;
  m_nCurGJIndex = saved.nGJIndex;
  SetCurStyle(saved.szStyle);
  // Must come last, since `saved` refers to the element removed here.
  m_aEnvironment.pop_back();
  return 1;
}

ACAD_STYLE* DXF::Add_STyle(const char* name, const char* font, const char* bigFont, float height,
                           float widthFactor) {
  ACAD_STYLE style;
  style.SetName(name);
  style.SetFontName(font);
  style.SetBigFontName(bigFont);
  style.m_fHeight = height;
  style.m_fWidthFactor = widthFactor;
  return AddStyle(style);
}

// Overwrites the colour and id the entity came with; a caller that wants to keep them must set
// them again afterwards.
ACAD_ENTITY* DXF::AddEntity(ACAD_ENTITY* entity) {
  if (entity == nullptr) return nullptr;
  entity->m_nColor = m_nCurColor;
  entity->m_nGJIndex = m_nCurGJIndex;
  entity->m_pDxf = this;
  try {
    m_aEntity.push_back(entity);
  } catch (...) {
    delete entity;  // the drawing took it over, so it is not leaked
    throw;
  }
  return entity;
}

ACAD_LTYPE* DXF::GetLType(const char* name) const { return FindRecord(m_aLType, name); }
ACAD_LAYER* DXF::GetLayer(const char* name) const { return FindRecord(m_aLayer, name); }
ACAD_STYLE* DXF::GetStyle(const char* name) const { return FindRecord(m_aStyle, name); }
ACAD_DIMSTYLE* DXF::GetDimStyle(const char* name) const { return FindRecord(m_aDimStyle, name); }
ACAD_LTYPE* DXF::AddLType(const ACAD_LTYPE& record) { return AddRecord(m_aLType, record); }
ACAD_LAYER* DXF::AddLayer(const ACAD_LAYER& record) { return AddRecord(m_aLayer, record); }
ACAD_STYLE* DXF::AddStyle(const ACAD_STYLE& record) { return AddRecord(m_aStyle, record); }
ACAD_DIMSTYLE* DXF::AddDimStyle(const ACAD_DIMSTYLE& record) { return AddRecord(m_aDimStyle, record); }

ACAD_BLOCK* DXF::GetBlock(const char* name) const {
  if (name == nullptr) return nullptr;
  for (ACAD_BLOCK* b : m_aBlock)
    if (AcadNameEqual(b->m_szName, name)) return b;
  return nullptr;
}

// Takes ownership whatever the outcome: after a null result the pointer passed in is dead. A
// duplicate name is refused here, where the tables would replace the record.
ACAD_BLOCK* DXF::AddBlock(ACAD_BLOCK* block) {
  if (block == nullptr) return nullptr;
  if (block->m_szName[0] == '\0' || GetBlock(block->m_szName) != nullptr) {
    delete block;
    return nullptr;
  }
  try {
    m_aBlock.push_back(block);
  } catch (...) {
    delete block;
    throw;
  }
  block->BindToInsert(nullptr, this);
  return block;
}

// A layer colour of -3 shows as 3. BYBLOCK with nBlockColor 5 gives 5, with 256 the default.
int DXF::ResolveColorIndex(int nColor, const char* layer, int nBlockColor) const {
  if (nColor == kAcadColorByBlock) {
    // The block's colour may itself be BYBLOCK or BYLAYER only when it was never resolved: show white.
    nColor = (nBlockColor >= 1 && nBlockColor <= 255) ? nBlockColor : kAcadColorDefault;
  } else if (nColor == kAcadColorByLayer) {
    const ACAD_LAYER* l = GetLayer(layer);
    nColor = l != nullptr ? (l->m_nColor < 0 ? -l->m_nColor : l->m_nColor) : kAcadColorDefault;
  }
  // Catches a layer whose own colour is outside 1..255, such as 0 or 256.
  return (nColor >= 1 && nColor <= 255) ? nColor : kAcadColorDefault;
}

COLORREF DXF::GetColorNew(int nColor, const char* layer, int nBlockColor) const {
  int r = 0, g = 0, b = 0;
  Get_AcadRGB(ResolveColorIndex(nColor, layer, nBlockColor), r, g, b);
  return RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
}

// The current settings and the Push_ENV stack are not exchanged; they stay with their drawing.
void DXF::SwapContent(DXF& other) {
  m_aEntity.swap(other.m_aEntity);
  m_aLType.swap(other.m_aLType);
  m_aLayer.swap(other.m_aLayer);
  m_aStyle.swap(other.m_aStyle);
  m_aDimStyle.swap(other.m_aDimStyle);
  m_aBlock.swap(other.m_aBlock);
  for (ACAD_ENTITY* e : m_aEntity) e->m_pDxf = this;
  for (ACAD_BLOCK* b : m_aBlock) b->BindToInsert(nullptr, this);
  for (ACAD_ENTITY* e : other.m_aEntity) e->m_pDxf = &other;
  for (ACAD_BLOCK* b : other.m_aBlock) b->BindToInsert(nullptr, &other);
}

// With "dxf": "plan.DXF" stays, "plan.txt" becomes "plan.txt.dxf", "plan." becomes "plan.dxf".
void ConfirmFileExt(CString& path, const char* ext) {
  if (ext == nullptr) return;
  while (*ext == '.') ++ext;
  if (*ext == '\0' || path.IsEmpty()) return;
  const int extLen = static_cast<int>(std::strlen(ext));
  const int len = path.GetLength();
  // '.' and '/' are never the second byte of a GBK character, so a byte search is safe for both.
  const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  // A dot before the last separator belongs to a folder: "a.b/plan" has its dot at 1 and slash at
  // 3, so it counts as having no extension.
  const int dot = path.ReverseFind('.');
  if (dot > slash && len - dot - 1 == extLen && AcadNameEqual(path.Mid(dot + 1), ext)) return;
  if (dot == len - 1 && dot > slash) {
    path += ext;
    return;
  }
  path += '.';
  path += ext;
}

int Show_DXF(DXF* drawing, int nParam1, int nParam2) {
  if (drawing == nullptr || g_showDxfHook == nullptr) return 0;
  return g_showDxfHook(drawing, nParam1, nParam2);
}

// The previous hook is returned so that a caller can put it back later.
ShowDxfHook SetShowDxfHook(ShowDxfHook hook) {
  const ShowDxfHook previous = g_showDxfHook;
  g_showDxfHook = hook;
  return previous;
}
