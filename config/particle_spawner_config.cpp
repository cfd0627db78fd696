/*
 * Registers the record that tells a money display which label to release and how that label tilts,
 * drifts and expires.
 */
#include "config/particle_spawner_config.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::RecordType<Quarrix::ParticleSpawnerConfig> kParticleSpawnerConfigType{"ParticleSpawnerConfig", [](auto& t) {
    // The strings are the keys content files use, so isRandomPoition has to be spelled there
    // exactly as here.
    t.Field("shopLabel", &Quarrix::ParticleSpawnerConfig::shopLabel).Required()
        .Field("minRotationLabel", &Quarrix::ParticleSpawnerConfig::minRotationLabel)
        .Field("maxRotationLabel", &Quarrix::ParticleSpawnerConfig::maxRotationLabel)
        .Field("moveSpeed", &Quarrix::ParticleSpawnerConfig::moveSpeed).Range(0, 1000)
        .Field("liveTime", &Quarrix::ParticleSpawnerConfig::liveTime).Range(0, 60)
        .Field("isRandomPoition", &Quarrix::ParticleSpawnerConfig::isRandomPoition);
}};
}  // namespace
