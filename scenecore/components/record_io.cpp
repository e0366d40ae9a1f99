/*
 * Reads and writes line-based text records, ReadCount taking its line through ReadLine and
 * ReadPairList using both. Counts and lists are assigned only after their checks have passed, so a
 * failed read leaves them as they were although the stream has moved on.
 */
#include "scenecore/components/record_io.h"

#include <vector>

#include "widgetry/text_reader.h"

namespace scenecore::records {

bool ReadLine(FILE* fp, char* buffer) {
  fgets_skip_comment(buffer, kLineReadSize, fp);
  return buffer[0] != '\0';
}

bool ReadCount(FILE* fp, int& count) {
  char line[kLineBufferSize];
  int n = -1;
  if (!ReadLine(fp, line) || widgetry::vsscanf(line, "%d\n", &n) != 1 || n < 0) return false;
  count = n;
  return true;
}

bool ReadPairList(FILE* fp, CArray<int, int>& numbers, CArray<int, int>& ids) {
  int count = 0;
  if (!ReadCount(fp, count)) return false;
  // The pairs are gathered first: a damaged count cannot make the lists larger than the lines that exist.
  std::vector<int> no, id;
  char line[kLineBufferSize];
  for (int i = 0; i < count; ++i) {
    int a = 0, b = 0;
    if (!ReadLine(fp, line) || widgetry::vsscanf(line, "%d,%d\n", &a, &b) != 2) return false;
    no.push_back(a);
    id.push_back(b);
  }
  numbers.SetSize(count);
  ids.SetSize(count);
  for (int i = 0; i < count; ++i) {
    numbers[i] = no[static_cast<size_t>(i)];
    ids[i] = id[static_cast<size_t>(i)];
  }
  return true;
}

bool WritePairList(FILE* fp, int count, const CArray<int, int>& numbers, const CArray<int, int>& ids) {
  bool ok = std::fprintf(fp, "%d\n", count) >= 0;
  // The print stands before `&& ok`, so later lines are still attempted after a failure, while one
  // failure keeps the result false.
  for (int i = 0; i < count; ++i) ok = std::fprintf(fp, "%d,%d\n", numbers[i], ids[i]) >= 0 && ok;
  return ok;
}

}  // namespace scenecore::records
