// libFuzzer target of the save record reader (built with -DROADSIEGE_FUZZ=ON, the fuzz preset). Any
// text where the reader breaks its promise (see record_check.hpp) stops the run with the text saved.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/fuzz/record_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string broken = recordcheck::CheckRecordText(text);
    if (!broken.empty()) {
        std::fprintf(stderr, "record reader: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
