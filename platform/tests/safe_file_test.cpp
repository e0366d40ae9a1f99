// Files written whole or not at all: every writer of the platform layer, on a full disk and a read-only
// folder (injected faults, and a real small tmpfs when the test may mount one), keeps the earlier file, leaves
// no temporary file behind and names the file and the reason.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/bmp_file.h"
#include "platform/core/ini_file.h"
#include "platform/core/jpeg_writer.h"
#include "platform/core/rgb_image.h"
#include "platform/core/safe_file.h"
#include "temp_folder.h"

namespace {

using platform::WriteFaultScope;
using platform::WriteFaultStage;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
  return out;
}

platform::RgbImage Picture() {
  platform::RgbImage image(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) image.SetPixel(x, y, RGB(x * 6, y * 8, 100));
  return image;
}

/// A writer of the platform layer: writes a fresh content of about 2 KB or more to the path.
struct Writer {
  const char* name;
  std::function<bool(const std::string&)> write;
};

std::vector<Writer> Writers() {
  return {
      {"WriteFileSafely",
       [](const std::string& p) {
         const std::string text(4000, 'n');
         return platform::WriteFileSafely(p.c_str(), text.data(), text.size());
       }},
      {"bmp", [](const std::string& p) { return platform::WriteBmpFile(p.c_str(), Picture()); }},
      {"jpg", [](const std::string& p) { return platform::WriteJpegFile(p.c_str(), Picture(), 90); }},
      {"ini",
       [](const std::string& p) {
         platform::CIniFile ini(p.c_str());
         for (int i = 0; i < 200; ++i) {
           CString key;
           key.Format("Key%d", i);
           ini.WriteString("设置", key, "一个相当长的值");
         }
         return ini.Save();
       }},
      {"archive",
       [](const std::string& p) {
         platform::CSafeFile file;
         if (!file.Open(p.c_str(), CFile::modeCreate | CFile::modeWrite)) return false;
         CArchive ar(&file, CArchive::store);
         for (int i = 0; i < 1000; ++i) ar << i;
         ar.Close();
         return !ar.HasError() && file.Commit() == TRUE;
       }},
  };
}

struct Fault {
  const char* name;
  WriteFaultStage stage;
  int error;
  size_t bytesBefore;
  const char* reason;
};

const Fault kFaults[] = {
    {"read-only folder", WriteFaultStage::kOpen, EROFS, 0, "磁盘或文件夹只读"},
    {"forbidden folder", WriteFaultStage::kOpen, EACCES, 0, "没有写入权限"},
    {"full disk at once", WriteFaultStage::kWrite, ENOSPC, 0, "磁盘空间不足"},
    {"full disk midway", WriteFaultStage::kWrite, ENOSPC, 300, "磁盘空间不足"},
    {"full disk when synced", WriteFaultStage::kSync, ENOSPC, 0, "磁盘空间不足"},
    {"rename refused", WriteFaultStage::kRename, EIO, 0, "磁盘读写错误"},
};

TEST(SafeFile, EveryWriterKeepsTheOldFileAndNamesTheFailure) {
  for (const Writer& w : Writers()) {
    for (const Fault& f : kFaults) {
      SCOPED_TRACE(std::string(w.name) + " / " + f.name);
      CTempFolder dir;
      const std::string path = dir.File("old.file");
      WriteAll(path, "the user's earlier file");
      platform::ClearSaveFailure();
      {
        WriteFaultScope fault(f.stage, f.error, f.bytesBefore);
        EXPECT_FALSE(w.write(path));
      }
      EXPECT_EQ(ReadAll(path), "the user's earlier file");
      EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"old.file"});  // no temporary file left
      EXPECT_EQ(platform::LastSaveFailurePath(), CString(path.c_str()));
      EXPECT_EQ(platform::LastSaveFailureError(), f.error);
      EXPECT_EQ(platform::SaveFailureTextFor(path.c_str()),
                CString(("保存文件失败：" + path + "（" + f.reason + "）").c_str()));
      // Without the fault the same writer replaces the file.
      EXPECT_TRUE(w.write(path));
      EXPECT_NE(ReadAll(path), "the user's earlier file");
      EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"old.file"});
    }
  }
}

