#pragma once
// Shared by the fuzz targets: the input handed to a reader as a file or a stream, and a user interface
// that answers every message box at once and keeps nothing between inputs.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace fuzz {

/// Writes the input to this process's own file with `extension` (".dxf") and returns its path.
const std::string& InputFile(const uint8_t* data, size_t size, const char* extension);
/// The input as a read-only stream (the caller closes it); null for an empty input.
FILE* InputStream(const uint8_t* data, size_t size);
/// Installs the silent user interface once and forgets what the last input showed.
void QuietUi();

}  // namespace fuzz
