#pragma once
// Helpers of the component text records (internal to the library). A record is a fixed sequence of
// comma-separated lines; readers take each line with the toolkit's comment-skipping reader and split it
// with the toolkit's field scanner, and accept a line only when every field of it was there.

#include <cstdio>

#include "platform/core/collections.h"

namespace scenecore::records {

/// Buffer size of a record line and the size passed to the line reader.
constexpr int kLineBufferSize = 256;
constexpr int kLineReadSize = 255;

/// Reads the next record line into buffer[kLineBufferSize]. \return false at the end of the stream.
bool ReadLine(FILE* fp, char* buffer);

/// Reads a count line "%d\n". \return false when the line is missing or its count is not a number >= 0.
bool ReadCount(FILE* fp, int& count);

/// Reads a list record: a count line, then that many "%d,%d\n" lines of (number, id) pairs. On success
/// both arrays hold exactly the pairs read, in order. \return false (arrays untouched) when the count line
/// or a pair line is missing or malformed.
bool ReadPairList(FILE* fp, CArray<int, int>& numbers, CArray<int, int>& ids);

/// Writes a list record of the first `count` entries of the two arrays (the caller passes a count no
/// larger than either array). \return false on a write error.
bool WritePairList(FILE* fp, int count, const CArray<int, int>& numbers, const CArray<int, int>& ids);

/// The shorter length of two parallel lists.
inline int PairCount(const CArray<int, int>& numbers, const CArray<int, int>& ids) {
  return numbers.GetSize() < ids.GetSize() ? numbers.GetSize() : ids.GetSize();
}

}  // namespace scenecore::records
