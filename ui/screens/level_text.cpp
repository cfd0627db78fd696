#include "ui/screens/level_text.hpp"

#include <string>

#include "core/flow/game_manager.hpp"
#include "core/flow/level_manager.hpp"
#include "engine/reflect/registry.hpp"
#include "engine/ui/graphic.hpp"

namespace Quarrix {

void LevelText::OnEnable() {
    // Screens wake while the scene is still being built: without a game manager there is no number yet.
    if (!GameManager::Instance()) return;
    isInit = false;
    Init();
}

void LevelText::Init() {
    if (isInit) return;
    GameManager* game = GameManager::Instance();
    const Quarrix::LevelManager* levels = game ? game->LevelManager() : nullptr;
    if (!levels) return;
    isInit = true;
    // Summed wide: the last level number there is still shows as the number it is, one past the index.
    const long long shown = static_cast<long long>(levels->CurrentLevelIndex()) + offsetLevelIndex;
    if (engine::Text* text = levelNumberTextMesh.Get()) text->text = std::to_string(shown);
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::LevelText> kLevelTextType{"LevelText", [](auto& t) {
    t.Field("levelNumberTextMesh", &Quarrix::LevelText::levelNumberTextMesh).Required()
        .Field("offsetLevelIndex", &Quarrix::LevelText::offsetLevelIndex);
}};
}  // namespace
