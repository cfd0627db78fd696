/*
 * Checks how the data folder is chosen, created and refused, and that the store opens inside it.
 * The command line option comes first, then XDG_DATA_HOME, then HOME; the result holds either a
 * path or an error text, with the other left empty. The fixture saves both variables before a test
 * changes them and restores them afterwards, since the environment is shared by the whole process.
 * Paths are built under a temporary folder, so the user's own data is not touched.
 */
#include "engine/store/data_dir.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/temp_folder.hpp"

using namespace engine;
using engine::testing::PermissionsAreEnforced;
using engine::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

// Copies the text, because the pointer from getenv may stop being valid once the variable is
// changed. An unset variable and an empty one stay distinct.
std::optional<std::string> ReadEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// No value removes the variable, while an empty string sets it to empty; the cases below need
// both.
void WriteEnv(const char* name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

// The resolution reads the environment; each test sets what it needs and gets the original back.
class DataDirTest : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, which a failure in a
    // constructor would not allow in this form.
    void SetUp() override { ASSERT_TRUE(folder.Ok()); }
    // Runs even when the test body stopped at a failed ASSERT, so later tests find the original
    // environment.
    void TearDown() override {
        WriteEnv("XDG_DATA_HOME", savedXdg);
        WriteEnv("HOME", savedHome);
    }
    // Only builds the path; nothing is created.
    std::string In(const std::string& relative) const { return (folder.Path() / relative).string(); }

    TempFolder folder;
    // Member initializers run when the fixture is constructed, before any test body writes to the
    // environment.
    std::optional<std::string> savedXdg = ReadEnv("XDG_DATA_HOME");
    std::optional<std::string> savedHome = ReadEnv("HOME");
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST_F(DataDirTest, OptionThenXdgDataHomeThenHomeAndOnlyTheChosenFolderIsCreated) {
    struct Case {
        const char* name;
        std::optional<std::string> cli;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;  // empty: an error naming --data-dir
    };
    const std::string xdgDir = In("xdg/roadsiege");
    const std::string homeDir = In("home/.local/share/roadsiege");
    const std::vector<Case> cases = {
        {"the option wins over both", In("cli/deep/er"), In("xdg"), In("home"), In("cli/deep/er")},
        {"a trailing slash is dropped", In("cli2") + "/", In("xdg"), In("home"), In("cli2")},
        {"dots are resolved", In("cli3/x/../y"), std::nullopt, std::nullopt, In("cli3/y")},
        {"then XDG_DATA_HOME", std::nullopt, In("xdg"), In("home"), xdgDir},
        {"an empty XDG_DATA_HOME counts as unset", std::nullopt, "", In("home"), homeDir},
        {"an unset XDG_DATA_HOME falls to HOME", std::nullopt, std::nullopt, In("home"), homeDir},
        {"a relative XDG_DATA_HOME is ignored", std::nullopt, "relative/data", In("home"), homeDir},
        {"neither set", std::nullopt, std::nullopt, std::nullopt, ""},
        {"both empty", std::nullopt, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // The folders of the case before must go, or the check that only the chosen one exists
        // would find them. The error code keeps a failed removal from throwing.
        for (const char* top : {"cli", "cli2", "cli3", "xdg", "home"}) fs::remove_all(folder.Path() / top, ec);
        WriteEnv("XDG_DATA_HOME", c.xdg);
        WriteEnv("HOME", c.home);

        // For "cli3/x/../y" the path comes back as "cli3/y", although x was never there to step
        // out of.
        const DataDirResult result = ResolveDataDir(c.cli, "roadsiege");
        if (c.expected.empty()) {
            EXPECT_EQ(result.path, "");
            EXPECT_TRUE(Contains(result.error, "--data-dir")) << result.error;
            continue;
        }
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.path, c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
        // When the option decides, neither of the two is the expected folder, so both must be
        // absent.
        for (const std::string& other : {xdgDir, homeDir}) {
            if (other != c.expected) {
                EXPECT_FALSE(fs::exists(other)) << other;
            }
        }
    }
}

TEST_F(DataDirTest, AnExistingFolderIsUsedAsItIs) {
    fs::create_directories(In("saves"));
    // The stream closes at the end of the statement, so the file is complete before the folder is
    // resolved.
    std::ofstream(In("saves/keep.txt")) << "mine";
    const DataDirResult result = ResolveDataDir(In("saves"), "roadsiege");
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.path, In("saves"));
    EXPECT_TRUE(fs::exists(In("saves/keep.txt")));
}

TEST_F(DataDirTest, UnusableFoldersAreClearErrorsNamingTheFolder) {
    std::ofstream(In("a-file")) << "x";
    struct Case {
        std::string cli;
        std::vector<std::string> mentions;
    };
    // An empty option is an error and does not fall through to the environment, unlike an empty
    // XDG_DATA_HOME. The last two cases differ in where the file stands: at the folder itself, or
    // as a parent of it, which makes creating the folder fail.
    const std::vector<Case> cases = {
        {"", {"--data-dir", "empty"}},
        {In("a-file"), {"'" + In("a-file") + "'", "not a folder"}},
        {In("a-file/saves"), {"cannot create", "'" + In("a-file/saves") + "'", "Not a directory"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cli);
        const DataDirResult result = ResolveDataDir(c.cli, "roadsiege");
        EXPECT_EQ(result.path, "");
        for (const std::string& part : c.mentions) EXPECT_TRUE(Contains(result.error, part)) << result.error;
    }
}

TEST_F(DataDirTest, ReadOnlyFoldersAreErrors) {
    // Root may write despite the mode bits, so the refusals below would not happen.
    if (!PermissionsAreEnforced(folder)) GTEST_SKIP() << "running with rights that ignore file modes (root)";
    // Mode 0555 still allows listing and entering the folder, but creating nothing in it.
    fs::create_directory(In("locked"));
    ::chmod(In("locked").c_str(), 0555);

    DataDirResult result = ResolveDataDir(In("locked"), "roadsiege");
    EXPECT_EQ(result.path, "");
    EXPECT_TRUE(Contains(result.error, "'" + In("locked") + "' cannot be written")) << result.error;

    // The first call met an existing folder that cannot be written; this one asks for a new folder
    // inside it, so it fails at creation and carries the system's reason.
    result = ResolveDataDir(In("locked/saves"), "roadsiege");
    EXPECT_EQ(result.path, "");
    EXPECT_TRUE(Contains(result.error, "cannot create the data folder '" + In("locked/saves") + "'")) << result.error;
    EXPECT_TRUE(Contains(result.error, "Permission denied")) << result.error;
    ::chmod(In("locked").c_str(), 0755);
}

TEST_F(DataDirTest, StoreOpensAsStoreSqlite3InTheFolder) {
    const DataDirResult dir = ResolveDataDir(In("data"), "roadsiege");
    ASSERT_EQ(dir.error, "");
    std::string error;
    {
        // The scope closes the first store, so the value read after reopening comes from the file.
        auto store = OpenStoreInDataDir(dir.path, error);
        ASSERT_TRUE(store) << error;
        EXPECT_EQ(store->Path(), In("data/store.sqlite3"));
        EXPECT_TRUE(store->Set("best", "1"));
    }
    EXPECT_TRUE(fs::is_regular_file(In("data/store.sqlite3")));
    auto store = OpenStoreInDataDir(dir.path, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->Get("best"), "1");

    // A folder takes the place of the database file, so the data folder itself is usable but the
    // store cannot open.
    fs::create_directories(In("blocked/store.sqlite3"));
    EXPECT_EQ(OpenStoreInDataDir(In("blocked"), error), nullptr);
    EXPECT_TRUE(Contains(error, "'" + In("blocked/store.sqlite3") + "'")) << error;
}
