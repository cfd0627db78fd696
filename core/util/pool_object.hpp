#pragma once
// What a pool can hold. Implemented by components alongside engine::Component:
//   class Fighter : public engine::Component, public IPoolObject { ... };
// A template's IPoolObject (the one on its prototype) names the template when asking the pool manager
// for a copy.
namespace engine {
class Node;
}

namespace Quarrix {

class IPoolObject {
public:
    virtual ~IPoolObject() = default;

    // The node that carries the object; the pool moves, shows and hides this node.
    virtual engine::Node* SceneNode() const = 0;
    // Called as the object goes back on its pool's idle stack: reset for the next user.
    virtual void RetunrToPool() = 0;

protected:
    IPoolObject() = default;
    IPoolObject(const IPoolObject&) = default;
    IPoolObject& operator=(const IPoolObject&) = default;
};

}  // namespace Quarrix
