#include "engine/render/particle_system.hpp"
#include "engine/reflect/registry.hpp"

#include "engine/core/world.hpp"

namespace engine {

void ParticleSystem::Play() {
    if (playing_ || !IsActiveAndEnabled()) return;
    playing_ = true;
    time_ = 0.f;
    ++playCount_;
    startFrame_ = GetWorld().time.frameCount;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { playing_ = false; }

void ParticleSystem::Update() {
    // The frame it started in counts as its time zero.
    if (!playing_ || GetWorld().time.frameCount == startFrame_) return;
    time_ += GetWorld().time.deltaTime;
    if (!loop && time_ >= duration) playing_ = false;
}

namespace {
const reflect::ComponentType<ParticleSystem> kParticleSystem{"ParticleSystem", [](auto& t) {
    t.Field("playOnAwake", &ParticleSystem::playOnAwake).Field("loop", &ParticleSystem::loop).Field("duration", &ParticleSystem::duration);
}};
}  // namespace

}  // namespace engine
