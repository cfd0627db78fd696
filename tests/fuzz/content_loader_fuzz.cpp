// libFuzzer target of the content loader (built with -DROADSIEGE_FUZZ=ON, the fuzz preset): each input
// is a content folder (see content_bundle.hpp), written into a folder of its own and loaded as the
// game loads its content. Any input where the loader breaks its promise (see content_check.hpp)
// stops the run with the input saved; a crash, a sanitizer's report or a load that takes too long
// does so by itself.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/fuzz/content_check.hpp"

namespace {

namespace fs = std::filesystem;

// The game's content, which an input may start from (ROADSIEGE_FUZZ_CONTENT, else the build's).
const fs::path& Base() {
    static const fs::path base = [] {
        const char* dir = std::getenv("ROADSIEGE_FUZZ_CONTENT");
        return fs::path(dir && *dir ? dir : ROADSIEGE_CONTENT_DIR);
    }();
    return base;
}

// One folder per process, in memory where the system has it: four workers, one folder each. Its name
// is kept in plain bytes for the removal at exit, which runs after the path object is gone.
char made[512] = {};

const fs::path& Work() {
    static const fs::path work = [] {
        const fs::path parent = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (parent / "roadsiege-content-fuzz-XXXXXX").string();
        if (pattern.size() >= sizeof made || !::mkdtemp(pattern.data())) std::abort();
        pattern.copy(made, pattern.size());
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(made, ec);
        });
        return fs::path(pattern);
    }();
    return work;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<contentbundle::File> baseFiles = contentbundle::ReadFolder(Base(), false);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string broken = contentcheck::CheckContentBundle(input, Base(), baseFiles, Work() / "content");
    if (!broken.empty()) {
        std::fprintf(stderr, "content loader: %s\n", engine::Printable(broken).c_str());
        std::abort();
    }
    return 0;
}
