// Files written for whoever runs the game: a write that does not get every byte onto the disk is an
// error naming the file, never a short file taken for a whole one.
#include "engine/core/file_output.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/store/temp_folder.hpp"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(FileOutput, AWholeFileIsWrittenOrTheFailureNamesTheFileAndWhy) {
    engine::testing::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string good = folder.File("report.json");
    EXPECT_EQ(engine::WriteWholeFile(good, "{\"frame\": 1}\n", "the report"), "");
    EXPECT_EQ(ReadFile(good), "{\"frame\": 1}\n");

    const std::pair<std::string, std::string> cases[] = {
        {"/dev/full", "cannot write the report '/dev/full': No space left on device"},
        {folder.File("no/such/folder/report.json"), "cannot write the report '" + folder.File("no/such/folder/report.json") + "': No such file or directory"},
        {folder.Path().string(), "cannot write the report '" + folder.Path().string() + "': Is a directory"},
    };
    for (const auto& [path, message] : cases) EXPECT_EQ(engine::WriteWholeFile(path, std::string(100, 'x'), "the report"), message);
}

TEST(FileOutput, AFileWrittenAsItGoesFailsAtTheFirstWriteTheDiskRefusesAndStaysFailed) {
    std::string error;
    std::unique_ptr<engine::OutputFile> file = engine::OutputFile::Open("/dev/full", "the events file", error);
    ASSERT_NE(file, nullptr) << error;
    EXPECT_FALSE(file->Write("{\"id\": \"StartNewLevel\"}\n"));
    EXPECT_EQ(file->Error(), "cannot write the events file '/dev/full': No space left on device");
    EXPECT_FALSE(file->Write("more"));
    EXPECT_FALSE(file->Close());
    EXPECT_EQ(file->Error(), "cannot write the events file '/dev/full': No space left on device");
}

// A file that takes only part of what is written (here: the process may not make files over 4 KiB).
TEST(FileOutput, AFileThatCannotTakeItAllIsAFailureNotACutFile) {
    engine::testing::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string path = folder.File("shot.png");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of ending the process
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string message = engine::WriteWholeFile(path, std::string(100000, 'p'), "the screenshot");
        ::_exit(message == "cannot write the screenshot '" + path + "': File too large" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_LE(std::filesystem::file_size(path), 4096u);
}
