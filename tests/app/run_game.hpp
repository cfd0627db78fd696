// Starting the game's own binary from a test, as a player's shell would, and taking what it printed
// (standard output and error together) and its exit code.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace roadsiegetest {

struct GameOutcome {
    int exit = -1;  // -1 when it could not be started or did not exit by itself
    std::string output;
};

inline GameOutcome RunGame(const std::string& args) {
    const std::string command = std::string(ROADSIEGE_BINARY) + " " + args + " 2>&1";
    GameOutcome run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) run.output += buffer.data();
    const int status = ::pclose(pipe);
    run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace roadsiegetest
