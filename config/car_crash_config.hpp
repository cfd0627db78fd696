#pragma once
// What a wrecked car shows: its explosion, and how the money it pays back flies.
namespace engine {
class Template;
}
struct MoneySpawnerCanvasConfig;

namespace Quarrix::Roadsiege {

struct CarCrashConfig {
    // Root carries a BaseEffect.
    const engine::Template* carExplosionEffect = nullptr;
    const ::MoneySpawnerCanvasConfig* moneySpawnerCanvasConfig = nullptr;

    const engine::Template* CarExplosionEffect() const { return carExplosionEffect; }
    const ::MoneySpawnerCanvasConfig* MoneySpawnerCanvasCfg() const { return moneySpawnerCanvasConfig; }
};

}  // namespace Quarrix::Roadsiege
