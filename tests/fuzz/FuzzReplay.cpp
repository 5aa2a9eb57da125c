// Runs a fuzz target once on every file of the corpus folders given, as `libFuzzer DIR -runs=0`
// would, for builds without libFuzzer (the dev preset's test run). Exits 1 when a folder is missing
// or empty: a replay that read nothing checked nothing.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(argv[i], ec)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
        if (ec || files.empty()) {
            std::fprintf(stderr, "fuzz replay: no corpus files in %s%s%s\n", argv[i], ec ? ": " : "",
                         ec ? ec.message().c_str() : "");
            return 1;
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Named before the run, so the input that fails is the last one on the console.
            std::fprintf(stderr, "fuzz replay: %s\n", file.string().c_str());
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    std::printf("fuzz replay: %zu inputs, no property broken\n", replayed);
    return replayed > 0 ? 0 : 1;
}
