#include "content/game_setup.hpp"

#include "engine/core/world.hpp"

namespace roadsiege {
namespace {
// A stand-in scene until the game's own scenes exist: a spinning node and a routine that makes and
// destroys nodes, so a run exercises the lifecycle, routines and deferred destruction.
class Spinner : public engine::Component {
protected:
    void Start() override { StartRoutine(Spawn()); }
    void Update() override {
        GetNode()->SetLocalEulerAngles(GetNode()->LocalEulerAngles() + engine::Vec3(0.f, 90.f * GetWorld().time.deltaTime, 0.f));
    }
    engine::Routine Spawn() {
        for (int i = 0;; ++i) {
            engine::Node* n = GetWorld().CreateNode("Spark" + std::to_string(i), GetNode());
            GetWorld().Destroy(n, 0.5f);
            co_await engine::WaitSeconds{1.f};
        }
    }
};
}  // namespace

engine::RunnerGame MakeGame() {
    engine::RunnerGame game;
    game.install = [](engine::World& world, const std::string&) {
        world.Scenes().SetBuildList({{"Demo", [](engine::World& w) { w.CreateNode("Spinner")->AddComponent<Spinner>(); }}});
    };
    return game;
}

}  // namespace roadsiege
