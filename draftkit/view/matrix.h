#pragma once
// A small dense linear-algebra kit: CMatrix (doubles, 1-based element access, a binary file form and a
// text printout), CVector (a one-row matrix), helpers between matrices, vectors and float arrays, and
// CITE_Exception, which every failing matrix operation throws by value.

#include <cstdio>

#include "draftkit/draftkit_export.h"
#include "platform/core/collections.h"
#include "platform/core/cstring.h"

/// The failure of a matrix operation: the source file and line of the throw, code -1 and a message
/// ("__UNKNOWN__" when none is given). Callers catch it by value.
class DRAFTKIT_API CITE_Exception {
 public:
  /// Longest source file name kept (longer names are cut).
  static constexpr int kMaxFileName = 260;

  CITE_Exception(const char* fileName, int line, const CString& message);
  CITE_Exception(const CITE_Exception& other);
  CITE_Exception& operator=(const CITE_Exception& other);
  virtual ~CITE_Exception();

  CString GetExceptionMessage() const { return m_strMessage; }
  const char* GetFileName() const { return m_szFileName; }
  int GetLine() const { return m_nLine; }
  int GetCode() const { return m_nCode; }

 private:
  char m_szFileName[kMaxFileName + 1];
  int m_nLine;
  int m_nCode;
  CString m_strMessage;
};

/// Matrix of doubles stored row after row; element (i, j), 1 <= i <= rows and 1 <= j <= columns, lies at
/// (i - 1) * columns + (j - 1).
class DRAFTKIT_API CMatrix {
 public:
  /// Largest row count squared, and largest element count (rows x columns, in 64 bits), that the binary
  /// reader accepts.
  static constexpr long long kMaxFileElements = 100000000LL;

  CMatrix();
  /// rows x columns zeros.
  CMatrix(int rows, int columns);
  CMatrix(const CMatrix& other);
  virtual ~CMatrix();

  CMatrix& operator=(const CMatrix& other);
  /// Makes this matrix an independent copy of the other.
  void CopyData(const CMatrix& other);
  /// Frees the block; the counts keep their values.
  void DestroyData();

  int GetNumRow() const { return m_nRow; }
  int GetNumCol() const { return m_nCol; }

  /// Element (i, j); indices outside the counts throw "数组下标越界！".
  double& __getAt(int i, int j);
  double& operator()(int i, int j) { return __getAt(i, j); }
  double operator()(int i, int j) const;

  /// New counts, all elements 0 (no block when the product is 0 or less).
  void ReDimension(int rows, int columns);
  /// Adds n rows at the bottom filled with the value; the old elements keep their places.
  void RowExtend(int n, double value);
  /// Adds n columns at the right filled with the value.
  void ColExtend(int n, double value);
  /// Removes row i (1 ... rows); the rows below move up. Another row throws "数组下标越界！".
  void DeleteRow(int i);
  /// A new block (delete[] by the caller) of column-count doubles holding row i (1 ... rows; another row
  /// throws "数组下标越界！").
  void GetRow(int i, double*& out) const;

  /// Writes the row count, the column count (signed 32-bit) and the elements (doubles), little-endian.
  void Write_Binary(FILE* file) const;
  /// Reads what Write_Binary wrote at the file's current position. Negative counts, a row count whose
  /// square exceeds kMaxFileElements or more than kMaxFileElements elements throw "错误行列数"; a file
  /// that ends before the counts or the elements throws "矩阵文件不完整". Either way the matrix is left
  /// empty (0 x 0).
  void Read_Binary(FILE* file);

  /// Trace printout: nothing is printed.
  void Display() const {}
  /// Each row on one line, each element as a float centred at width 11 with 2 decimals, right aligned,
  /// followed by one blank.
  void Display(FILE* file) const;

 protected:
  int m_nRow;
  int m_nCol;
  double* m_pData;
};

/// A matrix of one row; its length is its column count.
class DRAFTKIT_API CVector : public CMatrix {
 public:
  CVector() = default;
  explicit CVector(int length);
  CVector(const CVector& other) = default;
  ~CVector() override = default;
  CVector& operator=(const CVector& other);

  /// One row of n zeros.
  void SetLength(int n) { ReDimension(1, n); }
  int GetLength() const { return m_nCol; }
  /// Element (1, i), checked.
  double& operator[](int i) { return __getAt(1, i); }
};

/// The product a x b. Inner sizes that differ throw "矩阵乘法行列数不符".
DRAFTKIT_API CMatrix operator*(CMatrix& a, CMatrix& b);
/// Row i as a vector (another row throws "取向量时下裱越界").
DRAFTKIT_API CVector GetVectorByRow(CMatrix& m, int i);
/// Appends the vector as a new last row. A vector whose length is not the column count throws
/// "MatrixAppendRow()列数错误！", except that an empty matrix takes the vector's length.
DRAFTKIT_API void MatrixAppendRow(CMatrix& m, CVector& v);
/// Copies the vector into row i.
DRAFTKIT_API void SetVector(CMatrix& m, CVector& v, int i);
/// Copies the floats into row i as doubles.
DRAFTKIT_API void SetVector(CMatrix& m, CArray<float, float>& values, int i);
/// A vector holding the floats as doubles.
DRAFTKIT_API CVector ConvertFromFloatArray(CArray<float, float>& values);
/// 1 when every element's magnitude is at most 0.00001.
DRAFTKIT_API int IsZeroVector(CVector& v);
/// A one-column matrix as a vector of its rows, else a one-row matrix as a vector of its columns, else
/// an empty vector.
DRAFTKIT_API CVector ToVector(CMatrix& m);
/// The vector as a length x 1 matrix.
DRAFTKIT_API CMatrix ToColVectot(CVector& v);
/// Trace printout: nothing is printed.
DRAFTKIT_API void DisplayMatrixElement(CMatrix& m);
