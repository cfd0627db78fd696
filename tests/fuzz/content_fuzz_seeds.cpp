// Writes the content loader fuzzer's seeds (see contentbundle::Seeds) from a content folder into a
// folder: content_fuzz_seeds CONTENT_DIR OUT_DIR. The build makes them from the shipped content, so
// they follow the content as it changes.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/fuzz/content_bundle.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: content_fuzz_seeds CONTENT_DIR OUT_DIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path out = argv[2];
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out, ec);
    const auto seeds = contentbundle::Seeds(argv[1]);
    if (seeds.empty()) {
        std::fprintf(stderr, "content_fuzz_seeds: no .json file below '%s'\n", argv[1]);
        return 1;
    }
    for (const auto& [name, text] : seeds) {
        std::ofstream file(out / name, std::ios::binary);
        if (!(file << text) || !(file.flush())) {
            std::fprintf(stderr, "content_fuzz_seeds: cannot write '%s'\n", (out / name).c_str());
            return 1;
        }
    }
    return 0;
}
