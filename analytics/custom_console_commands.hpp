#pragma once
// Diagnostic commands of the in-game debug console: what the publisher's SDK keeps about the player,
// and the ad-mediation SDK's debugger. Each writes through the SDK's logger (info, or error when a
// file is missing); they act on the world being run.
#include <string_view>

namespace engine {
class DebugConsole;
}

class CustomConsoleCommands {
public:
    CustomConsoleCommands() = delete;

    static constexpr std::string_view kMediation = "Debug.Mediation";
    static constexpr std::string_view kUserInfo = "Debug.UserInfo";
    static constexpr std::string_view kUserInfoFile = "Debug.UserInfoFile";
    static constexpr std::string_view kStats = "Debug.Stats";
    static constexpr std::string_view kStatsFile = "Debug.StatsFile";

    // Registers the five commands that the console does not have yet.
    static void Register(engine::DebugConsole& console);

    static void OpenMediationDebugger();
    static void LogUserId();
    static void LogUserIdFomFile();
    static void LogCurrentStatsFromClass();
    static void LogCurrentStatsFromFile();
};
