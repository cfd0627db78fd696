/*
 * Switches a node and its particle system together. Play and Stop both run AwakeInit first, so
 * either can be the first call. Play activates the node before starting the particles; Stop halts
 * them before deactivating it.
 */
#include "ui/screens/confetti.hpp"

#include "engine/core/node.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {

void Confetti::AwakeInit() {
    initComponent.AwakeInit([this] {
        particles = GetNode()->GetComponent<engine::ParticleSystem>();
        return true;
    });
}

void Confetti::Play() {
    AwakeInit();
    GetNode()->SetActive(true);
    if (particles) particles->Play();
}

void Confetti::Stop() {
    AwakeInit();
    if (particles) particles->Stop();
    GetNode()->SetActive(false);
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Confetti> kConfettiType{"Confetti", [](auto& t) {
    t.template Requires<engine::ParticleSystem>();
}};
}  // namespace
