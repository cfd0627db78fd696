// roadsiege: the game. For now only the headless runner (--headless); the windowed build comes later.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>
#include <string>

#include "app/game_install.hpp"
#include "app/runner_game.hpp"
#include "engine/core/log.hpp"
#include "engine/runner/runner.hpp"

int main(int argc, char** argv) {
    CLI::App app{"Roadsiege: buy, merge and send cars down their lanes."};
    bool headless = false;
    engine::log::SetPrefix(roadsiege::kAppName);
    engine::RunnerOptions options;
    options.appFolder = roadsiege::kAppName;
    long frames = 0;
    double seconds = 0;
    std::uint64_t seed = 1;
    std::string dataDir, script, report, contentDir;
    app.add_flag("--headless", headless, "run without a window, with a fixed frame time");
    app.add_option("--dt", options.dt, "frame time in seconds (default 1/60)")->check(CLI::PositiveNumber);
    auto* framesOpt = app.add_option("--frames", frames, "number of frames to run")->check(CLI::NonNegativeNumber);
    auto* secondsOpt = app.add_option("--seconds", seconds, "seconds of game time to run")->check(CLI::NonNegativeNumber);
    framesOpt->excludes(secondsOpt);
    app.add_option("--seed", seed, "seed of the random source (default 1)");
    auto* dataOpt = app.add_option("--data-dir", dataDir, "data folder (default $XDG_DATA_HOME/roadsiege or ~/.local/share/roadsiege)");
    auto* scriptOpt = app.add_option("--script", script, "script of touches and presses to play");
    auto* reportOpt = app.add_option("--report", report, "write a JSON report here at the end ('-' for standard output)");
    auto* contentOpt = app.add_option("--content", contentDir, "load the game's content from this folder (default: the one it was built with)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "roadsiege: %s\nRun 'roadsiege --help' for the options.\n", e.what());
        return engine::kExitBadInput;
    }
    if (!headless) {
        std::fprintf(stderr, "roadsiege: only the headless runner is built so far; run with --headless\n");
        return engine::kExitBadInput;
    }
    if (*framesOpt) options.frames = frames;
    if (*secondsOpt) options.seconds = seconds;
    options.seed = seed;
    if (*dataOpt) options.dataDir = dataDir;
    if (*scriptOpt) options.scriptPath = script;
    if (*reportOpt) options.reportPath = report;

    // Checked whole before anything runs or is stored.
    std::vector<engine::content::LoadError> contentErrors;
    const std::filesystem::path contentRoot = *contentOpt ? std::filesystem::path(contentDir) : roadsiege::DefaultContentDir();
    std::shared_ptr<const engine::content::ContentStore> content = roadsiege::LoadGameContent(contentRoot, contentErrors);
    if (!content) {
        for (const auto& e : contentErrors) std::fprintf(stderr, "roadsiege: content: %s\n", e.ToString().c_str());
        std::fprintf(stderr, "roadsiege: the content in '%s' has %zu fault(s); nothing was run\n", contentRoot.string().c_str(), contentErrors.size());
        return engine::kExitBadContent;
    }
    engine::RunnerGame game = roadsiege::MakeGame(content);
    return engine::RunHeadless(options, game);
}
