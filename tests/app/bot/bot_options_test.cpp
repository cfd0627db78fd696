// The bot's options: checked with the runner's, before anything runs or is stored; a bad one ends
// the game with exit code 2 and a message naming the option and what it accepts.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/app/run_game.hpp"
#include "app/bot/bot_options.hpp"
#include "engine/store/temp_folder.hpp"

namespace {

using roadsiege::bot::BotArguments;
using roadsiege::bot::BotOptions;
using roadsiege::bot::Strategy;

using Outcome = roadsiegetest::GameOutcome;

// Runs the game with one argument string and hands back its exit code and output.
Outcome Start(const std::string& args) { return roadsiegetest::RunGame(args); }

}  // namespace

// Calls the parser directly, without starting the game: first a table of accepted and refused
// combinations, then the values read from two accepted ones.
TEST(BotOptions, EachOptionIsCheckedAgainstWhatItAccepts) {
    struct Case {
        // Filled in the order bot, levels, tries; nullopt stands for an option that was not given.
        BotArguments args;
        // Whether --script was given as well, which is refused only together with --bot.
        bool script;
        std::string error;  // empty: accepted
    };
    // The limits are tried from both sides: 1 and 10000 levels pass while 0 and 10001 fail, and 1
    // and 100 tries pass while 0 and 101 fail. Names are case-sensitive, so 'Greedy' is refused.
    // The name with a control byte must come back with that byte spelled out as \x1B, so that the
    // message does not send it raw to a terminal.
    const Case cases[] = {
        {{"greedy", "3", std::nullopt}, false, ""},
        {{"saver", "10000", "100"}, false, ""},
        {{"cover", "1", "1"}, false, ""},
        {{"naive", "30", std::nullopt}, false, ""},
        {{"novice", "30", "5"}, false, ""},
        {{std::nullopt, std::nullopt, std::nullopt}, false, ""},
        {{std::nullopt, std::nullopt, std::nullopt}, true, ""},
        {{"greedy", "3", std::nullopt}, true, "--bot and --script cannot both be given"},
        {{"lazy", "3", std::nullopt}, false, "--bot must be one of greedy, saver, cover, naive, novice, found 'lazy'"},
        {{"Greedy", "3", std::nullopt}, false, "--bot must be one of greedy, saver, cover, naive, novice, found 'Greedy'"},
        {{"gr\x1b[2Jeedy", "3", std::nullopt}, false, "found 'gr\\x1B[2Jeedy'"},
        {{"greedy", std::nullopt, std::nullopt}, false, "--bot needs --levels N, the number of levels to play (1 to 10000)"},
        {{"greedy", "0", std::nullopt}, false, "--levels must be a whole number from 1 to 10000, found '0'"},
        {{"greedy", "10001", std::nullopt}, false, "--levels must be a whole number from 1 to 10000, found '10001'"},
        {{"greedy", "-1", std::nullopt}, false, "--levels must be a whole number from 1 to 10000, found '-1'"},
        {{"greedy", "2.5", std::nullopt}, false, "--levels must be a whole number from 1 to 10000, found '2.5'"},
        {{"greedy", "3", "0"}, false, "--tries must be a whole number from 1 to 100, found '0'"},
        {{"greedy", "3", "101"}, false, "--tries must be a whole number from 1 to 100, found '101'"},
        {{std::nullopt, "3", std::nullopt}, false, "--levels needs --bot NAME (greedy, saver, cover, naive, novice)"},
        {{std::nullopt, std::nullopt, "3"}, false, "--tries needs --bot NAME (greedy, saver, cover, naive, novice)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.bot.value_or("-") + " " + c.args.levels.value_or("-") + " " + c.args.tries.value_or("-"));
        // Fresh for each case, so a value left by an earlier one cannot hide a parser that sets
        // nothing.
        std::optional<BotOptions> out;
        const std::string error = roadsiege::bot::ParseBotArguments(c.args, c.script, out);
        if (c.error.empty()) {
            EXPECT_EQ(error, "");
            // Acceptance without --bot leaves the result empty, which is how a game without a bot
            // is told from a bot run.
            EXPECT_EQ(out.has_value(), c.args.bot.has_value());
        } else {
            // Only a part of the message has to match, so a case may give just the piece it is
            // about.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_FALSE(out.has_value());
        }
    }
    std::optional<BotOptions> out;
    // An assertion rather than an expectation, because the lines after it dereference the result.
    ASSERT_EQ(roadsiege::bot::ParseBotArguments({"saver", "12", std::nullopt}, false, out), "");
    EXPECT_EQ(out->strategy, Strategy::Saver);
    EXPECT_EQ(out->levels, 12);
    EXPECT_EQ(out->tries, roadsiege::bot::kDefaultTries);
    // Reuses the result that still holds the saver's options, so the new strategy and tries must
    // replace the old ones.
    ASSERT_EQ(roadsiege::bot::ParseBotArguments({"cover", "1", "7"}, false, out), "");
    EXPECT_EQ(out->strategy, Strategy::Cover);
    EXPECT_EQ(out->tries, 7);
}

// Through the real executable: refused before anything is run or stored.
TEST(BotOptions, ABadOptionEndsTheGameBeforeAnythingRunsOrIsStored) {
    engine::testing::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    // Only a path: the folder is not created here, so its existence after a run means that the
    // game stored something.
    const std::string data = folder.File("data");
    const std::string script = folder.File("play.txt");
    // The script really exists, so the case that combines it with --bot cannot fail merely because
    // the file is missing.
    std::FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("at 2 press BuyCarButton\n", f);
    std::fclose(f);
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"--bot lazy --levels 2", "roadsiege: --bot must be one of greedy, saver, cover, naive, novice, found 'lazy'"},
        {"--bot greedy --levels 0", "roadsiege: --levels must be a whole number from 1 to 10000, found '0'"},
        {"--bot greedy --levels 2 --tries 500", "roadsiege: --tries must be a whole number from 1 to 100, found '500'"},
        {"--bot greedy --levels 2 --script " + script, "roadsiege: --bot and --script cannot both be given"},
        {"--levels 2", "roadsiege: --levels needs --bot NAME"},
        {"--bot greedy --levels 1 --difficulty 0.2", "roadsiege: --difficulty must be a number from 0.25 to 8, found '0.2'"},
        {"--bot greedy --levels 1 --difficulty 8.5", "roadsiege: --difficulty must be a number from 0.25 to 8, found '8.5'"},
        {"--difficulty nan", "roadsiege: --difficulty must be a number from 0.25 to 8, found 'nan'"},
        {"--difficulty 2x", "roadsiege: --difficulty must be a number from 0.25 to 8, found '2x'"},
    };
    // All cases share one data path and one report path, so anything written by one run would also
    // show up in the checks of the next. The difficulty cases lie just outside 0.25 to 8 (0.2 and
    // 8.5) or are not plain numbers (nan and 2x).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome run = Start("--headless --data-dir " + data + " --report " + folder.File("report.json") + " " + c.args);
        EXPECT_EQ(run.exit, 2) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_FALSE(std::filesystem::exists(data)) << "nothing may be stored";
        EXPECT_FALSE(std::filesystem::exists(folder.File("report.json"))) << "nothing may be run";
    }
    // The counterpart to the refusals: with valid options the same data path gives a run that
    // exits with 0, so the failures above come from the options and not from the setup. The report
    // is looked for in the output, where --report - sends it.
    const Outcome played = Start("--headless --data-dir " + data + " --bot saver --levels 1 --report -");
    EXPECT_EQ(played.exit, 0) << played.output;
    EXPECT_NE(played.output.find("\"botRun\""), std::string::npos);
    EXPECT_NE(played.output.find("\"difficulty\": 1.0"), std::string::npos) << "the factor is reported when left at its default";
    // Has a data folder of its own, so it does not go on from the record the saver's run left.
    const Outcome harder = Start("--headless --data-dir " + folder.File("harder") + " --bot novice --levels 1 --difficulty 1.5 --report -");
    EXPECT_EQ(harder.exit, 0) << harder.output;
    EXPECT_NE(harder.output.find("\"difficulty\": 1.5"), std::string::npos) << harder.output;
    EXPECT_NE(harder.output.find("\"strategy\": \"novice\""), std::string::npos);
}
