/*
 * Builds and splits GBK paths, and tests, deletes, dates and pads files. Relative names pass
 * through WorkFileName, which puts G_strWorkPath in front, so that global must be set before they
 * are used. Paths stay in GBK inside the program and are converted with PathToNative just before a
 * file system call; names coming from the system go back through PathFromNative.
 */
#include "draftkit/shared/file_utils.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/core/encoding.h"
#include "platform/core/gbk.h"
#include "widgetry/work_path.h"

namespace {

// Longest program path GetModulePath reads.
constexpr int kModulePathLimit = 4096;

// The path with every '\\' that is not the second byte of a GBK character turned into '/'.
CString Slashed(const CString& path) {
  std::string s(static_cast<const char*>(path));
  for (size_t i = 0; i < s.size();) {
    // Stepping by whole characters matters because the second byte of a GBK character can have the
    // same value as a backslash.
    const size_t step = platform::GbkCharLength(s.data() + i, s.size() - i);
    if (step == 1 && s[i] == '\\') s[i] = '/';
    i += step;
  }
  return CString(s.c_str());
}

}  // namespace

CString IncludeTrailingSlash(CString path) {
  if (path.IsEmpty() || path[path.GetLength() - 1] != '/') path += '/';
  return path;
}

CString ExtractWorkPath(CString text) {
  if (text.GetLength() > 0 && text[0] == '"') text = text.Mid(1);
  if (text.GetLength() > 0 && text[text.GetLength() - 1] == '"') text = text.Left(text.GetLength() - 1);
  return text;
}

CString GetModulePath() {
  std::vector<char> buffer(kModulePathLimit + 1, '\0');
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), kModulePathLimit);
  if (n <= 0) return CString();
  // readlink writes no terminator. The buffer holds one byte more than the limit, so index n is
  // valid even for a path that fills it.
  buffer[static_cast<size_t>(n)] = '\0';
  CString path = platform::PathFromNative(buffer.data());
  const int slash = path.ReverseFind('/');
  // A program directly under the root gives "/"; a path without any slash gives an empty text.
  return slash > 0 ? path.Left(slash) : CString(slash == 0 ? "/" : "");
}

void SplitPathName(const CString& fullName, CString& folder, CString& fileName) {
  const CString path = Slashed(fullName);
  const int slash = path.ReverseFind('/');
  // "C:\d\a.dwg" becomes "C:/d/a.dwg" and splits into "C:/d" and "a.dwg".
  if (slash > 0) {
    folder = path.Left(slash);
    fileName = path.Mid(slash + 1);
    return;
  }
  folder = G_strWorkPath;
  // The length test keeps a work folder of "/" from being cut to nothing.
  if (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == '/') folder = folder.Left(folder.GetLength() - 1);
  fileName = fullName;
}

CString WorkFileName(const CString& name) { return IncludeTrailingSlash(G_strWorkPath) + name; }

CString FullFileName(const CString& name, int absolute) { return absolute ? name : WorkFileName(name); }

int FileExists(const CString& name, int absolute) {
  const std::string native = platform::PathToNative(FullFileName(name, absolute));
  std::error_code error;
  // This test comes first because fopen with "r" can succeed on a folder under Linux.
  if (std::filesystem::is_directory(native, error)) return 0;
  FILE* file = std::fopen(native.c_str(), "r");
  if (file == nullptr) return 0;
  std::fclose(file);
  return 1;
}

int FolderExists(const CString& name, int absolute) {
  std::error_code error;
  return std::filesystem::is_directory(platform::PathToNative(FullFileName(name, absolute)), error) ? 1 : 0;
}

int IsFileOpen(const CString& name, int absolute) {
  (void)FullFileName(name, absolute);
  return 0;
}

void DeleteFiles(const CString& pattern) {
  const std::filesystem::path folder(platform::PathToNative(G_strWorkPath));
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return;
  // Matches are collected first and removed afterwards, so the folder does not change while it is
  // being iterated.
  std::vector<std::filesystem::path> doomed;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::error_code kindError;
    if (!entry.is_regular_file(kindError)) continue;
    const CString name = platform::PathFromNative(entry.path().filename().c_str());
    // A backslash in the pattern is an ordinary character, and a leading dot must be matched
    // explicitly: "*" leaves ".cfg" alone.
    if (fnmatch(pattern, name, FNM_NOESCAPE | FNM_PERIOD) == 0) doomed.push_back(entry.path());
  }
  for (const auto& path : doomed) std::filesystem::remove(path, error);
}

CTime GetFileWriteTime(const CString& name) {
  struct stat info {};
  if (stat(platform::PathToNative(name).c_str(), &info) != 0) return CTime();
  return CTime(info.st_mtime);
}

int MoveFilePointer(FILE* file, long target, char fill) {
  if (file == nullptr) return 0;
  const long at = std::ftell(file);
  // A failed ftell gives -1 and is refused together with a position beyond the target.
  if (at < 0 || at > target) return 0;
  // From position 10 to target 16 this writes 6 bytes.
  for (long i = at; i < target; ++i) std::fputc(static_cast<unsigned char>(fill), file);
  return 1;
}
