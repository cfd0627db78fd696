#pragma once
// Tiny poolable templates and a scene with a pool manager, built in code for the pool and effect tests.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/util/base_effect.hpp"
#include "core/util/pool.hpp"
#include "core/util/pool_manager.hpp"
#include "core/util/pool_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace pooltest {

// A poolable object that counts its resets and its enables.
class Chip : public engine::Component, public Quarrix::IPoolObject {
public:
    engine::Node* SceneNode() const override { return GetNode(); }
    void RetunrToPool() override { ++resets; }
    int resets = 0;
    int enables = 0;

protected:
    void OnEnable() override { ++enables; }
};

// An effect that counts how often it was started.
class Spark : public Quarrix::BaseEffect {
public:
    void StartEffect() override { ++starts; }
    int starts = 0;
};

struct PoolSpec {
    const engine::Template* prefab;
    int count;
    bool active = true;
};

class PoolScene : public ::testing::Test {
protected:
    static constexpr float kDt = 0.1f;

    engine::Template chip{"Chip", [](engine::Node& root) { root.AddComponent<Chip>(); }};
    engine::Template bolt{"Bolt", [](engine::Node& root) { root.AddComponent<Chip>(); }};
    engine::Template spark{"Spark", [](engine::Node& root) { root.AddComponent<Spark>(); }};
    engine::Template bare{"Bare", [](engine::Node&) {}};
    std::deque<engine::Template> managers;  // outlive the world: nodes remember their template
    engine::World world;

    // A manager node with one child pool node per entry, in order, made as one template so the manager
    // finds its pools when it is created.
    engine::Node* MakeManager(std::vector<PoolSpec> specs, engine::Vec3 poolPosition = engine::Vec3(0.f)) {
        managers.emplace_back("PoolManager" + std::to_string(managers.size()), [specs, poolPosition](engine::Node& root) {
            root.AddComponent<Quarrix::PoolManager>();
            for (std::size_t i = 0; i < specs.size(); ++i) {
                engine::Node* n = root.GetWorld().CreateNode("pool" + std::to_string(i), &root);
                n->SetLocalPosition(poolPosition);
                n->AddComponent<Quarrix::Pool>(specs[i].prefab, specs[i].count);
                n->SetActive(specs[i].active);
            }
        });
        return world.Instantiate(managers.back());
    }

    static Quarrix::Pool* PoolOf(engine::Node* manager, std::size_t i) { return manager->Child(i)->GetComponent<Quarrix::Pool>(); }
    Quarrix::IPoolObject* TemplateObject(const engine::Template& t) { return world.Prototype(t).GetComponent<Quarrix::IPoolObject>(); }
    static Chip* AsChip(Quarrix::IPoolObject* o) { return dynamic_cast<Chip*>(o); }

    Quarrix::IPoolObject* Get(const engine::Template& t, engine::Node* parent = nullptr, engine::Vec3 at = engine::Vec3(0.f),
                              engine::Quat rot = engine::Quat(1.f, 0.f, 0.f, 0.f)) {
        return Quarrix::PoolManager::Instance()->GetPoolObject(TemplateObject(t), at, rot, parent);
    }
    void RunSeconds(float seconds) { world.Run(static_cast<int>(seconds / kDt + 0.5f), kDt); }
};

}  // namespace pooltest
