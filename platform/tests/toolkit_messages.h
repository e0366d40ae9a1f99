#pragma once
// What the toolkit writes to the standard error stream while a piece of a test runs: GTK reports a misuse
// (a negative size, a widget given less room than it needs) as a "CRITICAL" or "WARNING" line there and
// goes on.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platformtest {

/// Runs `body` with the standard error stream sent to a temporary file and returns what was written to it.
template <typename Body>
std::string CaptureStandardError(Body body) {
  std::fflush(stderr);
  char name[] = "/tmp/toolkit_messages_XXXXXX";
  const int file = ::mkstemp(name);
  if (file < 0) return "(the standard error stream could not be captured)";
  const int saved = ::dup(2);
  ::dup2(file, 2);
  body();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::string text;
  if (FILE* f = std::fopen(name, "r")) {
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  ::close(file);
  std::remove(name);
  return text;
}

/// The lines of the text in which GTK or GLib report a critical or a warning.
inline std::string ToolkitComplaints(const std::string& text) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.find("-CRITICAL") != std::string::npos || line.find("-WARNING") != std::string::npos)
      out += line + "\n";
    start = end + 1;
  }
  return out;
}

}  // namespace platformtest
