// Where the enemies come out is never under the interface: on every level's field, each prison's
// doorway, as the main camera sees it, is clear of every widget the gameplay screen shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_install.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_manager.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect.hpp"
#include "field/grid/column.hpp"
#include "field/grid/game_field.hpp"
#include "run/prison/prison_station.hpp"
#include "ui/screens/screens.hpp"
#include "ui/screens/ui_manager.hpp"

namespace {

bool Overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Every shown, drawn widget below the node (its rectangle), with its path for the message.
void Widgets(const engine::Node& n, const std::string& path, std::vector<std::pair<std::string, engine::ScreenRect>>& out) {
    if (!n.ActiveInHierarchy()) return;
    const engine::UIRect* rect = n.GetComponent<engine::UIRect>();
    const bool drawn = n.GetComponent<engine::Image>() || n.GetComponent<engine::Text>();
    if (rect && drawn) out.emplace_back(path, rect->Bounds());
    for (std::size_t i = 0; i < n.ChildCount(); ++i) Widgets(*n.Child(i), path + "/" + n.Child(i)->Name(), out);
}

}  // namespace

TEST(HudLayout, NoWidgetOfTheGameplayScreenCoversAPrisonsDoorway) {
    engine::World world;
    world.AddSubsystem<engine::KeyValueStore, engine::MemoryStore>();
    roadsiege::InstallGame(world, "", {roadsiege::BuiltInContent(), {}});
    world.Scenes().LoadScene(0);
    world.Run(150, 1.f / 60.f);
    Quarrix::GameManager* game = Quarrix::GameManager::Instance();
    ASSERT_NE(game, nullptr);
    // The first level (two lanes) and the second (five): the two fields the campaign has.
    for (int level : {0, 1}) {
        SCOPED_TRACE("level " + std::to_string(level));
        game->StartNewGame(level);
        world.Run(3, 1.f / 60.f);
        const engine::Camera* camera = engine::Camera::Main(world);
        const auto* field = game->LevelManager()->CurrentLevel()->GameField();
        ASSERT_TRUE(camera && field);
        std::vector<std::pair<std::string, engine::ScreenRect>> widgets;
        const engine::Node* screen = game->UiManager()->GamePlayScreen()->GetNode();
        Widgets(*screen, screen->Name(), widgets);
        ASSERT_GT(widgets.size(), 5u);
        for (std::size_t c = 0; c < field->columns.size(); ++c) {
            const Quarrix::Roadsiege::PrisonStation* prison = field->columns[c]->PrisonStation();
            ASSERT_NE(prison, nullptr);
            // The doorway: 1.6 wide and 2 high across the station's front.
            engine::ScreenRect door{engine::Vec2(1e9f), engine::Vec2(-1e9f)};
            for (float x : {-0.8f, 0.8f})
                for (float y : {0.f, 2.f}) {
                    const engine::Vec3 s = camera->WorldToScreenPoint(prison->GetNode()->TransformPoint({x, y, -0.3f}));
                    door.min = glm::min(door.min, engine::Vec2(s.x, s.y));
                    door.max = glm::max(door.max, engine::Vec2(s.x, s.y));
                }
            ASSERT_LT(door.max.y, 1280.f) << "column " << c << "'s doorway is on the screen";
            for (const auto& [path, rect] : widgets)
                EXPECT_FALSE(Overlap(door, rect)) << path << " covers column " << c << "'s doorway (y " << door.min.y << " to " << door.max.y << ")";
        }
    }
}
