#pragma once
// Helpers of the geology output suites: ezdxf's reading of a DXF file (outputs_dxf.py), entity filters
// on a builder's recorded entities, and a scratch folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "widgetry/dxf_builder.h"

#ifndef OUTPUTS_DXF_SCRIPT
#error "the suite's cmake file names outputs_dxf.py in OUTPUTS_DXF_SCRIPT"
#endif

namespace outtest {

/// The lines outputs_dxf.py prints for the file: "AUDIT|errors|fixes", then one line per entity.
inline std::vector<std::string> Ezdxf(const std::string& path) {
  const std::string script = OUTPUTS_DXF_SCRIPT;
  const std::string cmd = "PYTHONIOENCODING=utf-8 /usr/bin/python3 '" + script + "' '" + path + "' 2>&1";
  std::vector<std::string> lines;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return lines;
  char buf[4096];
  std::string cur;
  while (fgets(buf, sizeof buf, p)) {
    cur += buf;
    if (!cur.empty() && cur.back() == '\n') {
      cur.pop_back();
      lines.push_back(cur);
      cur.clear();
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  pclose(p);
  return lines;
}

/// Lines of the entities of one DXF type.
inline std::vector<std::string> OfType(const std::vector<std::string>& lines, const std::string& type) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.rfind(type + "|", 0) == 0) out.push_back(l);
  return out;
}

/// Expects ezdxf to have read the file with a clean audit.
inline void ExpectAuditClean(const std::vector<std::string>& lines) {
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "AUDIT|0|0");
}

/// The recorded entities of one kind.
template <class T>
std::vector<T*> Entities(const DXF& dxf, ACAD_Entity_Type type) {
  std::vector<T*> out;
  for (ACAD_ENTITY* e : dxf.GetEntities())
    if (e->GetType() == type) out.push_back(static_cast<T*>(e));
  return out;
}

/// A fresh scratch folder under the system's temporary folder, of this process alone (suites and test runs
/// go side by side).
inline std::string ScratchDir(const std::string& name) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("stratomill_outputs_" + std::to_string(::getpid()) + "_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

}  // namespace outtest
