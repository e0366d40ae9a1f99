/*
 * Fills the records' fixed character arrays through one bounded copy, shared by the setters and
 * the layer's constructor.
 */
#include "widgetry/toolkit_records.h"

#include <cstring>

#include "platform/core/gbk.h"
#include "widgetry/goujian.h"

namespace widgetry {

void CopyFixedText(char* target, int size, const char* text) {
  if (size <= 0) return;
  // Supplies the terminating zero, which the final copy does not add; text must not point into
  // target, as it is cleared before being read.
  std::memset(target, 0, static_cast<size_t>(size));
  if (text == nullptr) return;
  const size_t len = std::strlen(text);
  const size_t room = static_cast<size_t>(size) - 1;
  size_t n = 0;
  while (n < len) {
    const size_t step = platform::GbkCharLength(text + n, len - n);
    // With size 4, room is 3: of two double-byte characters only the first stays, since 2 + 2 > 3.
    if (n + step > room) break;  // never keep half a character
    n += step;
  }
  std::memcpy(target, text, n);
}

}  // namespace widgetry

void CKvMetaFile::SetFileName(const char* name) { widgetry::CopyFixedText(m_szFileName, kNameSize, name); }

CGouJianLayer::CGouJianLayer() : m_nFlag(0), m_szLayerName{}, m_nColor(0), m_nVisible(1), m_szLineType{} {
  SetLayerName("0");
  SetLineType("CONTINUOUS");
}

void CGouJianLayer::SetLayerName(const char* name) { widgetry::CopyFixedText(m_szLayerName, kNameSize, name); }
void CGouJianLayer::SetLineType(const char* name) { widgetry::CopyFixedText(m_szLineType, kNameSize, name); }
