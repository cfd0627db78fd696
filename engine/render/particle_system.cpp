/*
 * Computes particles as a function of time instead of storing them. Play, Stop and Update only
 * move a clock and two flags: playing, and lingering while a finished one-shot's last particles
 * die. EvaluateAt works backwards from a time: it lists the births recent enough to be alive,
 * sorts them by age, and rebuilds each particle from random numbers keyed by seed, play count,
 * cycle, stream and index. Since nothing is kept between calls, any time can be evaluated in any
 * order.
 */
#include "engine/render/particle_system.hpp"
#include "engine/reflect/registry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>

#include "engine/core/node.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
constexpr float kFadePart = 0.4f;  // the last part of a life over which fadeOut takes the alpha away

// A small counter-based random source: the same key always gives the same numbers, whatever was
// drawn before, so one particle never depends on another.
class ParticleRandom {
public:
    // Mixing between the keys makes their order count, so swapping two values gives another
    // sequence.
    ParticleRandom(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d)
        : state_(Mix(Mix(Mix(Mix(a) ^ b) ^ c) ^ d)) {}
    float Next() {
        state_ = Mix(state_ + 0x9E3779B97F4A7C15ull);
        // Keeps the top 24 bits, as many as a float holds exactly, so the result lies in [0, 1)
        // and never rounds up to 1.
        return static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 24);
    }
    float Range(Vec2 r) { return r.x + (r.y - r.x) * Next(); }

private:
    static std::uint64_t Mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t state_;
};

// One particle's birth time and identity. Stream 0 is the steady emission and stream b + 1 is
// burst b; index counts within the stream and cycle.
struct Birth {
    float time;
    std::uint64_t cycle, stream, index;
};

Vec3 RandomDirection(ParticleRandom& rng) {
    // Equal steps of height on a sphere cover equal areas, so a uniform z with a uniform angle
    // gives directions without crowding at the poles.
    const float z = rng.Next() * 2.f - 1.f;
    const float phi = rng.Next() * 2.f * glm::pi<float>();
    const float s = std::sqrt(std::max(0.f, 1.f - z * z));
    return {s * std::cos(phi), z, s * std::sin(phi)};
}

}  // namespace

void ParticleSystem::Play() {
    if (playing_ || !IsActiveAndEnabled()) return;
    playing_ = true;
    lingering_ = false;
    time_ = 0.f;
    // Part of each particle's random key, so every play looks different even with the same seed.
    ++playCount_;
    startFrame_ = GetWorld().time.frameCount;
}

void ParticleSystem::Stop() {
    playing_ = false;
    lingering_ = false;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(); }

// Takes the larger end whichever way round the range is written, and never less than 0.
float ParticleSystem::LongestLife() const { return std::max({0.f, startLifetime.x, startLifetime.y}); }

void ParticleSystem::Update() {
    // The frame it started in counts as its time zero.
    if ((!playing_ && !lingering_) || GetWorld().time.frameCount == startFrame_) return;
    time_ += GetWorld().time.deltaTime;
    if (playing_ && !loop && time_ >= duration) {
        playing_ = false;
        // With duration 5 and lives up to 2 seconds, lingering lasts until time 7. A single long
        // step past 7 skips it altogether.
        lingering_ = time_ < duration + LongestLife();
    } else if (lingering_ && time_ >= duration + LongestLife()) {
        lingering_ = false;
    }
}

void ParticleSystem::Evaluate(std::vector<Particle>& out) const {
    if (!HasParticles()) {
        out.clear();
        return;
    }
    EvaluateAt(time_, out);
}

