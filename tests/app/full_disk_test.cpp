// The game on a disk that is full (strace makes every write of a page fail with ENOSPC, as a full disk
// does): at start it says the disk is full, not "disk I/O error"; during the run each save that fails
// says so, the run goes on and ends with exit code 1.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/store/temp_folder.hpp"
#include "tests/app/run_game.hpp"

TEST(FullDisk, IsNamedAtStartAndForEachSaveThatFails) {
    if (!roadsiegetest::StraceWorks()) GTEST_SKIP() << "strace is not installed or may not trace here";
    engine::testing::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string data = " --data-dir " + folder.File("data");
    // A store made while there was room, then the disk fills: the shared-memory file cannot grow.
    ASSERT_EQ(roadsiegetest::RunGame("--headless --frames 2" + data).exit, 0);
    const roadsiegetest::GameOutcome start =
        roadsiegetest::RunGame("--headless --frames 2" + data, roadsiegetest::Strace("-o /dev/null -e inject=pwrite64:error=ENOSPC"));
    EXPECT_EQ(start.exit, 1);
    EXPECT_NE(start.output.find("cannot open the store '" + folder.File("data/store.sqlite3") + "': the disk is full"), std::string::npos)
        << start.output;

    // Full from the first write of the log on (after the shared-memory file is made): the store opens,
    // the saves of the run fail.
    const std::string trace = folder.File("trace.txt");
    ASSERT_EQ(roadsiegetest::RunGame("--headless --frames 2" + data, roadsiegetest::Strace("-y -o " + trace + " -e trace=pwrite64")).exit, 0);
    int beforeTheLog = 0;
    {
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line) && line.find("-wal>") == std::string::npos;) beforeTheLog += line.find("pwrite64(") != std::string::npos;
    }
    const roadsiegetest::GameOutcome during = roadsiegetest::RunGame(
        "--headless --seconds 2" + data,
        roadsiegetest::Strace("-o /dev/null -e inject=pwrite64:error=ENOSPC:when=" + std::to_string(beforeTheLog + 1) + "+"));
    EXPECT_EQ(during.exit, 1) << during.output;
    EXPECT_NE(during.output.find("could not set \"Brakkenfold\" in '" + folder.File("data/store.sqlite3") + "': the disk is full"),
              std::string::npos)
        << during.output;
    EXPECT_NE(during.output.find("failed during the run"), std::string::npos) << during.output;
}
