// The main of a fuzz target in the ordinary build: runs the target's entry once for every file of the folders
// named, in name order, as libFuzzer replays a corpus.
//   fuzz_<target>_replay <seeds> [<kept>]
// <seeds> must hold at least one file; <kept> (the inputs kept from fuzzing) may be missing or empty. A
// reader that crashes or trips a sanitizer ends the run; otherwise it ends with 0 and the count of inputs.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

/// The regular files directly inside `folder`, sorted by name; empty when the folder does not exist.
std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

void Replay(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::printf("%s (%zu bytes)\n", file.string().c_str(), bytes.size());
  std::fflush(stdout);
  // A copy of exactly the input's size, as the fuzzer hands it over: a read past its end is caught.
  std::vector<uint8_t> data(bytes.begin(), bytes.end());
  static uint8_t none = 0;  // an empty input still comes with a valid pointer
  LLVMFuzzerTestOneInput(data.empty() ? &none : data.data(), data.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s <seeds folder> [<kept inputs folder>]\n", argv[0]);
    return 2;
  }
  const std::vector<fs::path> seeds = FilesIn(argv[1]);
  if (seeds.empty()) {
    std::fprintf(stderr, "%s holds no seed\n", argv[1]);
    return 1;
  }
  std::vector<fs::path> inputs = seeds;
  if (argc == 3) {
    const std::vector<fs::path> kept = FilesIn(argv[2]);
    inputs.insert(inputs.end(), kept.begin(), kept.end());
  }
  for (const fs::path& file : inputs) Replay(file);
  std::printf("%zu inputs read\n", inputs.size());
  return 0;
}
