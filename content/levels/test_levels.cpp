/*
 * Makes a list of bare levels, each a template whose builder puts a field below the root and then
 * the controller on it.
 */
#include "content/levels/test_levels.hpp"

#include <string>

#include "core/flow/level_controller.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "field/grid/game_field.hpp"

namespace roadsiege {

std::vector<std::unique_ptr<engine::Template>> MakeTestLevels(int count) {
    std::vector<std::unique_ptr<engine::Template>> levels;
    for (int i = 0; i < count; ++i) {
        // The builder captures nothing, so unlike the field levels these templates need no content
        // that outlives them.
        levels.push_back(std::make_unique<engine::Template>("TestLevel" + std::to_string(i), [](engine::Node& root) {
            // The field first, so the controller finds it when it is created.
            engine::Node* field = root.GetWorld().CreateNode("GameField", &root);
            field->AddComponent<Quarrix::Roadsiege::GameField>();
            root.AddComponent<Quarrix::LevelController>();
        }));
    }
    return levels;
}

}  // namespace roadsiege
