#pragma once
// A particle emitter. With playOnAwake it plays each time its node becomes active, so a pooled effect
// plays again whenever it is taken from its pool. It stops when its node is deactivated, when Stop is
// called, or, without loop, after duration seconds of scaled time.
//
// The particles themselves are never simulated frame by frame: every particle's birth, path and look
// follow from the settings, the seed, the play count and the system's time alone (Evaluate). Headless,
// a system costs one addition a frame; drawn, the same time always shows the same particles.
#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

enum class ParticleShape {
    Point,      // all from the node's position
    Sphere,     // from inside a sphere of shapeRadius, outwards
    Hemisphere, // the upper half of that sphere (the node's +Y half)
    Cone,       // from a disc of shapeRadius, within coneAngle of the node's +Y
    Box,        // from inside a box of boxSize, along the node's +Y
};

// How one particle looks: a soft round dot, or a flat spinning scrap (confetti).
enum class ParticleLook { Soft, Square };

struct ParticleBurst {
    float time = 0.f;  // seconds into each cycle
    int count = 10;
};

class ParticleSystem : public Component {
public:
    bool playOnAwake = true;
    bool loop = true;
    float duration = 5.f;  // seconds of one cycle

    // --- emission ---
    float rateOverTime = 10.f;  // particles a second while playing
    std::vector<ParticleBurst> bursts;
    int maxParticles = 300;  // alive at once; the oldest are dropped beyond it

    // --- each particle, chosen at random within the [x, y] ranges ---
    Vec2 startLifetime{1.f, 1.f};
    Vec2 startSpeed{2.f, 3.f};
    Vec2 startSize{0.2f, 0.3f};          // world units across
    Vec2 startSpin{0.f, 0.f};            // degrees a second
    std::vector<Vec4> startColors{Vec4(1.f)};  // one of these, at random
    float gravityModifier = 0.f;         // times the world's gravity (9.81 down)
    float drag = 0.f;                    // slowing, per second
    float endSize = 1.f;                 // size at the end of life, times the start size
    bool fadeOut = true;                 // alpha falls to 0 over the last part of its life
    bool additive = false;               // adds light rather than covering (sparks, flashes)
    ParticleLook look = ParticleLook::Soft;

    // --- where they start ---
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0.f;
    float coneAngle = 25.f;  // degrees from the node's +Y
    Vec3 boxSize{1.f};
    int seed = 0;  // the same seed, the same pattern

    // Starts from the beginning unless already playing. Does nothing while the system is not active
    // and enabled (activate its node first).
    void Play();
    // Stops and clears: no particle is left on screen.
    void Stop();
    bool IsPlaying() const { return playing_; }
    // Scaled seconds since the last Play started it. After a one-shot ends by itself it keeps counting
    // until its last particles have died, so they fade out rather than vanish.
    float Time() const { return time_; }
    // How many times it has started playing.
    int PlayCount() const { return playCount_; }
    // Whether Evaluate may return particles (playing, or a one-shot's last particles still alive).
    bool HasParticles() const { return playing_ || lingering_; }

    struct Particle {
        Vec3 position{0.f};  // world space
        Vec4 color{1.f};
        float size = 0.f;      // world units across
        float rotation = 0.f;  // degrees, about the view direction
    };
    // The particles alive at the current time, oldest first, placed with the node's present pose;
    // gravity pulls along the world's -Y whatever the node's rotation.
    void Evaluate(std::vector<Particle>& out) const;
    // The same for a given time since Play (tests, previews).
    void EvaluateAt(float time, std::vector<Particle>& out) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float LongestLife() const;

    bool playing_ = false;
    bool lingering_ = false;
    float time_ = 0.f;
    int playCount_ = 0;
    std::uint64_t startFrame_ = 0;
};

}  // namespace engine
