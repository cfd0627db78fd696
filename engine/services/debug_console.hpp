#pragma once
// The in-game debug console: commands registered by name with a description, run by name.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/subsystem.hpp"

namespace engine {

struct ConsoleCommand {
    std::string name;
    std::string description;
    std::function<void()> action;
};

class DebugConsole final : public Subsystem {
public:
    // False, with a warning naming the command, for an empty name or action or a name already taken
    // (the first registration stays).
    bool Register(std::string name, std::string description, std::function<void()> action);
    bool Unregister(std::string_view name);
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    // In the order registered.
    const std::vector<ConsoleCommand>& Commands() const { return commands_; }
    // False for a name no command has. A command may register or unregister commands, itself too.
    bool Run(std::string_view name);
    // The subsystem's frame entry stays visible beside the command runner of the same name.
    using Subsystem::Run;
    // Told the name of every command about to run (a recording of the play).
    void SetObserver(std::function<void(std::string_view name)> observer) { observer_ = std::move(observer); }

private:
    const ConsoleCommand* Find(std::string_view name) const;
    std::vector<ConsoleCommand> commands_;
    std::function<void(std::string_view)> observer_;
};

}  // namespace engine
