/*
 * Turns the typed text of the bot's options into checked values, or into one message about the
 * first problem found. The values gather in a local object that is handed out only after the last
 * check, so a failed parse leaves out empty.
 */
#include "app/bot/bot_options.hpp"

#include <cstdint>

#include "engine/runner/checked_input.hpp"

namespace roadsiege::bot {
namespace {

std::string StrategyList() {
    std::string out;
    for (std::string_view name : kStrategyNames) out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}

}  // namespace

std::string ParseBotArguments(const BotArguments& arguments, bool scriptGiven, std::optional<BotOptions>& out) {
    out.reset();
    // Without --bot, either of the other options is an error, and --levels is the one named if
    // both are given.
    if (!arguments.bot) {
        if (arguments.levels) return "--levels needs --bot NAME (" + StrategyList() + ")";
        if (arguments.tries) return "--tries needs --bot NAME (" + StrategyList() + ")";
        return std::string();
    }
    BotOptions options;
    const std::optional<Strategy> strategy = StrategyFromName(*arguments.bot);
    if (!strategy) return "--bot must be one of " + StrategyList() + ", found " + engine::Quoted(*arguments.bot);
    options.strategy = *strategy;
    if (scriptGiven) return "--bot and --script cannot both be given: the bot makes the touches itself";
    // --levels is required even though BotOptions has a default for it; --tries may be left out
    // and then stays at 5.
    if (!arguments.levels) return "--bot needs --levels N, the number of levels to play (1 to " + std::to_string(kMaxLevels) + ")";
    std::uint64_t value = 0;
    if (std::string e = engine::CheckWholeNumber("--levels", *arguments.levels, 1, kMaxLevels, value); !e.empty()) return e;
    // The cast loses nothing, as the check has held the value to 1 to 10000.
    options.levels = static_cast<int>(value);
    if (arguments.tries) {
        if (std::string e = engine::CheckWholeNumber("--tries", *arguments.tries, 1, kMaxTries, value); !e.empty()) return e;
        options.tries = static_cast<int>(value);
    }
    out = options;
    return std::string();
}

}  // namespace roadsiege::bot
