#pragma once
// Copying, filling, sorting, writing and reading the framework's arrays. The float-array record is one
// text line: the count with "%d,", the values with "%.5f" joined by the separator, then on request one
// more separator and a newline ("3,1.00000,2.00000,3.00000" for 1, 2, 3 and ","). Numbers are written
// and read in the C locale.

#include <cstdio>

#include "draftkit/draftkit_export.h"
#include "platform/core/collections.h"
#include "widgetry/fpoint.h"

/// Largest length of a word of the float-array record.
constexpr int kFloatWordLimit = 100;
/// Add_Into_Array keeps out a value that lies closer than this to an element.
constexpr float kArrayMergeDistance = 5.0f;

/// Each empties the destination and appends the source's elements in order.
DRAFTKIT_API void CopyByteArray(CArray<BYTE, BYTE>& destination, const CArray<BYTE, BYTE>& source);
DRAFTKIT_API void CopyIntArray(CArray<int, int>& destination, const CArray<int, int>& source);
DRAFTKIT_API void CopyFloatArray(CArray<float, float>& destination, const CArray<float, float>& source);
DRAFTKIT_API void CopyDoubleArray(CArray<double, double>& destination, const CArray<double, double>& source);
/// Empties the array and appends the value count times.
DRAFTKIT_API void ResetFloatArray(CArray<float, float>& array, int count, float value);
/// Inserts the value into the ascending array unless an element lies closer than 5 to it: in front of the
/// first greater element (or at an end).
DRAFTKIT_API void Add_Into_Array(CArray<float, float>& array, float value);
/// Sorts ascending by x for the key 'x' or 'X', by y for any other key (exchange sort, in place).
DRAFTKIT_API void SortFloatPointArray(CArray<CFPoint, CFPoint&>& points, char key);
/// Writes the float-array record (see above) to the open file.
DRAFTKIT_API void WriteFloatArray(const CArray<float, float>& array, FILE* file, int trailingSeparator, char sep,
                                  int newline);
/// Reads a float-array record from the open file into the array (emptied first). The count read from the
/// record only bounds the reading: values are read up to the count, the end of the record's line or the
/// end of the file, whichever comes first, so a damaged count can neither loop long nor make a large
/// array; an empty value reads as 0. A trailing separator and the line end after the values are consumed.
/// \return the number of values read (the array's size); 0 for a null file, a count that is not positive
/// or an empty record.
DRAFTKIT_API int ReadFloatArray(CArray<float, float>& array, FILE* file, char sep);
/// Trace printing of the arrays: produce no output.
DRAFTKIT_API void DisplayFloatArray(const CArray<float, float>& array);
DRAFTKIT_API void DisplayDoubleArray(const CArray<double, double>& array);
/// Demonstrations: write 1, 2, 3 to "a.txt" in the work folder, and read it back with one more line.
DRAFTKIT_API void Test_WriteFloatArray();
DRAFTKIT_API void Test_ReadFloatArray();
