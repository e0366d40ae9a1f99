// Dense matrix and vector of doubles and the exception of their operations.
#include "draftkit/view/matrix.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "draftkit/view/text_layout.h"

namespace {

const char kOutOfRange[] = "数组下标越界！";
const char kCtorMemory[] = "CMatrix::CMatrix, not enough memory!";
/// Plain value: an element of at most this magnitude counts as zero in IsZeroVector (rounding of the solves).
constexpr double kZeroElement = 0.00001;

// The file recorded is always this one; the line is passed in so that it names the place of the
// failure and not this helper.
[[noreturn]] void Fail(int line, const char* message) { throw CITE_Exception(__FILE__, line, CString(message)); }

// A block of n doubles set to value, or a throw of message when it cannot be had. n <= 0 gives null.
double* NewBlock(long long n, double value, int line, const char* message) {
  // An empty matrix is therefore represented by a null block and is no error; only a refused
  // allocation throws.
  if (n <= 0) return nullptr;
  double* block = new (std::nothrow) double[static_cast<size_t>(n)];
  if (block == nullptr) Fail(line, message);
  for (long long k = 0; k < n; ++k) block[k] = value;
  return block;
}

// Widened before multiplying: 50000 x 50000 is 2,500,000,000, more than a 32-bit int holds.
long long Count(int rows, int columns) {
  return static_cast<long long>(rows) * static_cast<long long>(columns);
}

// Shifting bytes out, lowest first, makes the file independent of the machine's byte order: 258 is
// written as 2, 1, 0, 0.
void WriteInt32(FILE* file, int32_t v) {
  unsigned char b[4];
  for (int k = 0; k < 4; ++k) b[k] = static_cast<unsigned char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
  std::fwrite(b, 1, 4, file);
}

bool ReadInt32(FILE* file, int32_t& v) {
  unsigned char b[4];
  // A short read leaves v unchanged.
  if (std::fread(b, 1, 4, file) != 4) return false;
  uint32_t u = 0;
  for (int k = 0; k < 4; ++k) u |= static_cast<uint32_t>(b[k]) << (8 * k);
  v = static_cast<int32_t>(u);
  return true;
}

void WriteDouble(FILE* file, double d) {
  uint64_t u;
  // The bit pattern is copied, not converted, so a value reads back exactly.
  std::memcpy(&u, &d, 8);
  unsigned char b[8];
  for (int k = 0; k < 8; ++k) b[k] = static_cast<unsigned char>((u >> (8 * k)) & 0xFF);
  std::fwrite(b, 1, 8, file);
}

bool ReadDouble(FILE* file, double& d) {
  unsigned char b[8];
  if (std::fread(b, 1, 8, file) != 8) return false;
  uint64_t u = 0;
  for (int k = 0; k < 8; ++k) u |= static_cast<uint64_t>(b[k]) << (8 * k);
  std::memcpy(&d, &u, 8);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CITE_Exception

CITE_Exception::CITE_Exception(const char* fileName, int line, const CString& message)
    : m_nLine(line), m_nCode(-1), m_strMessage(message.IsEmpty() ? CString("__UNKNOWN__") : message) {
  // The buffer is one longer than the most strncpy copies, so the zero in the last place survives
  // even when a name is cut. A null name leaves an empty string.
  std::memset(m_szFileName, 0, sizeof(m_szFileName));
  if (fileName != nullptr) std::strncpy(m_szFileName, fileName, kMaxFileName);
}

CITE_Exception::CITE_Exception(const CITE_Exception& other)
    : m_nLine(other.m_nLine), m_nCode(other.m_nCode), m_strMessage(other.m_strMessage) {
  std::memcpy(m_szFileName, other.m_szFileName, sizeof(m_szFileName));
}

CITE_Exception& CITE_Exception::operator=(const CITE_Exception& other) {
  if (this != &other) {
    std::memcpy(m_szFileName, other.m_szFileName, sizeof(m_szFileName));
    m_nLine = other.m_nLine;
    m_nCode = other.m_nCode;
    m_strMessage = other.m_strMessage;
  }
  return *this;
}

CITE_Exception::~CITE_Exception() = default;

// ---------------------------------------------------------------------------------------------------------
// CMatrix

CMatrix::CMatrix() : m_nRow(0), m_nCol(0), m_pData(nullptr) {}

CMatrix::CMatrix(int rows, int columns) : m_nRow(rows), m_nCol(columns), m_pData(nullptr) {
  m_pData = NewBlock(Count(rows, columns), 0.0, __LINE__, kCtorMemory);
}

// The pointer must be null first, because CopyData deletes the block it replaces.
CMatrix::CMatrix(const CMatrix& other) : m_nRow(0), m_nCol(0), m_pData(nullptr) { CopyData(other); }

CMatrix::~CMatrix() { delete[] m_pData; }

CMatrix& CMatrix::operator=(const CMatrix& other) {
  CopyData(other);
  return *this;
}

void CMatrix::CopyData(const CMatrix& other) {
  if (this == &other) return;
  // A source whose block was freed by DestroyData passes on its counts but no elements. The new
  // block is obtained before the old one is deleted, so a failed allocation leaves this matrix as
  // it was.
  const long long n = other.m_pData != nullptr ? Count(other.m_nRow, other.m_nCol) : 0;
  double* block = NewBlock(n, 0.0, __LINE__, kCtorMemory);
  if (n > 0) std::memcpy(block, other.m_pData, static_cast<size_t>(n) * sizeof(double));
  delete[] m_pData;
  m_pData = block;
  m_nRow = other.m_nRow;
  m_nCol = other.m_nCol;
}

// Callers that want an empty matrix must also zero the counts, as ReDimension and Read_Binary do.
void CMatrix::DestroyData() {
  delete[] m_pData;
  m_pData = nullptr;
}

double& CMatrix::__getAt(int i, int j) {
  // The null test covers a matrix that still has its counts after DestroyData.
  if (i < 1 || i > m_nRow || j < 1 || j > m_nCol || m_pData == nullptr) Fail(__LINE__, kOutOfRange);
  // With 3 columns, element (2, 3) is at 1 * 3 + 2 = 5.
  return m_pData[Count(i - 1, m_nCol) + (j - 1)];
}

// Casting const away is harmless here: __getAt only looks up the element, and it is returned by
// value.
double CMatrix::operator()(int i, int j) const { return const_cast<CMatrix*>(this)->__getAt(i, j); }

// The old block goes before the new one is requested, so a failed allocation leaves the matrix 0 x
// 0 with its contents lost, unlike RowExtend and ColExtend.
void CMatrix::ReDimension(int rows, int columns) {
  DestroyData();
  m_nRow = 0;
  m_nCol = 0;
  m_pData = NewBlock(Count(rows, columns), 0.0, __LINE__, "CMatrix::ReDimension错误");
  m_nRow = rows;
  m_nCol = columns;
}

void CMatrix::RowExtend(int n, double value) {
  if (n <= 0) return;
  double* block = NewBlock(Count(m_nRow + n, m_nCol), value, __LINE__, kCtorMemory);
  const long long old = m_pData != nullptr ? Count(m_nRow, m_nCol) : 0;
  // Rows lie one after another, so the old elements form the start of the new block: growing 2 x 3
  // by one row copies 6 doubles and leaves the last 3 at the fill value.
  if (old > 0) std::memcpy(block, m_pData, static_cast<size_t>(old) * sizeof(double));
  delete[] m_pData;
  m_pData = block;
  m_nRow += n;
}

void CMatrix::ColExtend(int n, double value) {
  if (n <= 0) return;
  const int columns = m_nCol + n;
  double* block = NewBlock(Count(m_nRow, columns), value, __LINE__, kCtorMemory);
  // A wider row shifts the start of every later row: going from 3 to 4 columns moves element (2,
  // 1) from index 3 to 4. One block copy would not do.
  if (m_pData != nullptr)
    for (int i = 0; i < m_nRow; ++i)
      for (int j = 0; j < m_nCol; ++j) block[Count(i, columns) + j] = m_pData[Count(i, m_nCol) + j];
  delete[] m_pData;
  m_pData = block;
  m_nCol = columns;
}

void CMatrix::DeleteRow(int i) {
  if (i < 1 || i > m_nRow || m_pData == nullptr) Fail(__LINE__, kOutOfRange);
  double* block = NewBlock(Count(m_nRow - 1, m_nCol), 0.0, __LINE__, "CMatrix::DeleteRow:: not enough memory!");
  // Trails r by one once the deleted row has been passed. Deleting the only row leaves a null
  // block and 0 rows, with the column count kept.
  int to = 0;
  for (int r = 0; r < m_nRow; ++r) {
    if (r == i - 1) continue;
    for (int j = 0; j < m_nCol; ++j) block[Count(to, m_nCol) + j] = m_pData[Count(r, m_nCol) + j];
    ++to;
  }
  delete[] m_pData;
  m_pData = block;
  --m_nRow;
}

void CMatrix::GetRow(int i, double*& out) const {
  if (i < 1 || i > m_nRow || m_pData == nullptr) Fail(__LINE__, kOutOfRange);
  double* block = NewBlock(m_nCol, 0.0, __LINE__, "CMatrix::GetRow():: not enough memory!");
  for (int j = 0; j < m_nCol; ++j) block[j] = m_pData[Count(i - 1, m_nCol) + j];
  // Set only on success, so after a throw the caller's pointer is unchanged. What it pointed to
  // before is not freed.
  out = block;
}

void CMatrix::Write_Binary(FILE* file) const {
  WriteInt32(file, m_nRow);
  WriteInt32(file, m_nCol);
  const long long n = m_pData != nullptr ? Count(m_nRow, m_nCol) : 0;
  for (long long k = 0; k < n; ++k) WriteDouble(file, m_pData[k]);
}

void CMatrix::Read_Binary(FILE* file) {
  int32_t rows = 0, columns = 0;
  const bool haveCounts = ReadInt32(file, rows) && ReadInt32(file, columns);
  // The old contents go before the counts are judged, so each failure below ends with an empty
  // matrix.
  DestroyData();
  m_nRow = 0;
  m_nCol = 0;
  if (!haveCounts) Fail(__LINE__, "矩阵文件不完整");
  const long long n = Count(rows, columns);
  // Signs are tested separately because two negative counts give a positive product. The limit on
  // the square allows 10000 rows and refuses 10001, even with a single column.
  if (rows < 0 || columns < 0 || static_cast<long long>(rows) * rows > kMaxFileElements || n > kMaxFileElements)
    Fail(__LINE__, "错误行列数");
  ReDimension(rows, columns);
  for (long long k = 0; k < n; ++k) {
    if (!ReadDouble(file, m_pData[k])) {
      // The elements read so far are dropped, so a cut-off file never leaves a half-filled matrix.
      DestroyData();
      m_nRow = 0;
      m_nCol = 0;
      Fail(__LINE__, "矩阵文件不完整");
    }
  }
}

void CMatrix::Display(FILE* file) const {
  for (int i = 1; i <= m_nRow; ++i) {
    for (int j = 1; j <= m_nCol; ++j) {
      const CString word = GetCenteredWord(static_cast<float>((*this)(i, j)), 11, 2, ' ', kAlignRight);
      // The cast is required: a CString object cannot be passed for %s through variable arguments.
      std::fprintf(file, "%s ", static_cast<const char*>(word));
    }
    std::fprintf(file, "\n");
  }
}

// ---------------------------------------------------------------------------------------------------------
// CVector

CVector::CVector(int length) : CMatrix(1, length) {}

CVector& CVector::operator=(const CVector& other) {
  CopyData(other);
  return *this;
}

// ---------------------------------------------------------------------------------------------------------
// Free functions

CMatrix operator*(CMatrix& a, CMatrix& b) {
  // Each element sums over the shared inner size, so a 2 x 3 matrix times a 3 x 4 one gives 2 x 4.
  if (a.GetNumCol() != b.GetNumRow()) Fail(__LINE__, kOutOfRange);
  CMatrix product(a.GetNumRow(), b.GetNumCol());
  for (int i = 1; i <= a.GetNumRow(); ++i)
    for (int j = 1; j <= b.GetNumCol(); ++j) {
      double sum = 0.0;
      for (int k = 1; k <= a.GetNumCol(); ++k) sum += a(i, k) * b(k, j);
      product(i, j) = sum;
    }
  return product;
}

CVector GetVectorByRow(CMatrix& m, int i) {
  if (i < 1 || i > m.GetNumRow()) Fail(__LINE__, "取向量时下裱越界");
  CVector v;
  try {
    v.SetLength(m.GetNumCol());
  } catch (const CITE_Exception&) {
    // Replaces the message from ReDimension with one that names this function.
    Fail(__LINE__, "GetVectorByRow::not enough memory!");
  }
  for (int j = 1; j <= m.GetNumCol(); ++j) v[j] = m(i, j);
  return v;
}

void MatrixAppendRow(CMatrix& m, CVector& v) {
  CMatrix grown;
  // Only the row count is looked at, so a matrix of 0 rows and 5 columns also takes on the
  // vector's length.
  if (m.GetNumRow() == 0) {
    grown.ReDimension(1, v.GetLength());
  } else {
    if (v.GetLength() != m.GetNumCol()) Fail(__LINE__, "MatrixAppendRow()列数错误！");
    try {
      grown = m;
      grown.RowExtend(1, 0.0);
    } catch (const CITE_Exception&) {
      Fail(__LINE__, "MatrixAppendRow()::not enough memory!");
    }
  }
  for (int j = 1; j <= v.GetLength(); ++j) grown(grown.GetNumRow(), j) = v[j];
  // The row is added to a separate copy and m is assigned last, so a failure before this leaves m
  // unchanged. Each append copies the whole matrix.
  m = grown;
}

void SetVector(CMatrix& m, CVector& v, int i) {
  if (i < 1 || i > m.GetNumRow()) Fail(__LINE__, "SetVector行号错误！");
  // Both checks come before the first write, so a refused vector leaves the row intact.
  if (v.GetLength() != m.GetNumCol()) Fail(__LINE__, "SetVector列数错误！");
  for (int j = 1; j <= v.GetLength(); ++j) m(i, j) = v[j];
}

void SetVector(CMatrix& m, CArray<float, float>& values, int i) {
  if (i < 1 || i > m.GetNumRow()) Fail(__LINE__, "SetVector行号错误！");
  if (values.GetSize() != m.GetNumCol()) Fail(__LINE__, "SetVector列数错误！");
  // The array counts from 0 and the matrix from 1: values[0] goes to column 1.
  for (int j = 1; j <= values.GetSize(); ++j) m(i, j) = values[j - 1];
}

CVector ConvertFromFloatArray(CArray<float, float>& values) {
  // An empty array gives a vector of length 0 without a block, and the loop does not run.
  CVector v(values.GetSize());
  for (int j = 1; j <= values.GetSize(); ++j) v[j] = values[j - 1];
  return v;
}

int IsZeroVector(CVector& v) {
  for (int j = 1; j <= v.GetLength(); ++j)
    if (std::fabs(v[j]) > kZeroElement) return 0;
  // Also the answer for an empty vector, which has no element to fail the test.
  return 1;
}

CVector ToVector(CMatrix& m) {
  // Stays at length 0 for a matrix such as 2 x 3, which is neither one column nor one row, so
  // callers should check the length.
  CVector v;
  if (m.GetNumCol() == 1) {
    v.SetLength(m.GetNumRow());
    for (int i = 1; i <= m.GetNumRow(); ++i) v[i] = m(i, 1);
  } else if (m.GetNumRow() == 1) {
    v.SetLength(m.GetNumCol());
    for (int j = 1; j <= m.GetNumCol(); ++j) v[j] = m(1, j);
  }
  return v;
}

CMatrix ToColVectot(CVector& v) {
  CMatrix m(v.GetLength(), 1);
  for (int i = 1; i <= v.GetLength(); ++i) m(i, 1) = v[i];
  return m;
}

void DisplayMatrixElement(CMatrix& /*m*/) {}
