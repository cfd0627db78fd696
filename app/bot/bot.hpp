#pragma once
// The bot: plays levels in a row through the runner's own verbs, the touches a player makes (buttons
// pressed, cars dragged from cell to cell), deciding between frames from what the game shows. It
// follows the tutorial's pointer while one is shown, closes the new-car pop-up, goes on from the win
// screen and replays a lost level up to its tries, and reports every level it played.
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/bot/bot_options.hpp"
#include "app/bot/game_view.hpp"
#include "app/bot/novice.hpp"
#include "engine/runner/runner.hpp"

namespace roadsiege::bot {

// A bot's run with neither --frames nor --seconds lasts at most this many seconds of game time for
// every try it may play (--levels times --tries), up to the runner's frame limit. A try takes well
// under a minute: the limit only ends a run that can go nowhere.
inline constexpr double kSecondsPerTry = 600.0;
// A drag from cell to cell takes this long, as a quick player's would.
inline constexpr double kDragSeconds = 0.25;
// After a look that found nothing to do, this many frames pass before the next one.
inline constexpr int kFramesBetweenIdleLooks = 4;

struct LevelPlayed {
    int level = 0;
    int templatePosition = 0;
    bool won = false;
    int tries = 0;
    double startTime = 0.0;  // the run's time when the level's first try began
    double endTime = 0.0;    // ... and when its last try was decided (or the run ended)
    long long moneyBefore = 0;
    long long moneyAfter = 0;
    std::vector<int> carsAtFight;  // merge levels, highest first, when the last fight began
    int topCar = -1;               // highest car level on the field during the level, -1 for none
    int carDrives = 0;             // cars that started their last drive ("CarStartLastDriving"), all tries
};

enum class BotEnd {
    Running,
    LevelsPlayed,  // every level asked for was won
    OutOfTries,    // a level was lost on its last try
};

class Bot {
public:
    // seed: the run's, from which a novice draws its choices.
    Bot(const BotOptions& options, std::uint64_t seed);
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    // Before every frame: looks at the game and plays at most one command.
    void Frame(engine::World& world, engine::RunnerControl& control);

    // The report's "bot" section: one entry per level played, the one under way when the run ended
    // included.
    nlohmann::ordered_json Report(engine::World& world) const;
    // The report's "botRun" section: the strategy, what was asked, and why the run ended.
    nlohmann::ordered_json Summary() const;

    const std::vector<LevelPlayed>& Levels() const { return levels_; }
    BotEnd End() const { return end_; }

private:
    void Track(engine::World& world);
    // True when a command was played (or the run stopped).
    bool FollowScreens(engine::World& world, engine::RunnerControl& control);
    bool FollowTutorial(engine::World& world, engine::RunnerControl& control);
    bool PlayMove(engine::World& world, engine::RunnerControl& control, const Move& move);
    bool Press(engine::World& world, engine::RunnerControl& control, const char* button);
    void Finish(BotEnd end, engine::RunnerControl& control);
    // A command was given: a novice takes its time before the next one.
    void Played();
    void OnCarStartLastDriving(int mergeIndex);

    BotOptions options_;
    GameReader reader_;
    GameView view_;
    std::vector<LevelPlayed> levels_;
    std::optional<LevelPlayed> current_;
    engine::Ref<Quarrix::LevelController> tryLevel_;  // the level instance of the try under way
    bool fightSeen_ = false;
    bool decided_ = false;
    int idleFrames_ = 0;
    BotEnd end_ = BotEnd::Running;
    std::optional<NovicePlayer> novice_;
    // A novice's reaction: drawn once the command before has ended, and waited out (in unscaled time,
    // which the new-car pop-up does not stop).
    bool reactionDue_ = false;
    double nextActionAt_ = 0.0;
    int topMergeIndex_ = -1;  // the campaign's highest car level, once a field has been read
};

// Lets the bot play the game: the runner's controller, the "bot" and "botRun" report sections, and
// the run's length when neither --frames nor --seconds is given (see kSecondsPerTry). The bot comes
// back for a look at what it played once the run is over.
std::shared_ptr<const Bot> AttachBot(engine::RunnerGame& game, const BotOptions& options, engine::RunnerOptions& runner);

}  // namespace roadsiege::bot
