// The record reader fuzzer's seed corpus, replayed in every build: each seed keeps the reader's
// promise (see tests/fuzz/record_check.hpp), and the corpus holds both texts the reader accepts and
// texts it refuses, so that both sides of the promise are fuzzed from the start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/fuzz/record_check.hpp"

TEST(RecordReaderCorpus, EverySeedKeepsThePromiseAndBothOutcomesAreSeeded) {
    int accepted = 0, refused = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ROADSIEGE_FUZZ_CORPUS)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(recordcheck::CheckRecordText(text), "");
        recordcheck::Record r;
        std::string error;
        ++(recordcheck::Record::FromJson(text, r, error) ? accepted : refused);
    }
    EXPECT_GE(accepted, 3);
    EXPECT_GE(refused, 3);
}
