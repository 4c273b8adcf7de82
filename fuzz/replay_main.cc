// Feeds each file of the corpus folders (or single files) named on the
// command line to the fuzz target once, so that its checks run on every build
// and with any compiler, not only in the clang fuzz build.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size);

namespace {

namespace fs = std::filesystem;

void replay(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  std::vector<char> bytes(std::istreambuf_iterator<char>(stream), {});
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                         bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    if (fs::is_directory(argv[i], error)) {
      for (const auto& entry : fs::directory_iterator(argv[i])) {
        if (entry.is_regular_file()) {
          replay(entry.path());
          ++replayed;
        }
      }
    } else if (fs::is_regular_file(argv[i], error)) {
      replay(argv[i]);
      ++replayed;
    } else {
      std::fprintf(stderr, "zeph_fuzz_replay: no such file: %s\n", argv[i]);
      return 2;
    }
  }
  // A run that replayed nothing has checked nothing: say so as a failure.
  if (replayed == 0) {
    std::fprintf(stderr, "zeph_fuzz_replay: no corpus files given\n");
    return 2;
  }
  std::printf("replayed %d inputs\n", replayed);
  return 0;
}
