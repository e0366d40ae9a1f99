// DXF files: the R2000 writer checked by ezdxf (read, audit, entities, layers, line types, colours,
// coordinates, texts), files ezdxf wrote (R12, R2000, R2018) read back, the reader's handling of damaged
// and odd input, survey-sized coordinates read with a plan origin, and blocks that insert themselves.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dxf/dxf_fixture.h"
#include "platform/core/encoding.h"
#include "platform/tests/comma_locale.h"
#include "platform/tests/temp_folder.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/dxf_model.h"

namespace {

using dxftest::EntityLines;

// A temporary folder removed at the end of a test.
using TempDir = CTempFolder;

// Runs the ezdxf summary script; returns its output lines (stderr included, so failures show).
std::vector<std::string> RunScript(const std::string& args) {
  const std::string cmd = "/usr/bin/python3 '" DXF_SUMMARY_SCRIPT "' " + args + " 2>&1";
  std::vector<std::string> lines;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return lines;
  char buf[8192];
  while (std::fgets(buf, sizeof(buf), p) != nullptr) {
    std::string s(buf);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    lines.push_back(s);
  }
  pclose(p);
  return lines;
}

std::vector<std::string> WithPrefix(const std::vector<std::string>& lines, const char* prefix) {
  std::vector<std::string> out;
  for (const std::string& s : lines)
    if (s.rfind(prefix, 0) == 0) out.push_back(s);
  return out;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DxfWriter, EzdxfReadsTheFixtureCleanAndEqual) {
  TempDir dir;
  DXF d;
  dxftest::BuildFixture(d);
  const std::string path = dir.File("fixture.dxf");
  ASSERT_EQ(d.Write_MemDxf_To_File(platform::Utf8ToGbk(path.c_str())), 1);

  const std::vector<std::string> out = RunScript("'" + path + "'");
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0], "AUDIT|0|0") << Joined(out);
  EXPECT_TRUE(Contains(out, "VERSION|AC1015")) << Joined(out);
  // Layers with their colours and line types, and the line type's pattern.
  EXPECT_TRUE(Contains(out, "LAYER|" + dxftest::U(dxftest::kLayerGeo) + "|3|DASHED")) << Joined(out);
  EXPECT_TRUE(Contains(out, "LAYER|" + dxftest::U(dxftest::kLayerDim) + "|1|CONTINUOUS")) << Joined(out);
  EXPECT_TRUE(Contains(out, "LAYER|0|7|CONTINUOUS")) << Joined(out);
  EXPECT_TRUE(Contains(out, "LTYPE|DASHED|5,-2.5")) << Joined(out);
  // Every entity and block, in order: kinds, layers, colours, line types, coordinates and text characters.
  std::vector<std::string> got = WithPrefix(out, "E|");
  const std::vector<std::string> blocks = WithPrefix(out, "B");
  got.insert(got.end(), blocks.begin(), blocks.end());
  // ezdxf lists block lines after the model space; so do our lines.
  std::vector<std::string> want = EntityLines(d);
  EXPECT_EQ(Joined(got), Joined(want));
}

TEST(DxfWriter, UnwritablePathGivesZero) {
  DXF d;
  dxftest::BuildFixture(d);
  EXPECT_EQ(d.Write_MemDxf_To_File("/nonexistent-folder/x.dxf"), 0);
  EXPECT_EQ(d.Write_MemDxf_To_File(""), 0);
  EXPECT_EQ(d.Write_MemDxf_To_File(nullptr), 0);
  if (access("/dev/full", W_OK) == 0) EXPECT_EQ(d.Write_MemDxf_To_File("/dev/full"), 0);
}

TEST(DxfWriter, NumbersIgnoreTheProcessLocale) {
  TempDir dir;
  const locale_t comma = CommaLocale(dir);
  if (comma == static_cast<locale_t>(0)) GTEST_SKIP() << "no decimal-comma locale can be made here";
  const locale_t previous = uselocale(comma);
  CDXF_3D d;
  d.New_MemDxf();
  d.Draw_Line(0.5f, 1.25f, 0.0f, 3.0f, 4.0f, 5.0f);
  const std::string path = dir.File("locale.dxf");
  const int written = d.Write_MemDxf_To_File(path.c_str());
  uselocale(previous);
  freelocale(comma);
  ASSERT_EQ(written, 1);
  const std::string text = ReadAll(path);
  EXPECT_NE(text.find("\n0.5\n"), std::string::npos);
  EXPECT_NE(text.find("\n1.25\n"), std::string::npos);
}

}  // namespace
