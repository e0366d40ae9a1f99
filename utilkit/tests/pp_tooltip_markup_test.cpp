// The tooltip's mark-up read into lines: fonts (size, colour) and bold nesting and restoring, line breaks by
// tag and newline, rules, table rows with their cells, the texts the main view builds, and text that is not
// mark-up (unknown tags, a lone '<', stray closing tags, bad sizes and colours).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "utilkit/pp_tooltip.h"

namespace {

/// "text{size,rrggbb[,b]}" per run, cells split by '|', lines by " / "; a rule is "-rrggbb", an empty line
/// "(size)", a table row starts with "R:".
std::string Describe(const std::vector<PPToolTipLine>& lines) {
  auto hex = [](COLORREF c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return std::string(buf);
  };
  std::string out;
  for (const PPToolTipLine& line : lines) {
    if (!out.empty()) out += " / ";
    if (line.kind == PPToolTipLine::kRule) {
      out += "-" + hex(line.crRule);
      continue;
    }
    if (line.kind == PPToolTipLine::kTableRow) out += "R:";
    if (line.cells.empty()) out += "(" + std::to_string(line.nSize) + ")";
    for (size_t c = 0; c < line.cells.size(); ++c) {
      if (c > 0) out += "|";
      for (const PPToolTipRun& run : line.cells[c])
        out += run.sText + "{" + std::to_string(run.style.nSize) + "," + hex(run.style.crColor) +
               (run.style.bBold ? ",b" : "") + "}";
    }
  }
  return out;
}

TEST(ToolTipMarkup, LinesOfStyledRuns) {
  struct Case {
    const char* text;
    const char* lines;
  };
  const Case cases[] = {
      {"", ""},
      {"abc", "abc{12,000000}"},
      {"\n", "(12)"},
      {"a\r\nb", "a{12,000000} / b{12,000000}"},
      {"<B>x</B><BR>", "x{12,000000,b}"},
      // The armed-operation hint: nested fonts restore size and colour on close.
      {"<font size = 16>按下<font color = red><b>【Ctrl】</b></font>和\n按<font color = blue><b>【Esc】</b></font>取消"
       "</font>",
       "按下{16,000000}【Ctrl】{16,ff0000,b}和{16,000000} / 按{16,000000}【Esc】{16,0000ff,b}取消{16,000000}"},
      // The foundation body's text: title, rule, an empty line of the title's size, a one-cell row.
      {"<font size=16> <b>基础</b> <br><hr color=gray><br><table alingn=left valign=middle><tr><td width=10>基础"
       "</td></tr></table></font>",
       " {16,000000}基础{16,000000,b} {16,000000} / -808080 / (16) / R:基础{16,000000}"},
      // A stratum's table: label and value cells, the values blue.
      {"<font size=16><table alingn=left valign=middle><tr><td width=10>层号：</td><td width=10><font color=blue>3"
       "</font></td></tr>\n<tr><td width=10>形成时代：</td><td width=10><font color=blue>Q4</font></td></tr>"
       "</table></font>",
       "R:层号：{16,000000}|3{16,0000ff} / R:形成时代：{16,000000}|Q4{16,0000ff}"},
      {"<table> <tr> <td>a b</td>\n<td>c</td> </tr>\n</table>", "R:a b{12,000000}|c{12,000000}"},
      {"a<hr>b", "a{12,000000} / -808080 / b{12,000000}"},
      {"<tr><td>a</td><td></td></tr>", "R:a{12,000000}|"},
      {"<font color=\"#102030\" size='20'>x</font>y", "x{20,102030}y{12,000000}"},
      {"<font size=0 color=nonsense>x</font>", "x{12,000000}"},
      {"</font></b>x<b>y", "x{12,000000}y{12,000000,b}"},
      {"a<i>b</i> x < y <3 <", "ab x < y <3 <{12,000000}"},
      {"a<b", "a<b{12,000000}"},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(ParseToolTipMarkup(c.text)), c.lines) << c.text;
}

TEST(ToolTipMarkup, StartsFromTheGivenStyle) {
  PPToolTipStyle base;
  base.nSize = 14;
  base.crColor = RGB(0, 0, 128);
  EXPECT_EQ(Describe(ParseToolTipMarkup("a<font size=9>b</font></font>c", base)),
            "a{14,000080}b{9,000080}c{14,000080}");
}

}  // namespace
