#pragma once
#include "core/util/init_component.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class ParticleSystem;
}

namespace Quarrix {

// The confetti of a won level: plays only while the confetti screen is shown.
class Confetti : public engine::Component {
public:
    void Play();
    void Stop();

private:
    void AwakeInit();
    engine::Ref<engine::ParticleSystem> particles;
    InitComponent initComponent;
};

}  // namespace Quarrix
