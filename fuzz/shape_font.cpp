// Compiled shape fonts (single-byte and big fonts) read from memory, then every glyph's codes looked up as
// the text drawing does.
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "widgetry/shape_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietUi();
  CShx font;
  if (font.LoadShxBytes(data, size) == 0) return 0;
  for (int b = 0; b < 256; ++b) font.GetGlyphCodes(font.FindGlyph(static_cast<BYTE>(b)));
  if (font.HasBigFont())
    for (int b1 = 0xA1; b1 <= 0xFE; b1 += 7)
      for (int b2 = 0xA1; b2 <= 0xFE; ++b2) font.GetGlyphCodes(font.FindBigGlyph(static_cast<BYTE>(b1), static_cast<BYTE>(b2)));
  return 0;
}
