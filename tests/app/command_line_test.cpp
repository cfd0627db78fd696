// The game's command line, through the real executable: every option out of its range is refused
// before anything runs, with exit code 2 and a message naming the option and the range.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/store/temp_folder.hpp"

namespace {

struct Outcome {
    // Stays -1 when the pipe cannot be made. No row below expects that value, so such a run fails
    // its check instead of passing by chance.
    int exit = -1;
    std::string errors;  // standard error
};

// Runs the game with these arguments (no shell, so any bytes reach it as they are).
Outcome RunGame(const std::vector<std::string>& args) {
    Outcome outcome;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return outcome;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        // Only the child builds this list. execv replaces the process and returns only on failure,
        // when the child leaves with 127, a code no row expects.
        std::vector<char*> argv;
        static std::string binary = ROADSIEGE_BINARY;
        argv.push_back(binary.data());
        // execv takes pointers to writable chars and args is const, hence the copies. They must
        // outlive the call and not be resized once their pointers are taken.
        std::vector<std::string> copies = args;
        for (std::string& a : copies) argv.push_back(a.data());
        // execv finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // The parent has closed its own write end by now. Were it still open, read would never return
    // 0 and the loop would hang. Reading comes before waitpid because a child with more to say
    // than the pipe holds would block and never exit.
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) outcome.errors.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Death by a signal becomes 128 plus its number, so a segmentation fault (11) gives 139 and
    // cannot pass for a refusal with 2.
    outcome.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

}  // namespace

TEST(CommandLine, OptionsOutOfTheirRangeAreRefusedNamingTheOptionAndTheRange) {
    engine::testing::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string message;
    };
    // The rows sit on both sides of the limits: seed 18446744073709551615 is the largest 64-bit
    // value and runs, one more is refused. 1000000 seconds at 0.0001 are each allowed alone, but
    // together make 10000000000 frames, over the 100000000 limit.
    std::vector<Case> cases = {
        {{"--seconds", "nan"}, 2, "--seconds must be a number from 0 to 1000000, found 'nan'"},
        {{"--seconds", "1e300"}, 2, "--seconds must be a number from 0 to 1000000, found '1e300'"},
        {{"--seconds", "-1"}, 2, "--seconds must be a number from 0 to 1000000, found '-1'"},
        {{"--dt", "1e-45", "--seconds", "1"}, 2, "--dt (seconds a frame) must be a number from 0.0001 to 1, found '1e-45'"},
        {{"--dt", "0", "--frames", "1"}, 2, "--dt (seconds a frame) must be a number from 0.0001 to 1, found '0'"},
        {{"--seconds", "1000000", "--dt", "0.0001"}, 2, "frames; at most 100000000 frames are run"},
        {{"--frames", "99999999999999999999"}, 2, "--frames must be a whole number from 0 to 100000000, found '99999999999999999999'"},
        {{"--frames", "1.5"}, 2, "--frames must be a whole number from 0 to 100000000, found '1.5'"},
        {{"--seed", "-1"}, 2, "--seed must be a whole number from 0 to 18446744073709551615, found '-1'"},
        {{"--seed", "18446744073709551616"}, 2, "--seed must be a whole number from 0 to 18446744073709551615, found '18446744073709551616'"},
        {{"--seed", "7\x1b[2J"}, 2, "found '7\\x1B[2J'"},
        {{"--script", folder.Path().string()}, 2, "cannot read the script '" + folder.Path().string() + "': it is a folder, not a file"},
        {{"--script", folder.File("missing.txt")}, 2, "there is no such file"},
        {{"--seed", "18446744073709551615", "--frames", "2"}, 0, ""},
        {{"--seconds", "0.05", "--dt", "1"}, 0, ""},
    };
    // The window's size, checked before any window opens.
    for (const char* size : {"+540x960", " 540x960", "540x 960", "540x960 ", "540X960", "540x960x2", "0x960", "63x960", "540x16385", "x960", "540x"})
        cases.push_back({{"--window", size}, 2, "--window '" + std::string(size) + "': give the size as WIDTHxHEIGHT in points, each from 64 to 16384"});
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        // The window rows go without --headless; --frames=1 keeps the run to a single frame should
        // a size be accepted.
        const bool windowed = c.args[0] == "--window";
        std::vector<std::string> args = {windowed ? "--frames=1" : "--headless", "--data-dir", folder.File("data")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome outcome = RunGame(args);
        EXPECT_EQ(outcome.exit, c.exit) << outcome.errors;
        if (!c.message.empty()) {
            EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << outcome.errors;
            // With start position 0, rfind can match only at the very beginning, so this is a test
            // for the prefix.
            EXPECT_EQ(outcome.errors.rfind("roadsiege: ", 0), 0u) << outcome.errors;
        }
        // Checked for the accepted rows too. A raw escape byte (0x1b) from the seed row would fail
        // here, being below 0x20.
        for (char ch : outcome.errors) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7f)) << "unprintable byte in: " << outcome.errors;
    }
}
