#pragma once
// A world with physics, stepped at the fixed physics rate, and helpers that build collider nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"

namespace physics_test {

using namespace engine;

inline constexpr float kDt = 1.f / 60.f;

// Layers of these tests' own, named as a game would name them; RegisterLayer hands back the number a
// name already has, so the tests agree with whatever else registered it first.
namespace testlayers {
inline const int Default = engine::layers::Default;
inline const int Cell = RegisterLayer("Cell");
inline const int DragArea = RegisterLayer("DragArea");
inline const int Fighter = RegisterLayer("Fighter");
inline const int DeadFighter = RegisterLayer("DeadFighter");
}  // namespace testlayers

// Writes "<node> enter <other node>" / "<node> exit <other node>" lines into a shared log.
class TriggerLog : public Component {
public:
    explicit TriggerLog(std::vector<std::string>& log) : log_(&log) {}
    void OnTriggerEnter(Collider& other) override { log_->push_back(GetNode()->Name() + " enter " + other.GetNode()->Name()); }
    void OnTriggerExit(Collider& other) override { log_->push_back(GetNode()->Name() + " exit " + other.GetNode()->Name()); }

private:
    std::vector<std::string>* log_;
};

class PhysicsTest : public ::testing::Test {
protected:
    World world;
    Physics& physics = Physics::Get(world);
    std::vector<std::string> log;

    std::vector<std::string> Take() { return std::exchange(log, {}); }

    Node* Box(const std::string& name, const Vec3& position, const Vec3& size, bool trigger = false, Node* parent = nullptr) {
        Node* n = world.CreateNode(name, parent);
        n->SetPosition(position);
        n->AddComponent<BoxCollider>(size, Vec3(0.f), trigger);
        return n;
    }
    // A node that game code moves: a kinematic body with a box, listening for trigger callbacks.
    Node* Mover(const std::string& name, const Vec3& position, const Vec3& size = Vec3(1.f)) {
        Node* n = Box(name, position, size);
        n->AddComponent<Rigidbody>(true);
        n->AddComponent<TriggerLog>(log);
        return n;
    }
    Node* TriggerZone(const std::string& name, const Vec3& position, const Vec3& size = Vec3(2.f)) {
        Node* n = Box(name, position, size, true);
        n->AddComponent<TriggerLog>(log);
        return n;
    }
};

}  // namespace physics_test
