#pragma once
// Files written whole or not at all. A writer writes into a temporary file beside its target; only a
// complete write whose flush, fsync and close all succeeded replaces the target (a rename in the same
// folder). Any failure removes the temporary file and leaves an earlier file of the target's name as it
// was. (A target that exists and is no plain file, a device or a pipe, is written in place.) The failure is
// kept (the GBK path and the system's error number) so that the program can say which
// file could not be saved and why: SaveFailureText gives the message every program shows.
//
// A test can make the next opens, writes, syncs or renames fail with a chosen error (SetWriteFaultForTest),
// which stands in for a full disk or a read-only folder without needing either.

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/core/cstring.h"
#include "platform/core/file.h"
#include "platform/platform_export.h"

namespace platform {

/// One file being written through a temporary file beside it.
class PLATFORM_API SafeFileWriter {
 public:
  SafeFileWriter() = default;
  /// Abandons a write that was not committed: the temporary file goes, the target stays.
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  /// Creates the temporary file for the target (a GBK path). \return false (the failure recorded) when the
  /// folder cannot take it.
  bool Open(const char* gbkPath);
  /// The stream to write to while open; null otherwise.
  FILE* Stream() const { return m_stream; }
  /// Flushes, syncs and closes the temporary file and renames it over the target. \return false when any
  /// step failed, including an earlier write on the stream; the temporary file is then removed, the target
  /// left as it was and the failure recorded.
  bool Commit();
  /// Drops the temporary file; the target stays as it was. Nothing is recorded.
  void Abandon();
  /// For a caller whose own write failed: drops the temporary file and records the failure with the
  /// stream's error number (when the stream met none, the last failure is cleared: there is no reason
  /// to give). \return false.
  bool GiveUp();
  /// The system error number of the first failure, 0 while none happened.
  int Error() const { return m_error; }

 private:
  struct Sink;
  bool Fail(int error);

  FILE* m_stream = nullptr;
  Sink* m_sink = nullptr;
  std::string m_target;     // native path the file replaces
  std::string m_temporary;  // native path of the file being written
  CString m_gbkPath;
  int m_error = 0;
  bool m_direct = false;  // the target is a device or pipe, written in place
};

/// Writes `size` bytes as the whole new content of the file through a SafeFileWriter.
PLATFORM_API bool WriteFileSafely(const char* gbkPath, const void* data, size_t size);

/// A CFile whose writes go through a SafeFileWriter, for writers that store through a CArchive. Open
/// takes the target's path (the flags are those of a new file and are not looked at); the file is written
/// from its start straight through (nothing is read, and a seek succeeds only to the current end); Commit
/// finishes the file; Close, or destruction, without a Commit leaves the target as it was.
class PLATFORM_API CSafeFile : public CFile {
 public:
  CSafeFile() = default;
  ~CSafeFile() override;
  BOOL Open(const char* gbkPath, UINT openFlags) override;
  void Close() override;
  UINT Read(void* buffer, UINT count) override;
  BOOL Write(const void* buffer, UINT count) override;
  LONG Seek(LONG offset, UINT from) override;
  DWORD GetLength() const override;
  void Flush() override;
  /// See SafeFileWriter::Commit.
  BOOL Commit();
  /// See SafeFileWriter::GiveUp.
  void GiveUp();

 private:
  SafeFileWriter m_writer;
  bool m_open = false;
  size_t m_length = 0;
};

/// The last failure a SafeFileWriter recorded on this thread: the GBK path of the target and the system
/// error number (0 and an empty path before any failure).
PLATFORM_API const CString& LastSaveFailurePath();
PLATFORM_API int LastSaveFailureError();
/// Forgets the last failure (a caller that is about to save and will ask afterwards).
PLATFORM_API void ClearSaveFailure();

/// The reason for a system error number, in GBK: the program's own words for the failures a save meets
/// (a full disk, a read-only or forbidden folder, a missing folder...), else the system's text.
PLATFORM_API CString SaveErrorReason(int error);
/// "保存文件失败：<path>（<reason>）".
PLATFORM_API CString SaveFailureText(const char* gbkPath, int error);
/// SaveFailureText of the last recorded failure when it concerns `gbkPath`, else the text with the
/// reason left out ("保存文件失败：<path>").
PLATFORM_API CString SaveFailureTextFor(const char* gbkPath);

/// Where a test makes SafeFileWriter fail.
enum class WriteFaultStage {
  kNone,    // no failure injected
  kOpen,    // creating the temporary file fails (a read-only folder: EACCES or EROFS)
  kWrite,   // writing fails once `bytesBefore` bytes went out (a full disk: ENOSPC)
  kSync,    // the fsync before the rename fails (a disk that fills while flushing: ENOSPC, EIO)
  kRename,  // the rename over the target fails
};
/// Every following SafeFileWriter on any thread fails at `stage` with `error` until the fault is set back
/// to kNone.
PLATFORM_API void SetWriteFaultForTest(WriteFaultStage stage, int error, size_t bytesBefore = 0);
/// SetWriteFaultForTest for the life of the object, kNone again at its end.
class WriteFaultScope {
 public:
  WriteFaultScope(WriteFaultStage stage, int error, size_t bytesBefore = 0) {
    SetWriteFaultForTest(stage, error, bytesBefore);
  }
  ~WriteFaultScope() { SetWriteFaultForTest(WriteFaultStage::kNone, 0); }
  WriteFaultScope(const WriteFaultScope&) = delete;
  WriteFaultScope& operator=(const WriteFaultScope&) = delete;
};

}  // namespace platform
