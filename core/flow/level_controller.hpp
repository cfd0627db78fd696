#pragma once
#include "core/flow/level_state.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix {
namespace Roadsiege {
class GameField;
}

// The root component of every level template: holds the level's field and tracks its phase.
class LevelController : public engine::Component {
public:
    Roadsiege::GameField* GameField() const { return gameField_.Get(); }
    Quarrix::LevelState LevelState() const { return levelState_; }
    void SetLevelState(Quarrix::LevelState s) { levelState_ = s; }

    void OnStartFight();
    void OnLevelFinish(bool isWin);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<Roadsiege::GameField> gameField_;
    Quarrix::LevelState levelState_ = Quarrix::LevelState::Start;
};

}  // namespace Quarrix
