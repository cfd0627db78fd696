#pragma once
// How money paid at a death is shown: the display made at the place of death, and how long it lives.
namespace engine {
class Template;
}

struct MoneySpawnerCanvasConfig {
    // Root carries a BaseUIMoneySpawner.
    const engine::Template* moneySpawner = nullptr;
    float destroyTime = 3.f;  // seconds after which the display is destroyed

    const engine::Template* MoneySpawner() const { return moneySpawner; }
    float DestroyTime() const { return destroyTime; }
};