void ParticleSystem::EvaluateAt(float t, std::vector<Particle>& out) const {
    out.clear();
    // Keeps the divisions by the cycle length finite when duration is zero or negative.
    const float cycleLength = std::max(duration, 1e-3f);
    const float life = LongestLife();
    if (t < 0.f || life <= 0.f) return;
    const float emissionEnd = loop ? std::numeric_limits<float>::infinity() : cycleLength;

    // Every birth in [t - life, t]: the bursts and the steady stream of each cycle that overlaps it.
    std::vector<Birth> births;
    // Nothing born earlier than this can still be alive, so the work depends on the longest life
    // and not on how long the system has played.
    const float from = std::max(0.f, t - life);
    const auto firstCycle = static_cast<std::uint64_t>(std::floor(from / cycleLength));
    const auto lastCycle = static_cast<std::uint64_t>(std::floor(t / cycleLength));
    for (std::uint64_t c = firstCycle; c <= lastCycle; ++c) {
        const float start = static_cast<float>(c) * cycleLength;
        // For a one-shot the emission end equals one cycle, so cycle 1 stops here and only cycle 0
        // emits.
        if (start >= emissionEnd) break;
        for (std::size_t b = 0; b < bursts.size(); ++b) {
            // A burst time beyond the cycle is pulled to its end. In a one-shot that is the
            // emission end itself, so the check below drops the burst.
            const float at = start + std::clamp(bursts[b].time, 0.f, cycleLength);
            if (at < from || at > t || at >= emissionEnd) continue;
            for (int i = 0; i < bursts[b].count; ++i) births.push_back({at, c, b + 1, static_cast<std::uint64_t>(i)});
        }
        if (rateOverTime > 0.f) {
            const double interval = 1.0 / static_cast<double>(rateOverTime);
            // Duration 5 at 10 a second gives 50 births, k from 0 to 49; k = 50 would fall on the
            // next cycle's first birth. The small epsilon stops a rounding error from turning 50
            // into 51.
            const auto perCycle = static_cast<long long>(std::ceil(static_cast<double>(cycleLength) / interval - 1e-9));
            // The first and last births inside the window, found without stepping through earlier
            // ones. At 10 a second, with t = 2.05 and a longest life of 1, from is 1.05, so k runs
            // from ceil(10.5) = 11 to floor(20.5) = 20: ten births. The clamps below hold k within
            // this cycle.
            long long k0 = static_cast<long long>(std::ceil((static_cast<double>(from) - start) / interval - 1e-9));
            long long k1 = static_cast<long long>(std::floor((static_cast<double>(t) - start) / interval + 1e-9));
            k0 = std::max(k0, 0ll);
            k1 = std::min(k1, perCycle - 1);
            for (long long k = k0; k <= k1; ++k) {
                const float at = start + static_cast<float>(static_cast<double>(k) * interval);
                if (at >= emissionEnd) break;
                births.push_back({at, c, 0, static_cast<std::uint64_t>(k)});
            }
        }
    }
    // Oldest first, which the trim at the end relies on. Being stable, the sort keeps births of
    // equal time in the order they were listed.
    std::stable_sort(births.begin(), births.end(), [](const Birth& a, const Birth& b) { return a.time < b.time; });

    const Node& node = *GetNode();
    const Mat4& toWorld = node.LocalToWorld();
    // The matrix without its translation: directions turn and stretch with the node but are not
    // moved by its position.
    const glm::mat3 axes(toWorld);
    const Vec3 scale = node.LossyScale();
    // A particle has one size, so under uneven scaling the largest axis decides.
    const float sizeScale = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    const float coneCos = std::cos(glm::radians(std::clamp(coneAngle, 0.f, 180.f)));

    for (const Birth& b : births) {
        // Multiplying by 1024 keeps the streams of different cycles apart while stream numbers
        // stay below 1024. Going through 32 bits gives a negative seed a fixed unsigned value.
        ParticleRandom rng(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)), static_cast<std::uint64_t>(playCount_), b.cycle * 1024 + b.stream, b.index);
        // The draws below must keep their order: an extra one in the middle would change every
        // later value of every particle.
        const float lifetime = rng.Range(startLifetime);
        const float age = t - b.time;
        // The window was cut for the longest possible life; particles that drew a shorter one are
        // dropped here.
        if (age < 0.f || age >= lifetime || lifetime <= 0.f) continue;

        Vec3 origin(0.f), dir(0.f, 1.f, 0.f);
        switch (shape) {
            case ParticleShape::Point: dir = RandomDirection(rng); break;
            case ParticleShape::Sphere:
            case ParticleShape::Hemisphere:
                dir = RandomDirection(rng);
                if (shape == ParticleShape::Hemisphere) dir.y = std::abs(dir.y);
                // The cube root spreads starts evenly through the volume: a draw of 0.125 lands at
                // half the radius, and half the radius encloses an eighth of the sphere.
                origin = dir * shapeRadius * std::cbrt(rng.Next());
                break;
            case ParticleShape::Cone: {
                // Uniform in the cosine, not the angle, so directions cover the cone's cap evenly
                // instead of bunching round its axis. An angle of 0 gives exactly +Y.
                const float cosT = 1.f - rng.Next() * (1.f - coneCos);
                const float sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
                const float phi = rng.Next() * 2.f * glm::pi<float>();
                dir = Vec3(sinT * std::cos(phi), cosT, sinT * std::sin(phi));
                // The square root does for the disc's area what the cube root does for the
                // sphere's volume.
                const float r = shapeRadius * std::sqrt(rng.Next());
                const float a = rng.Next() * 2.f * glm::pi<float>();
                origin = Vec3(r * std::cos(a), 0.f, r * std::sin(a));
                break;
            }
            case ParticleShape::Box:
                origin = (Vec3(rng.Next(), rng.Next(), rng.Next()) - 0.5f) * boxSize;
                break;
        }
        const float speed = rng.Range(startSpeed);
        const float size = rng.Range(startSize);
        const float spin0 = rng.Next() * 360.f;
        const float spin = rng.Range(startSpin);
        // The last draw, so skipping it for an empty list (white) shifts no other value. With
        // three colours the index is 0, 1 or 2.
        const Vec4 color = startColors.empty() ? Vec4(1.f) : startColors[std::min(startColors.size() - 1, static_cast<std::size_t>(rng.Next() * static_cast<float>(startColors.size())))];

        // The distance covered by a speed that decays as exp(-drag * age). It approaches speed /
        // drag, so speed 3 with drag 2 never gets past 1.5. Without drag that formula would divide
        // by zero, hence the plain product.
        const float travelled = drag > 0.f ? speed * (1.f - std::exp(-drag * age)) / drag : speed * age;
        Particle p;
        // Gravity is subtracted after the node's matrix, so neither its rotation nor its scale
        // affects the fall: 4.905 units after one second at a modifier of 1.
        p.position = Vec3(toWorld * Vec4(origin, 1.f)) + axes * (dir * travelled) - Vec3(0.f, 0.5f * kGravity * gravityModifier * age * age, 0.f);
        const float k = age / lifetime;
        p.size = size * sizeScale * (1.f + (endSize - 1.f) * k);
        p.color = color;
        // Full alpha until 60% of the life has passed, then a straight fall: at k = 0.8 it is 0.2
        // / 0.4 = 0.5. It multiplies the colour's own alpha.
        if (fadeOut) p.color.w *= std::clamp((1.f - k) / kFadePart, 0.f, 1.f);
        p.rotation = spin0 + spin * age;
        out.push_back(p);
    }
    // Erases from the front, where the oldest are. A negative maximum means no limit.
    if (maxParticles >= 0 && out.size() > static_cast<std::size_t>(maxParticles))
        out.erase(out.begin(), out.end() - maxParticles);
}

