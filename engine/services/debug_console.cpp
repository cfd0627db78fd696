/*
 * Holds the commands in one vector that registration, removal and running all search by exact
 * name. Because Register refuses a name already taken, Unregister can erase a single entry and
 * know the name is gone.
 */
#include "engine/services/debug_console.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace engine {

// The pointer goes into commands_, so it holds only until the next Register or Unregister.
const ConsoleCommand* DebugConsole::Find(std::string_view name) const {
    for (const auto& c : commands_)
        if (c.name == name) return &c;
    return nullptr;
}

bool DebugConsole::Register(std::string name, std::string description, std::function<void()> action) {
    if (name.empty()) {
        log::Warning("DebugConsole: a command needs a name; the command described as '" + description + "' was not registered");
        return false;
    }
    // Calling an empty std::function throws, so it is refused here rather than when the command is
    // run.
    if (!action) {
        log::Warning("DebugConsole: command '" + name + "' has no action; it was not registered");
        return false;
    }
    if (Has(name)) {
        log::Warning("DebugConsole: command '" + name + "' is already registered; unregister it first to replace it");
        return false;
    }
    commands_.push_back({std::move(name), std::move(description), std::move(action)});
    return true;
}

bool DebugConsole::Unregister(std::string_view name) {
    auto it = std::find_if(commands_.begin(), commands_.end(), [&](const ConsoleCommand& c) { return c.name == name; });
    if (it == commands_.end()) return false;
    commands_.erase(it);
    return true;
}

bool DebugConsole::Run(std::string_view name) {
    const ConsoleCommand* c = Find(name);
    if (!c) return false;
    if (observer_) observer_(name);
    auto action = c->action;  // a copy: the command may change the list while it runs
    // The list may have changed once this returns, so c must not be read after it.
    action();
    return true;
}

}  // namespace engine
