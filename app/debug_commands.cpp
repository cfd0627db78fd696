/*
 * Lets a developer steer a running game from the debug console and count the fighters in the
 * world. RegisterDebugCommands ties command names to small lambdas, which go through
 * FinishColumns, FlipSwitch or the resource manager when a command is run. The game objects are
 * looked up anew at that moment, so a command can be registered before any level exists.
 * CountFighters stands apart from the console and only reads the node tree.
 */
#include "app/debug_commands.hpp"

#include "battle/column/column_fighters.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_manager.hpp"
#include "core/save/resource_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/services/debug_console.hpp"
#include "field/grid/column.hpp"
#include "field/grid/game_field.hpp"
#include "ui/settings/setting_button.hpp"

namespace roadsiege {
namespace {

// Follows the chain from game to level manager to level to field, and gives null as soon as one
// link is missing, as between levels.
Quarrix::Roadsiege::GameField* Field() {
    Quarrix::GameManager* game = Quarrix::GameManager::Instance();
    Quarrix::LevelManager* levels = game ? game->LevelManager() : nullptr;
    Quarrix::LevelController* level = levels ? levels->CurrentLevel() : nullptr;
    return level ? level->GameField() : nullptr;
}

// Every column reports its battle decided, the way the finish triggers do, so the level ends through
// the game's own path (saves, rewards, screens).
void FinishColumns(bool isWin) {
    Quarrix::Roadsiege::GameField* field = Field();
    if (!field) {
        engine::log::Warning("no level with a field is being played");
        return;
    }
    for (const auto& ref : field->columns) {
        Quarrix::Roadsiege::Column* c = ref.Get();
        // An empty reference is passed over before the break below is reached, so a loss goes to
        // the first column that is really there.
        if (!c) continue;
        c->FinishWithCallAction(isWin);
        if (!isWin) break;  // the first loss decides
    }
}

// Flipped through the settings bar's own switch (shown or not), as a press would flip it, so that what
// the switch shows follows; the record alone only when the scene has no such switch.
void FlipSwitch(engine::World& world, Quarrix::SettingButtonType type) {
    for (std::size_t i = 0; i < world.RootCount(); ++i)
        for (Quarrix::SettingButton* button : world.Root(i)->GetComponentsInChildren<Quarrix::SettingButton>(true))
            if (button->type == type) {
                // Only the first switch found is toggled. Toggling a second one of the same type
                // would flip the shared record back, so the others are just refreshed and the
                // function returns.
                button->Toggle();
                engine::log::Info(std::string(Quarrix::ToString(type)) + (button->IsOn() ? " on" : " off"));
                // The same switch shown elsewhere (the pause panel's) shows the record too.
                for (std::size_t j = 0; j < world.RootCount(); ++j)
                    for (Quarrix::SettingButton* other : world.Root(j)->GetComponentsInChildren<Quarrix::SettingButton>(true))
                        if (other != button && other->type == type) other->Refresh();
                return;
            }
    Quarrix::GameManager* game = Quarrix::GameManager::Instance();
    Quarrix::SaveLoadController* save = game ? game->MSaveLoad() : nullptr;
    if (!save) return;
    // The new state is worked out once, before the record is written, so the saved value and the
    // logged one agree.
    const bool on = !save->GetIsOnSettingButton(type);
    save->SetIsOnSettingButton(on, type);
    engine::log::Info(std::string(Quarrix::ToString(type)) + (on ? " on" : " off"));
}

}  // namespace

// The two switch commands hold the world by reference, so it must outlive any use of them. The
// win, lose and money commands capture nothing and start from GameManager::Instance() on each run.
void RegisterDebugCommands(engine::DebugConsole& console, engine::World& world) {
    console.Register("Debug.WinLevel", "wins every column of the level being played", [] { FinishColumns(true); });
    console.Register("Debug.LoseLevel", "loses the level being played", [] { FinishColumns(false); });
    console.Register("Debug.AddMoney", "adds 1000 money", [] {
        Quarrix::GameManager* game = Quarrix::GameManager::Instance();
        // With no game or no resource manager the command does nothing and logs nothing.
        if (Quarrix::ResourceManager* r = game ? game->ResourceManager() : nullptr)
            r->AddResourceCount(Quarrix::ResourceType::Money, Quarrix::MoneySource::FinishBonus, 1000);
    });
    console.Register("Debug.ToggleSounds", "switches the sound effects on or off (the save record's isOnSounds)",
                     [&world] { FlipSwitch(world, Quarrix::SettingButtonType::Sounds); });
    console.Register("Debug.ToggleMusic", "switches the background loop on or off (the save record's isOnBackgroundSound)",
                     [&world] { FlipSwitch(world, Quarrix::SettingButtonType::BackgroundSound); });
}

// Walks each root depth first and sums the counts of the nodes that carry a ColumnFighters. A node
// without one adds nothing itself, but its children are still visited: two such components holding
// 3 and 2 fighters at different depths give 5.
int CountFighters(engine::World& world) {
    struct Walk {
        static int Visit(const engine::Node& n) {
            int count = 0;
            if (auto* f = n.GetComponent<Quarrix::Roadsiege::ColumnFighters>()) count += f->FightersCount();
            for (std::size_t i = 0; i < n.ChildCount(); ++i) count += Visit(*n.Child(i));
            return count;
        }
    };
    int total = 0;
    for (std::size_t i = 0; i < world.RootCount(); ++i) total += Walk::Visit(*world.Root(i));
    return total;
}

}  // namespace roadsiege
