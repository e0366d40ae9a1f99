/*
 * Turns input bytes into a per-process temp file or a read-only stream, and installs one scripted
 * user interface per process.
 */
#include "fuzz/fuzz_input.h"

#include <unistd.h>

#include <filesystem>
#include <map>

#include "platform/core/ui_provider.h"

namespace fuzz {

const std::string& InputFile(const uint8_t* data, size_t size, const char* extension) {
  // Map nodes never move, so a returned reference survives later insertions.
  static std::map<std::string, std::string> paths;
  std::string& path = paths[extension];
  if (path.empty())
    path = (std::filesystem::temp_directory_path() / ("stratomill-fuzz-" + std::to_string(getpid()) + extension))
               .string();
  // Mode "wb" truncates, so a shorter input keeps no tail of the previous one.
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

FILE* InputStream(const uint8_t* data, size_t size) {
  // fmemopen may reject size zero; /dev/null reads as an empty file.
  if (size == 0) return std::fopen("/dev/null", "r");
  return fmemopen(const_cast<uint8_t*>(data), size, "r");
}

void QuietUi() {
  static platform::CScriptedUi* ui = nullptr;
  if (ui == nullptr) {
    ui = new platform::CScriptedUi;
    platform::SetUiProvider(ui);
  }
  ui->ClearRecords();
}

}  // namespace fuzz
