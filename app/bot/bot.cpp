#include "app/bot/bot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "engine/core/world.hpp"
#include "engine/runner/checked_input.hpp"

namespace roadsiege::bot {
namespace {

const char* EndName(BotEnd end) {
    switch (end) {
        case BotEnd::Running: return "frames";
        case BotEnd::LevelsPlayed: return "levels";
        case BotEnd::OutOfTries: return "tries";
    }
    return "frames";
}

std::vector<int> CarLevels(const FieldView& field) {
    std::vector<int> out;
    for (const CellView& cell : field.cells)
        if (cell.kind == CellKind::Car) out.push_back(cell.mergeIndex);
    std::sort(out.begin(), out.end(), [](int a, int b) { return a > b; });
    return out;
}

nlohmann::ordered_json Entry(const LevelPlayed& level) {
    nlohmann::ordered_json out;
    out["level"] = level.level;
    out["template"] = level.templatePosition;
    out["won"] = level.won;
    out["tries"] = level.tries;
    // To the millisecond: the frame times summed in floats carry digits that mean nothing.
    out["seconds"] = std::round((level.endTime - level.startTime) * 1000.0) / 1000.0;
    out["moneyBefore"] = level.moneyBefore;
    out["moneyAfter"] = level.moneyAfter;
    out["carsAtFight"] = level.carsAtFight;
    out["topCar"] = level.topCar;
    out["carDrives"] = level.carDrives;
    return out;
}

// A command refused is a line the bot wrote wrong: said on standard error, never passed over.
void Play(engine::RunnerControl& control, const std::string& command) {
    const std::string error = control.Play(command);
    if (!error.empty()) std::fprintf(stderr, "bot: %s (command '%s')\n", engine::Printable(error).c_str(), engine::Printable(command).c_str());
}

}  // namespace

Bot::Bot(const BotOptions& options, std::uint64_t seed) : options_(options) {
    if (options_.strategy == Strategy::Novice) {
        novice_.emplace(seed);
        reactionDue_ = true;  // the first action too
    }
    Quarrix::EventManager::StartListening(Quarrix::Roadsiege::FightEvents::CarStartLastDriving, this, &Bot::OnCarStartLastDriving);
}

Bot::~Bot() {
    Quarrix::EventManager::StopListening(Quarrix::Roadsiege::FightEvents::CarStartLastDriving, this, &Bot::OnCarStartLastDriving);
}

void Bot::OnCarStartLastDriving(int) {
    if (current_) ++current_->carDrives;
}

void Bot::Played() {
    if (novice_) reactionDue_ = true;
}

void Bot::Track(engine::World& world) {
    GameView now;
    reader_.ReadLevel(now);
    if (now.phase == LevelPhase::None) return;
    const double time = world.time.unscaledTime;
    if (!(now.level == tryLevel_)) {
        // A new try: the level's first, or a replay of the one under way.
        tryLevel_ = now.level;
        fightSeen_ = false;
        decided_ = false;
        if (current_ && current_->level == now.levelIndex) {
            ++current_->tries;
        } else {
            if (novice_) novice_->NewLevel();
            current_ = LevelPlayed{};
            current_->level = now.levelIndex;
            current_->templatePosition = now.levelTemplate;
            current_->tries = 1;
            current_->startTime = time;
            current_->moneyBefore = now.field.money;
        }
    }
    // A level already played out stays on the field until the next one replaces it.
    if (!current_) return;
    // Until the try is decided its time runs on; what the end of the level pays comes after.
    if (!decided_) current_->endTime = time;
    current_->moneyAfter = now.field.money;
    current_->topCar = std::max(current_->topCar, now.topCarOnField);
    if (!decided_ && now.phase == LevelPhase::Finish) {
        decided_ = true;
        current_->won = now.won;
    }
}

void Bot::Frame(engine::World& world, engine::RunnerControl& control) {
    if (end_ != BotEnd::Running) {
        control.Stop();
        return;
    }
    Track(world);
    if (control.Busy()) return;
    if (novice_) {
        const double now = world.time.unscaledTime;
        if (reactionDue_) {
            reactionDue_ = false;
            nextActionAt_ = now + novice_->ReactionSeconds();
        }
        if (now < nextActionAt_) return;
    }
    if (idleFrames_ > 0) {
        --idleFrames_;
        return;
    }
    reader_.Read(world, view_);
    if (view_.phase == LevelPhase::None) return;
    topMergeIndex_ = view_.field.topMergeIndex;
    // The bot is the one that starts the fight, and looks at the field right after.
    if (current_ && view_.phase == LevelPhase::Fight && !fightSeen_) {
        fightSeen_ = true;
        current_->carsAtFight = CarLevels(view_.field);
    }
    if (FollowScreens(world, control)) return;
    // A level played out waits for the next to replace it.
    if (!current_) return;
    if (view_.phase == LevelPhase::Finish || !view_.gameplayShown) {
        idleFrames_ = kFramesBetweenIdleLooks;
        return;
    }
    if (FollowTutorial(world, control)) return;
    const Move move = novice_ ? novice_->Decide(view_.field) : Decide(options_.strategy, view_.field);
    if (!PlayMove(world, control, move)) idleFrames_ = kFramesBetweenIdleLooks;
}

bool Bot::FollowScreens(engine::World& world, engine::RunnerControl& control) {
    // The pop-up pauses the game and takes every tap: nothing else is done while it shows.
    if (view_.popupShown) {
        if (!Press(world, control, "ClosePopUpButton")) idleFrames_ = kFramesBetweenIdleLooks;
        return true;
    }
    if (view_.winShown) {
        if (current_) {
            levels_.push_back(*current_);
            current_.reset();
        }
        if (static_cast<int>(levels_.size()) >= options_.levels) {
            Finish(BotEnd::LevelsPlayed, control);
            return true;
        }
        if (!Press(world, control, "NextLevelButton")) idleFrames_ = kFramesBetweenIdleLooks;
        return true;
    }
    if (view_.loseShown && current_) {
        if (current_->tries >= options_.tries) {
            levels_.push_back(*current_);
            current_.reset();
            Finish(BotEnd::OutOfTries, control);
            return true;
        }
        if (!Press(world, control, "RestartButton")) idleFrames_ = kFramesBetweenIdleLooks;
        return true;
    }
    return false;
}

bool Bot::FollowTutorial(engine::World& world, engine::RunnerControl& control) {
    if (view_.pointer.empty()) return false;
    if (view_.pointer == "Merge") {
        const std::array<int, 4>& m = view_.mergeCells;
        const CellView& from = view_.field.At(m[0], m[1]);
        const CellView& to = view_.field.At(m[2], m[3]);
        // The cars may still be swooping in: the pointer waits for them, and so does the bot.
        if (!from.movable || !to.movable) {
            idleFrames_ = kFramesBetweenIdleLooks;
            return true;
        }
        return PlayMove(world, control, Move{MoveKind::Drag, m[0], m[1], m[2], m[3]});
    }
    // A button the pointer shows but that cannot be pressed yet leaves the choice to the strategy.
    if (!reader_.ButtonReady(world, view_.pointer)) return false;
    return Press(world, control, view_.pointer.c_str());
}

bool Bot::PlayMove(engine::World& world, engine::RunnerControl& control, const Move& move) {
    switch (move.kind) {
        case MoveKind::Wait: return false;
        case MoveKind::BuyCar: return Press(world, control, "BuyCarButton");
        case MoveKind::OpenRow: return Press(world, control, "OpenRowButton");
        case MoveKind::Fight: return Press(world, control, "FightButton");
        case MoveKind::Drag: {
            char line[96];
            std::snprintf(line, sizeof line, "dragcell %d %d %d %d %g", move.fromColumn, move.fromCell, move.toColumn, move.toCell, kDragSeconds);
            Play(control, line);
            Played();
            return true;
        }
    }
    return false;
}

bool Bot::Press(engine::World& world, engine::RunnerControl& control, const char* button) {
    // A screen still fading in is not yet where a tap finds it.
    if (!GameReader::Pressable(world, button)) return false;
    Play(control, std::string("press ") + button);
    Played();
    return true;
}

void Bot::Finish(BotEnd end, engine::RunnerControl& control) {
    end_ = end;
    control.Stop();
}

nlohmann::ordered_json Bot::Report(engine::World&) const {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const LevelPlayed& level : levels_) out.push_back(Entry(level));
    if (current_) out.push_back(Entry(*current_));
    return out;
}

