#pragma once
// CFile: MFC's binary file over a C stream, opened by a GBK path (platform/core/encoding.h).
// Nothing is thrown: Open reports failure by its result, and Read/Write/Seek by theirs.

#include <cstdio>

#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "platform/platform_export.h"

class PLATFORM_API CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition : UINT { begin = 0x0, current = 0x1, end = 0x2 };

  CFile() = default;
  /// Opens at once; test IsOpen() for the result.
  CFile(const char* gbkPath, UINT openFlags) { Open(gbkPath, openFlags); }
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  /// Opens the file (closing any file open before). modeRead reads an existing file; modeWrite and
  /// modeReadWrite open an existing file without truncating it, unless modeCreate is given, which creates
  /// it or truncates it (modeCreate | modeNoTruncate creates it only when missing). Share and type flags
  /// are accepted and have no effect. \return FALSE when the file cannot be opened.
  virtual BOOL Open(const char* gbkPath, UINT openFlags);
  /// Closes the file; harmless when none is open.
  virtual void Close();
  BOOL IsOpen() const { return m_file != nullptr; }

  /// Reads up to `count` bytes. \return the number read (less at the end of the file, 0 on error).
  virtual UINT Read(void* buffer, UINT count);
  /// Writes `count` bytes. \return FALSE when not all were written (disk full, read-only file).
  virtual BOOL Write(const void* buffer, UINT count);
  /// Moves the file position. \return the new position from the start, or -1 on failure.
  virtual LONG Seek(LONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  DWORD SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }
  DWORD GetPosition() const;
  /// Length of the file in bytes (0 when no file is open).
  virtual DWORD GetLength() const;
  virtual void Flush();
  /// The GBK path given to Open.
  const CString& GetFilePath() const { return m_path; }

 private:
  enum class LastOp { kNone, kRead, kWrite };
  /// A C stream needs a seek between reading and writing; this inserts one when the direction changes.
  void Turn(LastOp next);

  FILE* m_file = nullptr;
  CString m_path;
  LastOp m_lastOp = LastOp::kNone;
};
