#pragma once
// Line reading of the model's text records (internal to model3d): the toolkit's comment-skipping line
// reader with the end of the stream told apart from a line.

#include <cstdio>

#include "widgetry/text_reader.h"

namespace model3d {

/// Buffer of a component record line (the line reader keeps 255 bytes of it).
constexpr int kRecordLineSize = 256;

/// Reads the next non-comment line into buffer[size]. \return false at the end of the stream.
inline bool ReadRecordLine(FILE* fp, char* buffer, int size = kRecordLineSize) {
  fgets_skip_comment(buffer, size, fp);
  return buffer[0] != '\0';
}

}  // namespace model3d