nlohmann::ordered_json Bot::Summary() const {
    int won = 0;
    for (const LevelPlayed& level : levels_) won += level.won ? 1 : 0;
    nlohmann::ordered_json out;
    out["strategy"] = std::string(StrategyName(options_.strategy));
    out["levels"] = options_.levels;
    out["tries"] = options_.tries;
    out["won"] = won;
    out["stopped"] = EndName(end_);
    out["topCarLevel"] = topMergeIndex_;
    return out;
}

std::shared_ptr<const Bot> AttachBot(engine::RunnerGame& game, const BotOptions& options, engine::RunnerOptions& runner) {
    auto bot = std::make_shared<Bot>(options, runner.seed);
    game.controller = [bot](engine::World& world, engine::RunnerControl& control) { bot->Frame(world, control); };
    game.controllerName = "bot";
    game.report.emplace_back("bot", [bot](engine::World& world) { return bot->Report(world); });
    game.report.emplace_back("botRun", [bot](engine::World&) { return bot->Summary(); });
    if (!runner.frames && !runner.seconds) {
        const double seconds = kSecondsPerTry * options.levels * options.tries;
        const double frames = std::ceil(seconds / static_cast<double>(runner.dt));
        runner.frames = static_cast<long>(std::min(frames, static_cast<double>(engine::kMaxFrames)));
    }
    return bot;
}

}  // namespace roadsiege::bot
