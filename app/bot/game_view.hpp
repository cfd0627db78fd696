#pragma once
// What the bot sees of the game between two frames, read from the live scene and never written: the
// level being played, the screens, the pop-up, the tutorial's pointer and the field as strategies
// take it (strategies.hpp).
#include <array>
#include <string>
#include <vector>

#include "app/bot/strategies.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Node;
class World;
}  // namespace engine

namespace Quarrix {
class LevelController;
class TutorialControl;
namespace Roadsiege {
class OpenNewCarPopUp;
}
}  // namespace Quarrix

namespace roadsiege::bot {

enum class LevelPhase { None, Start, Fight, Finish };

struct GameView {
    LevelPhase phase = LevelPhase::None;  // None before the game scene has a level
    engine::Ref<Quarrix::LevelController> level;  // the level instance: each try has its own
    int levelIndex = 0;
    int levelTemplate = 0;
    bool won = false;  // every column won (read once the level is finished)
    bool gameplayShown = false, winShown = false, loseShown = false;
    bool popupShown = false;
    // The tutorial's pointer: the name of the button it shows, or "Merge" with the two cars to drag
    // (the first dropped on the second); empty when none is shown.
    std::string pointer;
    std::array<int, 4> mergeCells{};  // column, cell of the first car; column, cell of the second
    FieldView field;
    int topCarOnField = -1;  // the highest car level standing in a cell, -1 for none
};

// Reads the world. Keeps references to the nodes it looks up by name, so that a frame's look costs
// little; they read as none once their nodes are gone and are looked up again.
class GameReader {
public:
    void Read(engine::World& world, GameView& view);
    // Only the level, its phase and outcome, the money and the top car: cheap enough for every frame.
    void ReadLevel(GameView& view) const;
    // The button on the first node of that name is shown and answers a press: active, enabled and
    // interactable.
    bool ButtonReady(engine::World& world, const std::string& name);
    // A tap finds the button of that name where "press NAME" aims: checked once, right before a press.
    static bool Pressable(engine::World& world, const std::string& name);

private:
    struct NamedButton {
        std::string name;
        engine::Ref<engine::Node> node;
    };
    std::vector<NamedButton> buttons_;
    engine::Ref<Quarrix::Roadsiege::OpenNewCarPopUp> popup_;
    // The tutorial of the level last read (found once per level instance).
    engine::Ref<Quarrix::LevelController> tutorialLevel_;
    engine::Ref<Quarrix::TutorialControl> tutorial_;
};

}  // namespace roadsiege::bot
