// Starting the game's own binary from a test, as a player's shell would, and taking what it printed
// (standard output and error together) and its exit code.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace roadsiegetest {

struct GameOutcome {
    int exit = -1;  // -1 when it could not be started or did not exit by itself
    std::string output;
};

// `wrapper` goes before the binary (a tracer: "strace -f -o trace.txt").
inline GameOutcome RunGame(const std::string& args, const std::string& wrapper = "") {
    const std::string command = (wrapper.empty() ? "" : wrapper + " ") + std::string(ROADSIEGE_BINARY) + " " + args + " 2>&1";
    GameOutcome run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) run.output += buffer.data();
    const int status = ::pclose(pipe);
    run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Whether strace is installed and may trace here (a container may forbid ptrace): the tests that
// inject faults through it skip themselves otherwise.
inline bool StraceWorks() { return std::system("strace -f -qq -o /dev/null true >/dev/null 2>&1") == 0; }

// The game under strace with these options, as a wrapper for RunGame. The sanitizer build's leak
// check cannot run under a tracer and would fail every run: it is left to the other tests.
inline std::string Strace(const std::string& options) {
    return "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq " + options;
}

}  // namespace roadsiegetest
