#pragma once
// CArchive: MFC's binary archive over a CFile, byte-compatible with archives MFC wrote. Every value is
// little-endian on every host: BYTE and char 1 byte, WORD and short 2, int/LONG and UINT/DWORD 4,
// float 4 (IEEE single), double 8 (IEEE double). There is no bool insertion (BOOL is an int).
// A CString is written as MFC writes it: its byte length as a BYTE when below 255, else 0xFF and a WORD when
// below 0xFFFE, else 0xFF, 0xFFFF and a DWORD; then the bytes (GBK, no terminating zero).
//
// Nothing is thrown. Where MFC throws CArchiveException (reading past the end, a write that fails), the
// archive sets its error state instead: extraction past the end yields zeros (an empty string) and sets
// HasError(), which stays set. Readers test HasError() after reading a record.

#include "platform/core/cstring.h"
#include "platform/core/file.h"
#include "platform/core/win_types.h"
#include "platform/platform_export.h"

class CArchive;
PLATFORM_API CArchive& operator<<(CArchive& ar, const CString& s);
PLATFORM_API CArchive& operator>>(CArchive& ar, CString& s);

class PLATFORM_API CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };

  /// Attaches to an open file for storing or loading. bufferSize and buffer are accepted for compatibility
  /// (the file's stream buffers). The archive neither opens nor closes the file.
  CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
  /// Flushes a storing archive (unless bNoFlushOnDelete) if Close was not called.
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_mode & load) != 0; }
  BOOL IsStoring() const { return (m_mode & load) == 0; }
  CFile* GetFile() const { return m_file; }

  /// True once a read went past the end of the data, a write failed, or the wrong direction was used.
  bool HasError() const { return m_error; }
  /// Sets the error state from a loading reader: a record it read holds a value no model can take (a
  /// coordinate that is not finite or beyond platform::kMaxInputValue).
  void SetError() { m_error = true; }
  /// True when a loading archive has no unread byte left (also when no file is attached).
  BOOL IsBufferEmpty() const;

  /// Reads up to count bytes. \return the number read; a short count is not an error (as in MFC).
  UINT Read(void* buffer, UINT count);
  /// Writes count bytes; a failure sets the error state.
  void Write(const void* buffer, UINT count);
  void Flush();
  /// Flushes and detaches from the file (which stays open).
  void Close();
  /// Detaches without flushing.
  void Abort();

  CArchive& operator<<(BYTE v);
  CArchive& operator<<(char v);
  CArchive& operator<<(WORD v);
  CArchive& operator<<(short v);
  CArchive& operator<<(int v);       // also LONG
  CArchive& operator<<(UINT v);      // also DWORD
  CArchive& operator<<(float v);
  CArchive& operator<<(double v);

  CArchive& operator>>(BYTE& v);
  CArchive& operator>>(char& v);
  CArchive& operator>>(WORD& v);
  CArchive& operator>>(short& v);
  CArchive& operator>>(int& v);      // also LONG
  CArchive& operator>>(UINT& v);     // also DWORD
  CArchive& operator>>(float& v);
  CArchive& operator>>(double& v);

 private:
  void Put(const unsigned char* bytes, UINT count);
  /// Reads exactly count bytes or zero-fills them and sets the error state.
  void Get(unsigned char* bytes, UINT count);

  friend CArchive& operator>>(CArchive& ar, CString& s);

  CFile* m_file;
  UINT m_mode;
  bool m_error = false;
};
