// The content loader fuzzer's seeds, made from the shipped content and replayed in every build: each
// keeps the loader's promise (see tests/fuzz/content_check.hpp). Every file over the whole folder
// loads (the fuzzer starts from content that works), and the folders that once crashed or hung the
// game are refused with a fault.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/game_install.hpp"
#include "engine/store/temp_folder.hpp"
#include "tests/fuzz/content_check.hpp"

namespace {

class ContentFuzzCorpus : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.Ok()); }
    std::string Check(const std::string& input, bool& loaded) {
        return contentcheck::CheckContentBundle(input, base, baseFiles, folder.Path() / "content", &loaded);
    }

    engine::testing::TempFolder folder;
    const std::filesystem::path base = roadsiege::DefaultContentDir();
    const std::vector<contentbundle::File> baseFiles = contentbundle::ReadFolder(base, false);
};

}  // namespace

TEST_F(ContentFuzzCorpus, EverySeedKeepsThePromiseAndEachFileOverTheFolderLoads) {
    const auto seeds = contentbundle::Seeds(base);
    ASSERT_GE(seeds.size(), 2 * baseFiles.size());
    for (const auto& [name, text] : seeds) {
        SCOPED_TRACE(name);
        bool loaded = false;
        EXPECT_EQ(Check(text, loaded), "");
        if (name.rfind("over_", 0) == 0) {
            EXPECT_TRUE(loaded);
        }
    }
}

TEST_F(ContentFuzzCorpus, FoldersThatOnceCrashedOrHungTheGameAreRefused) {
    const std::string rewards = "=== @base\n=== configs/rewards.json\n";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a number beyond a double", rewards + R"({"type": "LevelRewardsConfig", "levelRewards": [1e400]})"},
        {"deep nesting in a comment", rewards + R"({"type": "LevelRewardsConfig", "levelRewards": [], "$comment": )" +
                                          std::string(100000, '[') + std::string(100000, ']') + "}"},
        {"a whole file nested deep", "=== @base\n=== configs/deep.json\n" + std::string(100000, '[') + std::string(100000, ']')},
        {"a key written twice", rewards + R"({"type": "LevelRewardsConfig", "levelRewards": [], "levelRewards": [5]})"},
        {"a NUL byte", rewards + std::string("{\"type\": \"LevelRewardsConfig\", \"levelRewards\": []}\0", 50)},
        {"a link to nothing", "=== @base\n=== configs/lost.json -> configs/nowhere.json\n"},
        {"a link to a folder", "=== @base\n=== more -> configs\n"},
        {"a link to itself", "=== @base\n=== configs/loop.json -> configs/loop.json\n"},
    };
    for (const auto& [name, input] : cases) {
        SCOPED_TRACE(name);
        bool loaded = true;
        EXPECT_EQ(Check(input, loaded), "");
        EXPECT_FALSE(loaded);
    }
}
