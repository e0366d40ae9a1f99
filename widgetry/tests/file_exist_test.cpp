// The toolkit's file test: files (and links to them) under GBK paths with either separator count, folders,
// missing paths and empty texts do not.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/encoding.h"
#include "widgetry/services.h"

namespace {

TEST(FileExist, FilesCountFoldersAndMissingPathsDoNot) {
  namespace fs = std::filesystem;
  // Literals are GBK (the execution character set); the file system takes their native form.
  const fs::path dir = fs::temp_directory_path() / ("file_exist_" + std::to_string(getpid()));
  const std::string d = dir.string();
  auto native = [](const std::string& gbk) { return fs::path(platform::PathToNative(gbk.c_str())); };
  fs::create_directories(native(d + "/地形"));
  std::ofstream(native(d + "/地形/影像.jpg")) << "x";
  fs::create_symlink(native(d + "/地形/影像.jpg"), dir / "link.jpg");
  fs::create_symlink(dir / "gone.jpg", dir / "broken.jpg");
  struct Case {
    std::string path;
    int expect;
  };
  const Case cases[] = {
      {d + "/地形/影像.jpg", 1},
      {d + "\\地形\\影像.jpg", 1},
      {d + "/link.jpg", 1},
      {d + "/broken.jpg", 0},
      {d + "/地形", 0},
      {d + "/地形/missing.jpg", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(widgetry::if_file_exist(c.path.c_str()), c.expect);
  }
  EXPECT_EQ(widgetry::if_file_exist(nullptr), 0);
  fs::remove_all(dir);
}

}  // namespace
