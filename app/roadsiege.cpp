// roadsiege: the game, in a window, or in the headless runner (--headless).
#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "app/bot/bot.hpp"
#include "app/content_hash.hpp"
#include "app/event_log.hpp"
#include "app/game_install.hpp"
#include "app/runner_game.hpp"
#include "app/window_game.hpp"
#include "config/difficulty.hpp"
#include "engine/core/log.hpp"
#include "engine/runner/checked_input.hpp"
#include "engine/runner/runner.hpp"

namespace {

// The options are taken as text and checked by the runner, once, against their ranges.
CLI::Option* TextOption(CLI::App& app, const char* name, const char* typeName, std::optional<std::string>& into, const char* help) {
    // The callback keeps a reference to the optional, so the optional must outlive app.parse.
    // CLI11 calls it only for an option that was typed, so an empty optional means "not given";
    // main relies on that to tell --seed 1 from the default seed. The option is returned so that a
    // caller can tie further rules to it, as --frames does.
    return app.add_option_function<std::string>(name, [&into](const std::string& value) { into = value; }, help)->type_name(typeName);
}

}  // namespace

// Works through gates in a fixed order: parsing, options that exclude each other, number ranges,
// the content, the events file, the content hash. Each gate prints its fault to standard error and
// returns its own exit code, so the game is put together only from input that passed them all, and
// one tail serves both the window and the headless run.
int main(int argc, char** argv) {
    CLI::App app{"Roadsiege: buy, merge and send cars down their lanes."};
    bool headless = false;
    engine::log::SetPrefix(roadsiege::kAppName);
    engine::RunnerArguments arguments;
    std::string contentDir, eventsPath;
    app.add_flag("--headless", headless, "run without a window, with a fixed frame time");
    TextOption(app, "--dt", "S", arguments.dt, "frame time in seconds, 0.0001 to 1 (default 1/60)");
    auto* framesOpt = TextOption(app, "--frames", "N", arguments.frames, "number of frames to run, 0 to 100000000 (default 600)");
    auto* secondsOpt = TextOption(app, "--seconds", "S", arguments.seconds, "seconds of game time to run, 0 to 1000000");
    // Both options set the length of the run. CLI11 raises the clash as a ParseError during
    // parsing, so it ends with kExitBadInput like a misspelt option.
    framesOpt->excludes(secondsOpt);
    TextOption(app, "--seed", "N", arguments.seed, "seed of the random source, 0 to 18446744073709551615 (default 1)");
    TextOption(app, "--data-dir", "DIR", arguments.dataDir, "data folder (default $XDG_DATA_HOME/roadsiege or ~/.local/share/roadsiege)");
    TextOption(app, "--script", "FILE", arguments.scriptPath, "script of touches and presses to play");
    TextOption(app, "--report", "FILE", arguments.reportPath, "write a JSON report here at the end ('-' for standard output)");
    TextOption(app, "--record", "FILE", arguments.recordPath, "record what is played into this file, to play it again with --replay");
    TextOption(app, "--replay", "FILE", arguments.replayPath, "play a recording again: its store, seed and touches, to its last frame");
    // The text goes into a plain string, so the option itself is kept and asked later whether it
    // was given.
    auto* contentOpt = app.add_option("--content", contentDir, "load the game's content from this folder (default: the one it was built with)");
    roadsiege::WindowGameOptions window;
    std::optional<std::string> windowSize, screenshot;
    TextOption(app, "--window", "WxH", windowSize, "window size in points, each side 64 to 16384 (default 540x960)");
    app.add_flag("--fullscreen", window.fullscreen, "fill the screen");
    TextOption(app, "--screenshot", "FILE", screenshot, "write the last drawn picture here as PNG at the end of the run");
    std::optional<std::string> speed;
    TextOption(app, "--speed", "N", speed, "steps a second as a multiple of real time, 0.1 to 100 (default 1; the window)");
    app.add_flag("--watch", window.watch, "reload the content folder when a file in it changes, restarting the level (the window)");
    auto* eventsOpt = app.add_option("--events", eventsPath, "write every event-bus raise to this file, one JSON line each");
    roadsiege::bot::BotArguments botArguments;
    TextOption(app, "--bot", "NAME", botArguments.bot, "let the bot play, with the strategy greedy, saver, cover, naive or novice (needs --levels)");
    TextOption(app, "--levels", "N", botArguments.levels, "levels the bot plays in a row, 1 to 10000");
    TextOption(app, "--tries", "K", botArguments.tries, "tries the bot gives a level before it stops, 1 to 100 (default 5)");
    std::optional<std::string> difficultyText;
    TextOption(app, "--difficulty", "K", difficultyText, "scale the enemies' hit points and damage by K, 0.25 to 8 (default 1)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CLI11 throws for --help too, with a type derived from ParseError, so this catch has to
        // stand before the general one; otherwise asking for help would end as bad input. exit
        // prints the help and returns 0.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // The message can quote what was typed, so it passes through Printable on its way to the
        // terminal.
        std::fprintf(stderr, "roadsiege: %s\nRun 'roadsiege --help' for the options.\n", engine::Printable(e.what()).c_str());
        return engine::kExitBadInput;
    }
    // Window options are refused here rather than ignored. What counts is that they were given,
    // not their value: --headless --speed 1 is refused although 1 is the default.
    if (headless && (windowSize || screenshot || window.fullscreen || speed || window.watch)) {
        std::fprintf(stderr, "roadsiege: --window, --fullscreen, --screenshot, --speed and --watch need the window; leave out --headless\n");
        return engine::kExitBadInput;
    }
    // Again presence decides, so --replay with --seed 1 is refused even if the recording used seed
    // 1. --content and --difficulty stay allowed, because they choose the content that a recording
    // has to match.
    if (arguments.replayPath && (arguments.seed || arguments.dt || arguments.scriptPath || botArguments.bot || arguments.frames || arguments.seconds ||
                                 arguments.recordPath || window.watch)) {
        std::fprintf(stderr, "roadsiege: --replay plays the recording's own seed, frame time, touches and length: leave out --seed, --dt, --script, --bot, "
                             "--frames, --seconds, --record and --watch\n");
        return engine::kExitBadInput;
    }
    if (window.watch && arguments.recordPath) {
        std::fprintf(stderr, "roadsiege: --watch and --record cannot be used together: a replay plays one content, and --watch changes it\n");
        return engine::kExitBadInput;
    }
    if (speed) {
        double value = 0;
        // The checkers return an empty string for good input and the message to print otherwise;
        // value is used only after an empty answer.
        if (std::string error = engine::CheckNumber("--speed", *speed, 0.1, 100.0, value); !error.empty()) {
            std::fprintf(stderr, "roadsiege: %s\n", engine::Printable(error).c_str());
            return engine::kExitBadInput;
        }
        window.speed = static_cast<float>(value);
    }
    if (windowSize) {
        // Two plain whole numbers around one 'x', as strictly as every other number of the command line
        // (no sign, no space, nothing after).
        const std::size_t x = windowSize->find('x');
        std::uint64_t w = 0, h = 0;
        // The test for npos must come first, since x + 1 would wrap to 0 without an 'x'. "540x960"
        // splits at position 3 into "540" and "960"; "540x960x2" leaves "960x2" as the height,
        // which is no whole number and is refused, as is a capital 'X'.
        if (x == std::string::npos || !engine::CheckWholeNumber("width", windowSize->substr(0, x), 64, 16384, w).empty() ||
            !engine::CheckWholeNumber("height", windowSize->substr(x + 1), 64, 16384, h).empty()) {
            std::fprintf(stderr, "roadsiege: --window %s: give the size as WIDTHxHEIGHT in points, each from 64 to 16384, e.g. 540x960\n",
                         engine::Quoted(*windowSize).c_str());
            return engine::kExitBadInput;
        }
        // Neither cast can lose anything, as both numbers are at most 16384 here. sizeGiven
        // records that the size was asked for, which the numbers alone could not show when someone
        // types the default 540x960.
        window.width = static_cast<int>(w);
        window.height = static_cast<int>(h);
        window.sizeGiven = true;
    }
    window.screenshot = screenshot;
    engine::RunnerOptions options;
    options.appFolder = roadsiege::kAppName;
    options.programName = roadsiege::kAppName;
    std::optional<roadsiege::bot::BotOptions> bot;
    // From here the first fault wins: each later check runs only while badArgument is empty, so
    // one message is printed and no later check overwrites it.
    std::string badArgument = engine::ParseRunnerArguments(arguments, options);
    if (badArgument.empty()) badArgument = roadsiege::bot::ParseBotArguments(botArguments, arguments.scriptPath.has_value(), bot);
    double difficulty = Quarrix::Roadsiege::kDefaultDifficulty;
    // Without --difficulty the check is skipped and the factor keeps its default.
    if (badArgument.empty() && difficultyText)
        badArgument = engine::CheckNumber("--difficulty", *difficultyText, Quarrix::Roadsiege::kMinDifficulty, Quarrix::Roadsiege::kMaxDifficulty,
                                          difficulty);
    if (!badArgument.empty()) {
        std::fprintf(stderr, "roadsiege: %s\n", engine::Printable(badArgument).c_str());
        return engine::kExitBadInput;
    }

    // Checked whole before anything runs or is stored.
    std::vector<engine::content::LoadError> contentErrors;
    // The dereferenced option is true when --content was typed.
    const std::filesystem::path contentRoot = *contentOpt ? std::filesystem::path(contentDir) : roadsiege::DefaultContentDir();
    std::shared_ptr<const engine::content::ContentStore> content = roadsiege::LoadGameContent(contentRoot, contentErrors, difficulty);
    // A null store is the sign of failure. All the faults found are printed, one line each, before
    // the count, so a content folder can be mended in one go.
    if (!content) {
        for (const auto& e : contentErrors) std::fprintf(stderr, "roadsiege: content: %s\n", engine::Printable(e.ToString()).c_str());
        std::fprintf(stderr, "roadsiege: the content in '%s' has %zu fault(s); nothing was run\n",
                     engine::Printable(contentRoot.string()).c_str(), contentErrors.size());
        return engine::kExitBadContent;
    }
    std::shared_ptr<engine::OutputFile> events;
    // Opened only once the content has loaded, so a folder with faults ends the run before the
    // events file is touched.
    if (*eventsOpt) {
        std::string error;
        events = roadsiege::OpenEventsFile(eventsPath, error);
        if (!events) {
            std::fprintf(stderr, "roadsiege: %s\n", error.c_str());
            return engine::kExitFailure;
        }
    }
    std::string hashError;
    std::string contentHash = roadsiege::ContentHash(contentRoot, hashError);
    // An empty hash means that the folder could not be hashed, with the reason in hashError. It
    // has to be caught before the difficulty is worked into the hash below.
    if (contentHash.empty()) {
        std::fprintf(stderr, "roadsiege: content: %s\n", engine::Printable(hashError).c_str());
        return engine::kExitBadContent;
    }
    // Played at another difficulty, the same folder is other content: a recording says so, and is
    // replayed only at its own.
    contentHash = roadsiege::ContentHashAtDifficulty(std::move(contentHash), difficulty);
    engine::RunnerGame game = roadsiege::MakeGame(content, events, contentHash, difficulty);
    // The bot is fitted onto the finished game and the parsed options, so this comes after
    // MakeGame and before either way of running takes them.
    if (bot) roadsiege::bot::AttachBot(game, *bot, options);
    // The window gets the folder and the factor besides the loaded content, since a reload reads
    // the folder again and has to scale it by the same factor.
    window.contentDir = contentRoot;
    window.difficulty = difficulty;
    // The game is moved away here, which is fine only because this branch returns; the headless
    // run below uses the game still in place.
    if (!headless) return roadsiege::RunWindowed(options, window, std::move(game));
    return engine::RunSession(options, game);
}
