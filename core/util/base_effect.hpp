#pragma once
// The root component of every visual effect template (merge, explosion, death). The node's visuals
// play by themselves when it becomes active; StartEffect is the hook for effects that need more.
#include "core/util/pool_object.hpp"
#include "engine/core/component.hpp"

namespace Quarrix {

class BaseEffect : public engine::Component, public IPoolObject {
public:
    virtual void StartEffect() {}

    engine::Node* SceneNode() const override { return GetNode(); }
    void RetunrToPool() override {}
};

}  // namespace Quarrix
