#pragma once
// Engine services and per-frame systems (physics, tweens, animation, interface input, the store...)
// register with the world as subsystems; the world runs each in the phases it asks for.
#include <cstdint>

namespace engine {

class World;
class Node;

enum class Phase : std::uint32_t {
    Input = 1u << 0,
    Tweens = 1u << 1,
    Animation = 1u << 2,
    Physics = 1u << 3,
    Draw = 1u << 4,
};

class Subsystem {
public:
    virtual ~Subsystem() = default;
    // A bit set of the phases Run is called in (0: a pure service).
    virtual std::uint32_t Phases() const { return 0; }
    virtual void Run(Phase /*phase*/, World& /*world*/) {}
    // A node's layer changed (physics re-filters its colliders).
    virtual void OnLayerChanged(Node& /*node*/) {}
};

}  // namespace engine
