/*
 * Wraps one C stream, opened in binary mode by a GBK path. Read and Write go through Turn, which
 * records the direction in m_lastOp; Close and a successful Seek clear it, since no turn is then
 * pending. GetLength and Flush consult the same record to decide whether buffered output must be
 * pushed out.
 */
#include "platform/core/file.h"

#include <sys/stat.h>

#include "platform/core/encoding.h"

CFile::~CFile() { Close(); }

BOOL CFile::Open(const char* gbkPath, UINT openFlags) {
  Close();
  if (gbkPath == nullptr) return FALSE;
  // Only the low two bits choose the access. With modeRead, modeCreate is ignored, so opening for
  // reading neither creates nor truncates.
  const UINT access = openFlags & 0x3;
  const char* mode = "rb";
  if (access != modeRead) {
    if ((openFlags & modeCreate) && !(openFlags & modeNoTruncate)) {
      mode = access == modeWrite ? "wb" : "w+b";
    } else {
      mode = "r+b";
      if (openFlags & modeCreate) {  // create only when missing
        // Append mode creates a missing file and leaves existing content alone, whereas "r+b"
        // fails on a missing one.
        FILE* probe = platform::FopenGbk(gbkPath, "ab");
        if (probe == nullptr) return FALSE;
        std::fclose(probe);
      }
    }
  }
  m_file = platform::FopenGbk(gbkPath, mode);
  if (m_file == nullptr) return FALSE;
  m_path = gbkPath;
  return TRUE;
}

void CFile::Close() {
  if (m_file != nullptr) std::fclose(m_file);
  m_file = nullptr;
  m_path.Empty();
  m_lastOp = LastOp::kNone;
}

void CFile::Turn(LastOp next) {
  // Seeking by zero keeps the position yet satisfies the C rule for switching direction.
  if (m_lastOp != LastOp::kNone && m_lastOp != next) std::fseek(m_file, 0, SEEK_CUR);
  m_lastOp = next;
}

UINT CFile::Read(void* buffer, UINT count) {
  if (m_file == nullptr || buffer == nullptr || count == 0) return 0;
  Turn(LastOp::kRead);
  return static_cast<UINT>(std::fread(buffer, 1, count, m_file));
}

BOOL CFile::Write(const void* buffer, UINT count) {
  if (m_file == nullptr) return FALSE;
  if (count == 0) return TRUE;
  if (buffer == nullptr) return FALSE;
  Turn(LastOp::kWrite);
  return std::fwrite(buffer, 1, count, m_file) == count;
}

LONG CFile::Seek(LONG offset, UINT from) {
  if (m_file == nullptr) return -1;
  const int whence = from == current ? SEEK_CUR : (from == end ? SEEK_END : SEEK_SET);
  if (std::fseek(m_file, offset, whence) != 0) return -1;
  m_lastOp = LastOp::kNone;
  return static_cast<LONG>(std::ftell(m_file));
}

DWORD CFile::GetPosition() const {
  if (m_file == nullptr) return 0;
  const long pos = std::ftell(m_file);
  return pos < 0 ? 0 : static_cast<DWORD>(pos);
}

DWORD CFile::GetLength() const {
  if (m_file == nullptr) return 0;
  // fstat does not count bytes still held in the stream's buffer, so they are flushed first.
  if (m_lastOp == LastOp::kWrite) std::fflush(m_file);
  struct stat st;
  if (fstat(fileno(m_file), &st) != 0) return 0;
  return static_cast<DWORD>(st.st_size);
}

void CFile::Flush() {
  if (m_file != nullptr && m_lastOp == LastOp::kWrite) std::fflush(m_file);
}
