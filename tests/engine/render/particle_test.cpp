/*
 * Checks particle systems by asking for the particles alive at a given moment. Most tests call
 * EvaluateAt with a time of their own and never step the world, which works because the particles
 * follow from the settings, the time and the play count. The one-shot test steps the world
 * instead, to see playing, fading out and stopping over real steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.hpp"
#include "engine/render/particle_system.hpp"

using namespace engine;

namespace {
constexpr float kDt = 1.f / 60.f;

class ParticleTest : public ::testing::Test {
protected:
    // Starts from a system that emits nothing, so the counts come from what each test adds.
    // Lifetime and speed have equal lower and upper ends, which leaves no spread in them. The
    // node's position away from the origin shows up in the gravity test.
    ParticleSystem* Make(const char* name = "fx") {
        Node* n = world.CreateNode(name);
        n->SetPosition({1.f, 2.f, 3.f});
        auto* ps = n->AddComponent<ParticleSystem>();
        ps->rateOverTime = 0.f;
        ps->loop = false;
        ps->duration = 1.f;
        ps->startLifetime = {0.5f, 0.5f};
        ps->startSpeed = {2.f, 2.f};
        ps->shape = ParticleShape::Point;
        return ps;
    }
    std::vector<ParticleSystem::Particle> At(const ParticleSystem& ps, float t) {
        std::vector<ParticleSystem::Particle> out;
        ps.EvaluateAt(t, out);
        return out;
    }
    World world;
};
}  // namespace

TEST_F(ParticleTest, BurstsAndTheSteadyStreamGiveTheirCountsWithinTheirLifetimes) {
    auto* burst = Make("burst");
    burst->bursts = {{0.f, 12}, {0.6f, 5}};
    struct Case {
        float t;
        std::size_t alive;
    };
    // The first burst lives from 0 to 0.5 s, the second from 0.6 to 1.1 s. At 1.05 s the second is
    // still there, although the duration of 1 s is over.
    for (Case c : {Case{0.f, 12}, Case{0.49f, 12}, Case{0.55f, 0}, Case{0.6f, 5}, Case{1.05f, 5}, Case{1.2f, 0}}) {
        EXPECT_EQ(At(*burst, c.t).size(), c.alive) << "at " << c.t;
    }

    auto* stream = Make("stream");
    stream->rateOverTime = 20.f;  // one every 0.05 s, each living 0.5 s
    EXPECT_EQ(At(*stream, 0.f).size(), 1u);
    // At 0.8 s the ten births after 0.3 s are alive. At 1.2 s those from 0.75 to 0.95 s remain,
    // which is five.
    EXPECT_EQ(At(*stream, 0.8f).size(), 10u);
    EXPECT_EQ(At(*stream, 1.2f).size(), 5u) << "one-shot: the stream stops at its duration, the last ones live on";
    stream->loop = true;
    EXPECT_EQ(At(*stream, 5.8f).size(), 10u) << "a loop emits across cycles";
}

TEST_F(ParticleTest, TheSameTimeShowsTheSameParticlesAndAnotherPlayAnotherPattern) {
    auto* ps = Make();
    ps->bursts = {{0.f, 30}};
    ps->shape = ParticleShape::Sphere;
    ps->shapeRadius = 1.f;
    ps->startSpeed = {1.f, 4.f};
    ps->startColors = {Vec4(1, 0, 0, 1), Vec4(0, 1, 0, 1), Vec4(0, 0, 1, 1)};
    const auto a = At(*ps, 0.3f), b = At(*ps, 0.3f);
    ASSERT_EQ(a.size(), 30u);
    int colours[3] = {0, 0, 0};
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].color, b[i].color);
        // Each start colour has a single channel at 1, so that channel tells which colour was
        // picked.
        for (int k = 0; k < 3; ++k) colours[k] += a[i].color[k] == 1.f;
    }
    for (int k = 0; k < 3; ++k) EXPECT_GT(colours[k], 0) << "every colour of the list is used";

    ps->GetNode()->SetActive(false);  // back to a pool and taken again: a fresh pattern
    ps->GetNode()->SetActive(true);
    // The first play came when the component was added to an active node, the second from
    // activating it again.
    EXPECT_EQ(ps->PlayCount(), 2);
    EXPECT_NE(At(*ps, 0.3f)[0].position, a[0].position);
}

TEST_F(ParticleTest, GravityPullsDownInTheWorldWhateverTheNodesRotationAndParticlesFade) {
    auto* ps = Make();
    ps->bursts = {{0.f, 1}};
    ps->startSpeed = {0.f, 0.f};
    ps->gravityModifier = 1.f;
    ps->GetNode()->SetEulerAngles({90.f, 0.f, 45.f});
    const auto p = At(*ps, 0.4f);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_NEAR(p[0].position.x, 1.f, 1e-4f);
    // Starting at rest, the fall is half of 9.81 times 0.4 squared, about 0.78, straight down from
    // y = 2. Gravity turned with the node would move x or z as well.
    EXPECT_NEAR(p[0].position.y, 2.f - 0.5f * 9.81f * 0.16f, 1e-3f);
    EXPECT_NEAR(p[0].position.z, 3.f, 1e-4f);

    EXPECT_FLOAT_EQ(At(*ps, 0.1f)[0].color.w, 1.f);
    EXPECT_LT(At(*ps, 0.45f)[0].color.w, 0.5f) << "fading over the end of its life";
}

TEST_F(ParticleTest, AOneShotsLastParticlesFadeOutAfterItStopsAndStopClearsAtOnce) {
    auto* ps = Make();
    ps->rateOverTime = 30.f;
    std::vector<ParticleSystem::Particle> out;
    world.Run(66, kDt);  // 1.083 s: past its one-second duration
    EXPECT_FALSE(ps->IsPlaying());
    // Not playing means no new particles. Those born just before 1 s live until almost 1.5 s, so
    // drawing must go by HasParticles here.
    EXPECT_TRUE(ps->HasParticles());
    ps->Evaluate(out);
    EXPECT_FALSE(out.empty());
    world.Run(40, kDt);  // past duration + lifetime
    EXPECT_FALSE(ps->HasParticles());
    ps->Evaluate(out);
    EXPECT_TRUE(out.empty());

    ps->Play();
    world.Run(10, kDt);
    ps->Evaluate(out);
    EXPECT_FALSE(out.empty());
    ps->Stop();
    ps->Evaluate(out);
    // Ten steps are a third of a lifetime, so these particles were still alive. Stop removes them,
    // unlike reaching the duration.
    EXPECT_TRUE(out.empty());
}

TEST_F(ParticleTest, MaxParticlesKeepsTheNewest) {
    auto* ps = Make();
    ps->bursts = {{0.f, 10}, {0.2f, 10}};
    ps->maxParticles = 12;
    const auto all = At(*ps, 0.25f);
    ASSERT_EQ(all.size(), 12u);
    ps->maxParticles = 100;
    const auto uncapped = At(*ps, 0.25f);
    ASSERT_EQ(uncapped.size(), 20u);
    EXPECT_EQ(all.back().position, uncapped.back().position);
    // Particles come out oldest first. Of 20, the cap of 12 drops the first 8, so the capped list
    // begins at index 8 of the full one.
    EXPECT_EQ(all.front().position, uncapped[8].position);
}
