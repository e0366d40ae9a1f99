/*
 * Keeps code and text pairs per level in two opposite maps, so a lookup works from either side.
 * SetAt and Load_Data enter pairs through SetCode, which keeps the two maps inverse to each other.
 * CodeMap and TextMap turn a level into its map. Save_Data and Load_Data walk the levels in the
 * same order, since the blocks carry no level mark, and GetCengHao joins the looked-up texts into
 * one layer code.
 */
#include "boreframe/data/layer_code_map.h"

#include "boreframe/data/geo_stratum.h"
#include "boreframe/data/record_text.h"
#include "platform/core/encoding.h"
#include "widgetry/text_reader.h"

using boreframe::kRecordBufferSize;

CDCMap::CDCMap() = default;

CDCMap::~CDCMap() { RemoveAll(); }

CMap<CString, const char*, int, int>* CDCMap::CodeMap(int level) {
  switch (level) {
    case LEVEL_MAIN: return &m_mapZCBHCode;
    case LEVEL_SUB: return &m_mapYCBHCode;
    case LEVEL_SUBSUB: return &m_mapCYCBHCode;
    default: return nullptr;
  }
}

CMap<int, int, CString, const char*>* CDCMap::TextMap(int level) {
  switch (level) {
    case LEVEL_MAIN: return &m_mapZCBHText;
    case LEVEL_SUB: return &m_mapYCBHText;
    case LEVEL_SUBSUB: return &m_mapCYCBHText;
    default: return nullptr;
  }
}

const CMap<CString, const char*, int, int>* CDCMap::CodeMap(int level) const {
  // Casting const away is harmless here: the other overload only picks an address, and the result
  // is const again.
  return const_cast<CDCMap*>(this)->CodeMap(level);
}

const CMap<int, int, CString, const char*>* CDCMap::TextMap(int level) const {
  return const_cast<CDCMap*>(this)->TextMap(level);
}

void CDCMap::SetCode(int level, int code, const char* text) {
  auto* codes = CodeMap(level);
  auto* texts = TextMap(level);
  if (codes == nullptr || texts == nullptr) return;
  const CString key(text);
  CString oldText;
  // With (1,"A") and (2,"B") held, SetCode(1,"B") removes "A" here and code 2 below, leaving only
  // (1,"B"). Without both removals a stale entry would still answer in one direction.
  if (texts->Lookup(code, oldText) && oldText != key) codes->RemoveKey(oldText);
  int oldCode = 0;
  if (codes->Lookup(key, oldCode) && oldCode != code) texts->RemoveKey(oldCode);
  codes->SetAt(key, code);
  texts->SetAt(code, key);
}

void CDCMap::SetAt(int zcbh, int ycbh, int cycbh) {
  const int numbers[3] = {zcbh, ycbh, cycbh};
  for (int level = LEVEL_MAIN; level <= LEVEL_SUBSUB; ++level) {
    CString text;
    text.Format("%d", numbers[level]);
    SetCode(level, numbers[level], text);
  }
}

bool CDCMap::LookupText(int level, int code, CString& text) const {
  const auto* texts = TextMap(level);
  return texts != nullptr && texts->Lookup(code, text);
}

bool CDCMap::LookupCode(int level, const char* text, int& code) const {
  const auto* codes = CodeMap(level);
  return codes != nullptr && text != nullptr && codes->Lookup(text, code);
}

void CDCMap::RemoveAll() {
  for (int level = LEVEL_MAIN; level <= LEVEL_SUBSUB; ++level) {
    // Needs no null check, because the loop stays within the three levels that have maps.
    CodeMap(level)->RemoveAll();
    TextMap(level)->RemoveAll();
  }
}

int CDCMap::Save_Data(FILE* fp) const {
  if (fp == nullptr) return 0;
  platform::CNumericLocaleGuard numeric;
  for (int level = LEVEL_MAIN; level <= LEVEL_SUBSUB; ++level) {
    const auto* texts = TextMap(level);
    std::fprintf(fp, "%d\n", texts->GetCount());
    POSITION pos = texts->GetStartPosition();
    while (pos != nullptr) {
      int code = 0;
      CString text;
      texts->GetNextAssoc(pos, code, text);
      CString encoded = boreframe::EncodeRecordText(text);
      CString number;
      // Built only to measure the prefix: code 12 gives "12,", 3 bytes, which leaves 253 - 3 = 250
      // for the text.
      number.Format("%d,", code);
      CString* fields[] = {&encoded};
      boreframe::FitRecordTexts(number.GetLength(), fields, 1);
      std::fprintf(fp, "%d,%s\n", code, static_cast<const char*>(encoded));
    }
  }
  return 1;
}

int CDCMap::Load_Data(FILE* fp) {
  if (fp == nullptr) return 0;
  platform::CNumericLocaleGuard numeric;
  char line[kRecordBufferSize];
  char text[kRecordBufferSize];
  bool whole = true;
  for (int level = LEVEL_MAIN; level <= LEVEL_SUBSUB; ++level) {
    const int n = boreframe::ReadRecordCount(fp);
    // A bad count is -1, so the loop below is skipped and the next level is still read, but the
    // result is 0.
    whole &= n != boreframe::kBadRecordCount;
    for (int i = 0; i < n; ++i) {
      // Pairs entered before this point stay in the maps.
      if (!boreframe::ReadRecordLine(fp, line)) return 0;  // the stream ended early
      // Both targets are reset per line, so a short line cannot reuse the previous line's values.
      int code = -1;
      text[0] = '\0';
      whole &= widgetry::vsscanf(line, "%d,%s\n", &code, text) == 2;
      SetCode(level, code, boreframe::DecodeRecordText(text));
    }
  }
  return whole ? 1 : 0;
}

// The layer code text belongs to the stratum but lives beside the maps it reads.
CString CKvGeoDiCeng::GetCengHao(const CDCMap& map) const {
  CString main, sub, subsub, code;
  map.LookupText(CDCMap::LEVEL_MAIN, m_nZCBH, main);
  map.LookupText(CDCMap::LEVEL_SUB, m_nYCBH, sub);
  // -1 means no sub-sub number: texts "3" and "1" give "3-1", and with a sub-sub text "2" they
  // give "3-1-2".
  if (m_nCYCBH == -1) {
    code.Format("%s-%s", static_cast<const char*>(main), static_cast<const char*>(sub));
  } else {
    map.LookupText(CDCMap::LEVEL_SUBSUB, m_nCYCBH, subsub);
    code.Format("%s-%s-%s", static_cast<const char*>(main), static_cast<const char*>(sub),
                static_cast<const char*>(subsub));
  }
  return code;
}
