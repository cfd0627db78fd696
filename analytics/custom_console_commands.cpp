/*
 * Fills the debug console from a small table of commands and implements their actions. An action
 * looks up the engine service it needs in the current world at the moment it runs, so registering
 * needs neither a world nor a service. If the service is absent, the lookup logs a warning and the
 * action ends. The user and stats commands come in pairs: one prints what the SDK has loaded, the
 * other what its file holds.
 */
#include "analytics/custom_console_commands.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/services/ad_mediation.hpp"
#include "engine/services/debug_console.hpp"
#include "engine/services/publisher_sdk.hpp"

namespace {

// Null means either no current world or a world without the service. The warning is written here,
// so callers only test the result. The two texts shape that message alone, as in "Debug.Stats: no
// publisher SDK is installed in this build; nothing to show".
template <class Service>
Service* Find(const char* what, const char* command) {
    engine::World* world = engine::World::Current();
    Service* service = world ? world->GetSubsystem<Service>() : nullptr;
    if (!service) engine::log::Warning(std::string(command) + ": no " + what + " is installed in this build; nothing to show");
    return service;
}

std::string UserText(const engine::PublisherUser& user) {
    return "==================\n User_id is saveFile: " + user.userId + "\n\nUser consent in file: " + std::string(engine::ToString(user.consent)) +
           " \n==================";
}

}  // namespace

void CustomConsoleCommands::Register(engine::DebugConsole& console) {
    // The actions are plain function pointers, which works because the handlers are static and
    // take no arguments. A new command needs a row here and a handler of that shape.
    const struct {
        std::string_view name;
        const char* description;
        void (*action)();
    } commands[] = {
        {kMediation, "Open the ad mediation debugger", &OpenMediationDebugger},
        {kUserInfo, "Log loaded user ID", &LogUserId},
        {kUserInfoFile, "Read file and log stored user id", &LogUserIdFomFile},
        {kStats, "Log stats from loaded class", &LogCurrentStatsFromClass},
        {kStatsFile, "Log stats from file", &LogCurrentStatsFromFile},
    };
    // A name the console already has keeps its present action, so registering twice on one console
    // does not add duplicates.
    for (const auto& c : commands)
        if (!console.Has(c.name)) console.Register(std::string(c.name), c.description, c.action);
}

void CustomConsoleCommands::OpenMediationDebugger() {
    if (auto* mediation = Find<engine::AdMediation>("ad-mediation SDK", "Debug.Mediation")) mediation->ShowMediationDebugger();
}

void CustomConsoleCommands::LogUserId() {
    if (auto* sdk = Find<engine::PublisherSdk>("publisher SDK", "Debug.UserInfo")) sdk->Log(engine::LogLevel::Info, UserText(sdk->User()));
}

void CustomConsoleCommands::LogUserIdFomFile() {
    auto* sdk = Find<engine::PublisherSdk>("publisher SDK", "Debug.UserInfoFile");
    if (!sdk) return;
    // A missing file is an error logged here, while a file that exists but cannot be read comes
    // back as an empty optional further down.
    if (!sdk->HasUserFile()) {
        sdk->Log(engine::LogLevel::Error, "File with UserId not found!");
        return;
    }
    // A file that cannot be read is reported by the SDK itself, naming the file.
    if (std::optional<engine::PublisherUser> user = sdk->ReadUserFile()) sdk->Log(engine::LogLevel::Info, UserText(*user));
}

void CustomConsoleCommands::LogCurrentStatsFromClass() {
    auto* sdk = Find<engine::PublisherSdk>("publisher SDK", "Debug.Stats");
    if (!sdk) return;
    const engine::UsageStats& s = sdk->Stats();
    sdk->Log(engine::LogLevel::Info, "==================\nLevel count: " + std::to_string(s.levelCount) + " \nInter count: " + std::to_string(s.interCount) +
                                         " \nReward count: " + std::to_string(s.rewardCount) + "\n==================");
}

void CustomConsoleCommands::LogCurrentStatsFromFile() {
    auto* sdk = Find<engine::PublisherSdk>("publisher SDK", "Debug.StatsFile");
    if (!sdk) return;
    if (!sdk->HasStatsFile()) {
        sdk->Log(engine::LogLevel::Error, "File with stats not found!");
        return;
    }
    // An empty optional means the file is there but gave no stats; this command then prints
    // nothing itself.
    if (std::optional<engine::UsageStats> s = sdk->ReadStatsFile())
        sdk->Log(engine::LogLevel::Info, "==================\nLevel count in file: " + std::to_string(s->levelCount) + " \n\nInter count in file: " +
                                             std::to_string(s->interCount) + " \n\nReward count in file: " + std::to_string(s->rewardCount) +
                                             "\n==================");
}
