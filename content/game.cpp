/*
 * Assembles what the runner needs of the game: the install step, a script verb that presses a
 * named button, and four report sections that describe the running game as JSON. The reports only
 * read state. Level, money and screens start from the GameManager singleton and test each link for
 * null, while the save section reads the key-value store directly.
 */
#include "content/game.hpp"

#include "content/scenes/scenes.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_manager.hpp"
#include "core/flow/level_template_choice.hpp"
#include "core/save/resource_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/ui.hpp"
#include "ui/screens/ui_manager.hpp"

namespace roadsiege {
namespace {

const char* StateName(Quarrix::LevelState s) {
    switch (s) {
        case Quarrix::LevelState::Start: return "Start";
        case Quarrix::LevelState::Fight: return "Fight";
        case Quarrix::LevelState::Finish: return "Finish";
    }
    // Reached only by a value outside the three cases. The switch has no default, so compilers
    // that check enums can flag a state added later.
    return "Start";
}

// The verb works in two steps: check looks at the arguments alone, and resolve needs the world to
// turn the name into a screen position.
engine::ScriptVerb PressVerb() {
    engine::ScriptVerb verb;
    verb.usage = "press NAME";
    verb.argCount = 1;
    // Reading args[0] relies on argCount having been enforced before this call.
    verb.check = [](const std::vector<std::string>& args) { return args[0].empty() ? std::string("press needs a button name") : std::string(); };
    // The position is looked up at the time of this call. A missing UI subsystem and an unknown or
    // hidden button end in the same error, with no gesture set.
    verb.resolve = [](engine::World& world, const std::vector<std::string>& args) {
        engine::VerbResult result;
        const engine::UI* ui = world.GetSubsystem<engine::UI>();
        std::optional<engine::Vec2> at = ui ? ui->ScreenCentreOfButton(args[0]) : std::nullopt;
        if (!at)
            result.error = "press " + args[0] + ": no shown button is on a node named '" + args[0] + "'";
        else
            result.gesture = engine::TapGesture{*at};
        return result;
    };
    return verb;
}

}  // namespace

nlohmann::ordered_json LevelReport(engine::World&) {
    const Quarrix::GameManager* game = Quarrix::GameManager::Instance();
    const Quarrix::LevelManager* levels = game ? game->LevelManager() : nullptr;
    const Quarrix::LevelController* level = levels ? levels->CurrentLevel() : nullptr;
    // A non-null level implies that game and levels are non-null too, so they are used below
    // without another test. The returned nullptr becomes JSON null.
    if (!level) return nullptr;
    const int n = static_cast<int>(game->CoreConfig().Levels().size());
    nlohmann::ordered_json out;
    out["index"] = levels->CurrentLevelIndex();
    // The index is the level number; the template is the list position worked out from it, the
    // list's length and the cycle offset.
    out["template"] = Quarrix::LevelTemplatePosition(levels->CurrentLevelIndex(), n, game->cycleLevelOffset);
    out["state"] = StateName(level->LevelState());
    return out;
}

nlohmann::ordered_json MoneyReport(engine::World&) {
    const Quarrix::GameManager* game = Quarrix::GameManager::Instance();
    const Quarrix::ResourceManager* resources = game ? game->ResourceManager() : nullptr;
    // Null here means no resource manager, which differs from a balance of 0.
    if (!resources) return nullptr;
    return resources->GetResourceCount(Quarrix::ResourceType::Money);
}

nlohmann::ordered_json ScreensReport(engine::World&) {
    // Made an array explicitly, since a default JSON value is null and an empty result must read
    // as [].
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    const Quarrix::GameManager* game = Quarrix::GameManager::Instance();
    const Quarrix::UIManager* ui = game ? game->UiManager() : nullptr;
    if (!ui) return out;
    // The casts give the braced list one element type. Names come out in this fixed order, not in
    // the order of opening.
    for (const Quarrix::UIBaseScreen* s : {static_cast<const Quarrix::UIBaseScreen*>(ui->GamePlayScreen()),
                                           static_cast<const Quarrix::UIBaseScreen*>(ui->ConfettiScreen()),
                                           static_cast<const Quarrix::UIBaseScreen*>(ui->WinScreen()),
                                           static_cast<const Quarrix::UIBaseScreen*>(ui->LoseScreen())})
        if (s && s->IsShown()) out.push_back(s->GetNode()->Name());
    return out;
}

nlohmann::ordered_json SaveReport(engine::World& world) {
    const engine::KeyValueStore* store = world.GetSubsystem<engine::KeyValueStore>();
    std::optional<std::string> text = store ? store->Get(Quarrix::SaveLoadController::kStoreKey) : std::nullopt;
    if (!text) return nullptr;
    // The false turns exceptions off, so malformed text gives a discarded value instead of
    // throwing.
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(*text, nullptr, false);
    // Text the game cannot read is shown as it stands rather than hidden.
    return parsed.is_discarded() ? nlohmann::ordered_json(*text) : parsed;
}

engine::RunnerGame MakeGame() {
    engine::RunnerGame game;
    game.install = [](engine::World& world, const std::string& dataDir) { InstallGame(world, dataDir); };
    game.verbs.emplace("press", PressVerb());
    game.report = {{"level", LevelReport}, {"money", MoneyReport}, {"screens", ScreensReport}, {"save", SaveReport}};
    return game;
}

}  // namespace roadsiege