namespace {
const reflect::EnumType<ParticleShape> kParticleShape{"ParticleShape",
                                                    {{"Point", ParticleShape::Point},
                                                     {"Sphere", ParticleShape::Sphere},
                                                     {"Hemisphere", ParticleShape::Hemisphere},
                                                     {"Cone", ParticleShape::Cone},
                                                     {"Box", ParticleShape::Box}}};
const reflect::EnumType<ParticleLook> kParticleLook{"ParticleLook", {{"Soft", ParticleLook::Soft}, {"Square", ParticleLook::Square}}};
const reflect::StructType<ParticleBurst> kParticleBurst{"ParticleBurst", [](auto& t) { t.Field("time", &ParticleBurst::time).Range(0, 3600).Field("count", &ParticleBurst::count).Range(0, 10000); }};
// Code that assigns the public fields directly bypasses these ranges, so EvaluateAt keeps its own
// guards, such as the floor on duration.
const reflect::ComponentType<ParticleSystem> kParticleSystem{"ParticleSystem", [](auto& t) {
    t.Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("loop", &ParticleSystem::loop)
        .Field("duration", &ParticleSystem::duration).Range(0.01, 3600)
        .Field("rateOverTime", &ParticleSystem::rateOverTime).Range(0, 10000)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("maxParticles", &ParticleSystem::maxParticles).Range(0, 100000)
        .Field("startLifetime", &ParticleSystem::startLifetime).Range(0, 60)
        .Field("startSpeed", &ParticleSystem::startSpeed).Range(-1000, 1000)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startSpin", &ParticleSystem::startSpin)
        .Field("startColors", &ParticleSystem::startColors)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("drag", &ParticleSystem::drag)
        .Field("endSize", &ParticleSystem::endSize)
        .Field("fadeOut", &ParticleSystem::fadeOut)
        .Field("additive", &ParticleSystem::additive)
        .Field("look", &ParticleSystem::look)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("boxSize", &ParticleSystem::boxSize)
        .Field("seed", &ParticleSystem::seed);
}};
}  // namespace

}  // namespace engine
