/*
 * Puts the current level's loss into words and into a row of lane tiles. Both components do their
 * work in OnEnable, going from the game manager through the level manager and the level to its
 * field, and a missing link on the way counts as having no field. The panel hands the field's
 * reason to WordLoseReason and writes out the result, while the lane map rebuilds its tiles from
 * the columns' outcomes. Neither listens for later changes, so what is shown is the state at the
 * moment of enabling.
 */
#include "ui/screens/lose_reason_panel.hpp"

#include <algorithm>
#include <cctype>

#include "battle/money/level_moneys_handler.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/graphic.hpp"
#include "field/grid/column.hpp"
#include "field/grid/game_field.hpp"

namespace Quarrix::Roadsiege {
namespace {

// Goes by the first letter alone, in either case: "Ambulance" becomes "an Ambulance", "truck"
// becomes "a truck". An empty kind is tested as 'x', because front() on an empty string is
// undefined, and the cast to unsigned char keeps tolower defined for bytes above 127.
std::string WithArticle(const std::string& kind) {
    const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(kind.empty() ? 'x' : kind.front())));
    const bool vowel = first == 'a' || first == 'e' || first == 'i' || first == 'o' || first == 'u';
    return (vowel ? "an " : "a ") + kind;
}

}  // namespace

// The cases are tried in order, so a reason without an enemy name gets the plain headline even if
// the lane was undefended. Column 2 with enemy "truck" and a defended lane reads "A truck broke
// through" and, on the next line, "lane 3".
LoseReasonWords WordLoseReason(const LoseReason& reason) {
    // Lanes are counted from 1, from the left, as the player sees them.
    const std::string number = std::to_string(reason.column + 1);
    LoseReasonWords w;
    if (reason.enemy.empty()) {
        w.headline = "Lane " + number + " was lost";
    } else if (reason.undefended) {
        w.headline = "Lane " + number + " had no car:\n" + WithArticle(reason.enemy) + " walked through";
    } else {
        std::string who = WithArticle(reason.enemy);
        // The string starts with its article, so there is always a first character to raise, even
        // for an empty kind.
        who[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(who[0])));
        w.headline = who + " broke through\nlane " + number;
    }
    // Chosen by undefended alone, apart from the headline's cases, so a loss without an enemy name
    // still gets the matching tip.
    w.tip = reason.undefended ? "An empty lane loses the level:\nkeep a car in every lane" : "Merge cars into stronger ones\nto hold the lanes";
    return w;
}

void LaneMap::OnEnable() {
    GameManager* game = GameManager::Instance();
    const LevelManager* levels = game ? game->LevelManager() : nullptr;
    const LevelController* level = levels ? levels->CurrentLevel() : nullptr;
    const GameField* field = level ? level->GameField() : nullptr;
    engine::Node* node = GetNode();
    engine::World& world = GetWorld();
    // The old tiles go before the field is checked, so without a field the row is left empty
    // instead of showing an earlier level's lanes. Counting the index up relies on Destroy not
    // taking the child out of the list during the loop.
    for (std::size_t i = 0; i < node->ChildCount(); ++i) world.Destroy(node->Child(i));
    if (!field) return;
    const int n = static_cast<int>(field->columns.size());
    // n tiles and the n - 1 gaps between them: three lanes at the default sizes make 3 * 56 + 2 *
    // 14 = 196.
    const float width = static_cast<float>(n) * tileSize.x + static_cast<float>(std::max(n - 1, 0)) * spacing;
    for (int c = 0; c < n; ++c) {
        const Column* column = field->columns[static_cast<std::size_t>(c)].Get();
        // An unset column counts as still playing: it gets a grey tile, and the lanes after it
        // keep their places.
        const ColumnOutcome outcome = column ? column->Outcome() : ColumnOutcome::Playing;
        engine::Node* tile = world.CreateNode("Lane" + std::to_string(c), node);
        // Centres the row on this node: with a width of 196 the first tile's centre is at -98 + 28
        // = -70, and the next ones follow 70 apart, at 0 and 70.
        tile->SetLocalPosition({-width * 0.5f + tileSize.x * 0.5f + static_cast<float>(c) * (tileSize.x + spacing), 0.f, 0.f});
        tile->AddComponent<engine::UIRect>(tileSize);
        auto* image = tile->AddComponent<engine::Image>("lane_tile");
        image->raycastTarget = false;
        image->color = outcome == ColumnOutcome::Lost  ? engine::Vec4(0.886f, 0.259f, 0.227f, 1.f)
                       : outcome == ColumnOutcome::Won ? engine::Vec4(0.298f, 0.761f, 0.173f, 1.f)
                                                       : engine::Vec4(0.6f, 0.64f, 0.72f, 1.f);
        if (outcome != ColumnOutcome::Lost) continue;
        engine::Node* sign = world.CreateNode("Warning", tile);
        sign->AddComponent<engine::UIRect>(engine::Vec2(tileSize.x * 0.8f));
        sign->AddComponent<engine::Image>("warning")->raycastTarget = false;
    }
}

void LoseReasonPanel::OnEnable() {
    // The screens wake while the scene is still being built, before there is a game manager.
    GameManager* game = GameManager::Instance();
    if (!game) return;
    const LevelManager* levels = game->LevelManager();
    const LevelController* level = levels ? levels->CurrentLevel() : nullptr;
    const GameField* field = level ? level->GameField() : nullptr;
    const auto* reason = field && field->LoseReason() ? &*field->LoseReason() : nullptr;
    // Without a reason the words are empty, and writing them clears whatever the texts held from
    // an earlier loss.
    const LoseReasonWords words = reason ? WordLoseReason(*reason) : LoseReasonWords{};
    if (engine::Text* t = reasonText.Get()) t->text = words.headline;
    if (engine::Text* t = tipText.Get()) t->text = words.tip;
    // Without a money handler the label reads "+0".
    const LevelMoneysHandler* money = game->LevelMoneyHandler();
    if (engine::Text* t = earnedText.Get()) t->text = "+" + std::to_string(money ? money->EarnedThisLevel() : 0);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::LaneMap> kLaneMapType{"LaneMap", [](auto& t) {
    t.Field("tileSize", &Quarrix::Roadsiege::LaneMap::tileSize).Field("spacing", &Quarrix::Roadsiege::LaneMap::spacing);
}};
const engine::reflect::ComponentType<Quarrix::Roadsiege::LoseReasonPanel> kLoseReasonPanelType{"LoseReasonPanel", [](auto& t) {
    t.Field("reasonText", &Quarrix::Roadsiege::LoseReasonPanel::reasonText)
        .Field("tipText", &Quarrix::Roadsiege::LoseReasonPanel::tipText)
        .Field("earnedText", &Quarrix::Roadsiege::LoseReasonPanel::earnedText);
}};
}  // namespace
