#pragma once
// What a car's fighter spawner produces at one merge level, and how often.
namespace engine {
class Template;
}

struct FighterSpawnerConfig {
    // Root carries a BaseColumnFighter.
    const engine::Template* rowFighterPrefab = nullptr;
    float timerToFirstSpawn = 0.5f;  // seconds of active time before the first fighter
    float timeSpawnInterval = 5.f;   // seconds between later fighters
    float randomOffset = 0.f;        // half-width of the random jitter, seconds

    const engine::Template* RowFighterPrefab() const { return rowFighterPrefab; }
    float TimerToFirstSpawn() const { return timerToFirstSpawn; }
    float TimeSpawnInterval() const { return timeSpawnInterval; }
    float RandomOffset() const { return randomOffset; }
};
