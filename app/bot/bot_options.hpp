#pragma once
// The bot's command-line options: --bot NAME --levels N [--tries K]. Checked once, with the runner's
// own options, before anything runs or is stored.
#include <optional>
#include <string>

#include "app/bot/strategies.hpp"

namespace roadsiege::bot {

// The accepted ranges.
inline constexpr int kMaxLevels = 10000;  // --levels
inline constexpr int kMaxTries = 100;     // --tries
inline constexpr int kDefaultTries = 5;

// The options as typed, before checking.
struct BotArguments {
    std::optional<std::string> bot, levels, tries;
};

struct BotOptions {
    Strategy strategy = Strategy::Greedy;
    int levels = 1;  // levels to play in a row
    int tries = kDefaultTries;  // tries of one level before the bot gives up
};

// Empty on success, with out set when --bot was given (and left empty when not); else a message naming
// the option, what was given (printable) and what is accepted. scriptGiven: --script was given too,
// which the bot cannot share the touches with.
std::string ParseBotArguments(const BotArguments& arguments, bool scriptGiven, std::optional<BotOptions>& out);

}  // namespace roadsiege::bot
