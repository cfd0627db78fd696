// One physics phase of a busy level, and the fighters' look-ahead rays.
//
// The level: columns of cells (static boxes on "Cell"), parked cars (kinematic bodies with a box and a
// driving trigger below them), fighters walking their columns (kinematic bodies with a capsule on
// "Fighter"), door and finish zones (static triggers) and a few crash parts falling under gravity.
// Of N colliders about 60% are cells, 12% cars, 6% car triggers, 15% fighters, 6% zones, 1% parts.
// Every frame all fighters and a fifth of the cars move.
//
// Release preset (cmake --preset release), g++ 12, AMD EPYC container with 15 cores shared with other
// builds (load average 4 to 6, so figures vary by about 30% from run to run), one thread.
// Targets: 0.54 ms a step at 1000 colliders, 6.6 ms at 10000.
//   BM_PhysicsStep/1000     0.18 ms
//   BM_PhysicsStep/10000    2.4 to 3.6 ms
//   BM_FighterRays/1000     0.10 ms for 150 rays (about 0.7 us a ray)
//   BM_FighterRays/10000    2.1 ms for 1500 rays (about 1.4 us a ray)
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"

using namespace engine;

namespace {
constexpr float kDt = 1.f / 60.f;
constexpr float kColumnGap = 2.f;
constexpr float kCellGap = 2.f;

struct Level {
    World world;
    Physics& physics = Physics::Get(world);
    std::vector<Node*> fighters;
    std::vector<Node*> drivingCars;
    int columns = 0;
    int cellsPerColumn = 0;
    float length = 0.f;

    explicit Level(int colliders) {
        const int cells = colliders * 60 / 100;
        const int cars = colliders * 12 / 100;
        const int carTriggers = colliders * 6 / 100;
        const int fighterCount = colliders * 15 / 100;
        const int parts = std::max(1, colliders / 100);
        const int zones = colliders - cells - cars - carTriggers - fighterCount - parts;  // and the ground

        columns = std::max(1, static_cast<int>(std::sqrt(static_cast<float>(cells) / 4.f)));
        cellsPerColumn = (cells + columns - 1) / columns;
        length = static_cast<float>(cellsPerColumn) * kCellGap;

        Node* ground = world.CreateNode("ground");
        ground->SetPosition(Vec3(0.f, -60.f, 0.f));
        ground->AddComponent<BoxCollider>(Vec3(10000.f, 1.f, 10000.f));  // where the crash parts land
        for (int i = 0; i < cells - 1; ++i) {
            Node* cell = world.CreateNode("cell");
            cell->SetLayer(RegisterLayer("Cell"));
            cell->SetPosition(CellPosition(i));
            cell->AddComponent<BoxCollider>(Vec3(1.8f, 0.2f, 1.8f));
        }
        for (int i = 0; i < cars; ++i) {
            Node* car = world.CreateNode("car");
            car->SetPosition(CellPosition(i * 5 % cells) + Vec3(0.f, 0.6f, 0.f));
            car->AddComponent<Rigidbody>(true);
            car->AddComponent<BoxCollider>(Vec3(1.f, 1.f, 1.6f));
            if (i < carTriggers) {
                Node* trigger = world.CreateNode("drivingTrigger", car);
                trigger->SetLocalPosition(Vec3(0.f, 0.f, 1.2f));
                trigger->AddComponent<BoxCollider>(Vec3(1.f, 1.f, 0.8f), Vec3(0.f), true);
            }
            if (i % 5 == 0) drivingCars.push_back(car);
        }
        for (int i = 0; i < fighterCount; ++i) {
            Node* fighter = world.CreateNode("fighter");
            fighter->SetLayer(RegisterLayer("Fighter"));
            const int column = i % columns;
            const float z = std::fmod(static_cast<float>(i) * 0.37f, length);
            fighter->SetPosition(Vec3(static_cast<float>(column) * kColumnGap, 1.f, z));
            fighter->AddComponent<Rigidbody>(true);
            fighter->AddComponent<CapsuleCollider>(0.3f, 1.6f);
            fighters.push_back(fighter);
        }
        for (int i = 0; i < zones; ++i) {
            Node* zone = world.CreateNode("zone");
            const int column = i % columns;
            const bool finish = (i / columns) % 2 == 0;
            zone->SetPosition(Vec3(static_cast<float>(column) * kColumnGap, 1.f, finish ? length : -2.f));
            zone->AddComponent<BoxCollider>(Vec3(1.8f, 2.f, 1.f), Vec3(0.f), true);
        }
        for (int i = 0; i < parts; ++i) {
            Node* part = world.CreateNode("crashPart");
            // Flung apart over the ground, as after a few crashes; some land on others.
            part->SetPosition(Vec3(static_cast<float>(i % 20) * 1.5f, -55.f + static_cast<float>(i % 3), -10.f - static_cast<float>(i / 20) * 1.5f));
            part->AddComponent<Rigidbody>(false, 0.5f);
            part->AddComponent<BoxCollider>(Vec3(0.5f));
        }
        world.Run(10, kDt);  // settle: first overlaps and enters
    }

    Vec3 CellPosition(int i) const {
        return Vec3(static_cast<float>(i % columns) * kColumnGap, 0.f, static_cast<float>(i / columns) * kCellGap);
    }

    void Move() {
        for (Node* f : fighters) {
            Vec3 p = f->Position();
            p.z += 1.5f * kDt;
            if (p.z > length + 1.f) p.z = -3.f;  // walks through the zones at both ends
            f->SetPosition(p);
        }
        for (Node* c : drivingCars) {
            Vec3 p = c->Position();
            p.z += 4.f * kDt;
            if (p.z > length) p.z = 0.f;
            c->SetPosition(p);
        }
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        level.Move();
        level.world.Step(kDt);
    }
    state.counters["colliders"] = static_cast<double>(level.physics.ColliderCount());
}
BENCHMARK(BM_PhysicsStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FighterRays(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    const LayerMaskBits mask = LayerMask::GetMask({"Fighter"});
    int hits = 0;
    for (auto _ : state) {
        for (Node* f : level.fighters) {
            // From just ahead of the fighter's own capsule, as the detection node does.
            const auto hit = level.physics.Raycast(f->Position() + Vec3(0.f, 0.f, 0.35f), kForward, 3.f, mask);
            hits += hit ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["rays"] = static_cast<double>(level.fighters.size());
}
BENCHMARK(BM_FighterRays)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}  // namespace
