/*
 * Turns numbers and strings into little-endian bytes on a CFile and back. Each insertion ends in
 * Write and each numeric extraction in Get, which reads through Read, so the direction check, the
 * null-file check and the error flag sit in a few places. Values must be extracted in the order
 * and with the widths they were inserted, because apart from the string length prefix nothing in
 * the stream marks a type. The error flag is never cleared here, so one test after a whole record
 * is enough.
 */
#include "platform/core/archive.h"

#include <cstring>
#include <vector>

namespace {

// The MFC string length prefix.
constexpr BYTE kByteLengthEscape = 0xFF;     // a WORD (or longer) length follows
constexpr WORD kWordLengthLimit = 0xFFFE;    // 0xFFFE marks a wide string in MFC archives
constexpr WORD kDwordLengthEscape = 0xFFFF;  // a DWORD length follows

// Shifting the value instead of copying its memory gives the same bytes on any host: the WORD
// 0x1234 becomes 34 12.
template <class U>
void ToLittleEndian(U v, unsigned char* out) {
  for (size_t i = 0; i < sizeof(U); ++i) out[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

template <class U>
U FromLittleEndian(const unsigned char* in) {
  // The outer cast is needed because a WORD is widened to int by the shift and the OR.
  U v = 0;
  for (size_t i = 0; i < sizeof(U); ++i) v = static_cast<U>(v | (static_cast<U>(in[i]) << (8 * i)));
  return v;
}

template <class U>
void PutUnsigned(CArchive& ar, U v) {
  unsigned char b[sizeof(U)];
  ToLittleEndian(v, b);
  ar.Write(b, sizeof b);
}

}  // namespace

CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void* buffer) : m_file(file), m_mode(mode) {
  (void)bufferSize;
  (void)buffer;
}

// After Close or Abort the file pointer is null, so nothing is flushed a second time and a file
// already destroyed by then is not touched.
CArchive::~CArchive() {
  if (m_file != nullptr && IsStoring() && !(m_mode & bNoFlushOnDelete)) Flush();
}

BOOL CArchive::IsBufferEmpty() const {
  if (m_file == nullptr) return TRUE;
  return m_file->GetPosition() >= m_file->GetLength();
}

UINT CArchive::Read(void* buffer, UINT count) {
  if (m_file == nullptr || !IsLoading()) {
    m_error = true;
    return 0;
  }
  return m_file->Read(buffer, count);
}

void CArchive::Write(const void* buffer, UINT count) {
  // The order of the tests matters: the null check and the direction check must pass before the
  // file is used.
  if (m_file == nullptr || !IsStoring() || !m_file->Write(buffer, count)) m_error = true;
}

void CArchive::Flush() {
  if (m_file != nullptr && IsStoring()) m_file->Flush();
}

void CArchive::Close() {
  // Flush does nothing once the file is detached, so it has to come first. Any later Read or Write
  // sets the error state.
  Flush();
  m_file = nullptr;
}

void CArchive::Abort() { m_file = nullptr; }

void CArchive::Put(const unsigned char* bytes, UINT count) { Write(bytes, count); }

void CArchive::Get(unsigned char* bytes, UINT count) {
  const UINT got = Read(bytes, count);
  // A value cut short is dropped whole: if 3 of an int's 4 bytes arrive, the result is 0, not a
  // number built from the three.
  if (got < count) {
    std::memset(bytes, 0, count);
    m_error = true;
  }
}

CArchive& CArchive::operator<<(BYTE v) { Put(&v, 1); return *this; }
CArchive& CArchive::operator<<(char v) { return *this << static_cast<BYTE>(v); }
CArchive& CArchive::operator<<(WORD v) { PutUnsigned(*this, v); return *this; }
// Signed values travel as the unsigned type of the same width, so -2 is stored as 0xFFFE, bytes FE
// FF, and the extraction casts it back.
CArchive& CArchive::operator<<(short v) { return *this << static_cast<WORD>(v); }
CArchive& CArchive::operator<<(int v) { return *this << static_cast<UINT>(v); }
CArchive& CArchive::operator<<(UINT v) { PutUnsigned(*this, static_cast<uint32_t>(v)); return *this; }
CArchive& CArchive::operator<<(float v) {
  uint32_t bits;
  // Copying the bits keeps the exact pattern, where a numeric cast would drop the fraction.
  std::memcpy(&bits, &v, sizeof bits);
  PutUnsigned(*this, bits);
  return *this;
}
CArchive& CArchive::operator<<(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  PutUnsigned(*this, bits);
  return *this;
}

CArchive& CArchive::operator>>(BYTE& v) { Get(&v, 1); return *this; }
CArchive& CArchive::operator>>(char& v) {
  BYTE b;
  *this >> b;
  v = static_cast<char>(b);
  return *this;
}
CArchive& CArchive::operator>>(WORD& v) {
  unsigned char b[2];
  Get(b, 2);
  v = FromLittleEndian<WORD>(b);
  return *this;
}
CArchive& CArchive::operator>>(short& v) {
  WORD w;
  *this >> w;
  v = static_cast<short>(w);
  return *this;
}
CArchive& CArchive::operator>>(int& v) {
  UINT u;
  *this >> u;
  v = static_cast<int>(u);
  return *this;
}
CArchive& CArchive::operator>>(UINT& v) {
  unsigned char b[4];
  Get(b, 4);
  v = FromLittleEndian<uint32_t>(b);
  return *this;
}
CArchive& CArchive::operator>>(float& v) {
  UINT bits;
  *this >> bits;
  const uint32_t b32 = bits;
  std::memcpy(&v, &b32, sizeof v);
  return *this;
}
CArchive& CArchive::operator>>(double& v) {
  unsigned char b[8];
  Get(b, 8);
  const uint64_t bits = FromLittleEndian<uint64_t>(b);
  std::memcpy(&v, &bits, sizeof v);
  return *this;
}

// The limits are strict: 254 bytes take the prefix FE, 255 take FF FF 00, and 65534 take FF FF FF
// FE FF 00 00, since the WORD 0xFFFE is reserved.
CArchive& operator<<(CArchive& ar, const CString& s) {
  const UINT length = static_cast<UINT>(s.GetLength());
  if (length < kByteLengthEscape) {
    ar << static_cast<BYTE>(length);
  } else if (length < kWordLengthLimit) {
    ar << kByteLengthEscape << static_cast<WORD>(length);
  } else {
    ar << kByteLengthEscape << kDwordLengthEscape << static_cast<DWORD>(length);
  }
  ar.Write(static_cast<const char*>(s), length);
  return ar;
}

CArchive& operator>>(CArchive& ar, CString& s) {
  s.Empty();
  BYTE byteLength = 0;
  ar >> byteLength;
  DWORD length = byteLength;
  if (byteLength == kByteLengthEscape) {
    WORD wordLength = 0;
    ar >> wordLength;
    length = wordLength;
    if (wordLength == kDwordLengthEscape) {
      ar >> length;
    } else if (wordLength == kWordLengthLimit) {
      ar.m_error = true;  // a wide-character string from a Unicode build: not a format this system uses
      return ar;
    }
  }
  // An error left by an earlier extraction also ends the reading here, with the string empty and
  // its bytes unread. This also covers a prefix that was itself cut short, which reads as zero.
  if (ar.HasError() || length == 0) return ar;
  // Read in pieces so that a damaged length cannot demand a huge allocation before the data runs out.
  constexpr UINT kChunk = 64 * 1024;
  std::vector<char> bytes;
  DWORD remaining = length;
  while (remaining > 0) {
    const UINT want = remaining < kChunk ? remaining : kChunk;
    const size_t at = bytes.size();
    bytes.resize(at + want);
    const UINT got = ar.Read(bytes.data() + at, want);
    // The string was emptied at the start and is assigned only after the loop, so the pieces read
    // so far are discarded.
    if (got < want) {
      ar.m_error = true;  // the data ends inside the string
      return ar;
    }
    remaining -= want;
  }
  s = CString(bytes.data(), static_cast<int>(bytes.size()));
  return ar;
}