TEST(SafeFile, ReplacingKeepsPermissionsAndFollowsALink) {
  CTempFolder dir;
  const std::string real = dir.File("real.txt"), link = dir.File("link.txt");
  WriteAll(real, "old");
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  ASSERT_TRUE(platform::WriteFileSafely(link.c_str(), "new", 3));
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));  // the link stays a link
  EXPECT_EQ(ReadAll(real), "new");
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // A new file gets the usual permissions, not those of a private temporary file.
  const mode_t mask = umask(022);
  ASSERT_TRUE(platform::WriteFileSafely(dir.File("fresh.txt").c_str(), "x", 1));
  umask(mask);
  ASSERT_EQ(stat(dir.File("fresh.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(SafeFile, RefusalsThatNeedNoInjectedFault) {
  CTempFolder dir;
  platform::ClearSaveFailure();
  const std::string missing = dir.File("no/such/folder/x.txt");
  EXPECT_FALSE(platform::WriteFileSafely(missing.c_str(), "x", 1));
  EXPECT_EQ(platform::SaveFailureTextFor(missing.c_str()),
            CString(("保存文件失败：" + missing + "（文件夹不存在）").c_str()));
  // A folder of the target's name stays a folder.
  const std::string folder = dir.File("taken");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  EXPECT_FALSE(platform::WriteFileSafely(folder.c_str(), "x", 1));
  EXPECT_EQ(platform::LastSaveFailureError(), EISDIR);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // A device is written where it is, never replaced by a plain file; its refusal is named.
  EXPECT_TRUE(platform::WriteFileSafely("/dev/null", "x", 1));
  EXPECT_FALSE(platform::WriteFileSafely("/dev/full", "x", 1));
  EXPECT_EQ(platform::LastSaveFailureError(), ENOSPC);
  struct stat st;
  ASSERT_EQ(stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  // A failure of another file is not given as the reason for this one.
  EXPECT_EQ(platform::SaveFailureTextFor("/other"), CString("保存文件失败：/other"));
}

TEST(SafeFile, AnUncommittedWriteLeavesTheTargetAlone) {
  CTempFolder dir;
  const std::string path = dir.File("kept.txt");
  WriteAll(path, "kept");
  {
    platform::SafeFileWriter out;
    ASSERT_TRUE(out.Open(path.c_str()));
    std::fputs("half a file", out.Stream());
  }  // destroyed without Commit, as when a writer returns early
  EXPECT_EQ(ReadAll(path), "kept");
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"kept.txt"});
}

/// A real small file system: 64 KB of tmpfs, filled so that a 12 KB file no longer fits, then made read-only.
/// Mounting needs privileges; without them the test is skipped (the injected faults above cover the same
/// paths).
TEST(SafeFile, RealFullDiskAndReadOnlyFolderWhenMountIsAllowed) {
  CTempFolder dir;
  const std::string mnt = dir.File("small");
  ASSERT_TRUE(std::filesystem::create_directory(mnt));
  if (geteuid() != 0 || mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here";
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{mnt};
  const std::string path = mnt + "/model.gom";
  const std::string old(12 * 1024, 'o');
  WriteAll(path, old);
  // Filler leaves about 6 KB free.
  WriteAll(mnt + "/filler", std::string(64 * 1024 - 12 * 1024 - 6 * 1024 - 4096, 'f'));
  platform::ClearSaveFailure();
  const std::string fresh(12 * 1024, 'n');
  EXPECT_FALSE(platform::WriteFileSafely(path.c_str(), fresh.data(), fresh.size()));
  EXPECT_EQ(platform::LastSaveFailureError(), ENOSPC);
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_EQ(Names(mnt).size(), 2u);
  // Then the disk is filled up to the last byte: every writer fails, whatever its size.
  {
    FILE* f = std::fopen((mnt + "/filler").c_str(), "ab");
    ASSERT_NE(f, nullptr);
    const std::string block(1024, 'f');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
  }
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    EXPECT_FALSE(w.write(path)) << "a full disk took the file";
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(Names(mnt).size(), 2u);
  }
  ASSERT_EQ(mount("tmpfs", mnt.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
  EXPECT_FALSE(platform::WriteFileSafely(path.c_str(), "x", 1));
  EXPECT_EQ(platform::LastSaveFailureError(), EROFS);
  EXPECT_EQ(ReadAll(path), old);
}

}  // namespace
