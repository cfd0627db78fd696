#include "core/util/game_layers.hpp"

#include <stdexcept>
#include <string>

#include "engine/physics/layers.hpp"
#include "engine/physics/physics.hpp"

namespace Quarrix {

void RegisterGameLayers() {
    struct Entry {
        const char* name;
        int number;
    };
    static constexpr Entry kLayers[] = {
        {"Cell", GameLayers::Cell},
        {"DragArea", GameLayers::DragArea},
        {"Fighter", GameLayers::Fighter},
        {"DeadFighter", GameLayers::DeadFighter},
    };
    for (const Entry& e : kLayers) {
        const int got = engine::RegisterLayer(e.name);
        // Another name took the number first: the game's layer numbers would not match its templates.
        if (got != e.number)
            throw std::logic_error(std::string("RegisterGameLayers: layer '") + e.name + "' got number " + std::to_string(got) + " instead of " +
                                   std::to_string(e.number) + "; register the game's layers before any other");
    }
}

void ConfigureGameLayerCollisions(engine::World& world) {
    engine::Physics& physics = engine::Physics::Get(world);
    for (int layer = 0; layer < engine::kLayerCount; ++layer) physics.SetLayerCollision(GameLayers::DeadFighter, layer, false);
}

namespace {
// The layers are the game's from the start of the program, before any template is read or built. (The
// game is linked as an object library, so this runs in every program that uses it.)
[[maybe_unused]] const bool kGameLayersRegistered = (RegisterGameLayers(), true);
}  // namespace

}  // namespace Quarrix
