/*
 * Checks who owns a renderer's materials and when a particle system plays. Materials start out
 * shared between two renderers; asking one for its own material copies it into that renderer's
 * slot, and the tests follow what this does to the shared original and the other renderer. The
 * particle tests switch nodes on and off, step the world and count plays, as happens to effects
 * kept in a pool.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_system.hpp"

using namespace engine;

namespace {
// Members are initialised in the order they are declared, so world and body must stay above the
// two renderers that use them. The first is a skinned renderer held as a plain MeshRenderer, so
// the same calls are tested on both kinds.
class RenderMaterialTest : public ::testing::Test {
protected:
    World world;
    std::shared_ptr<Material> body = std::make_shared<Material>(Material{"Body", Vec4(0.2f, 0.4f, 0.6f, 1.f)});
    MeshRenderer* a = world.CreateNode("a")->AddComponent<SkinnedMeshRenderer>(std::vector<std::shared_ptr<Material>>{body});
    MeshRenderer* b = world.CreateNode("b")->AddComponent<MeshRenderer>(std::vector<std::shared_ptr<Material>>{body});
};
}  // namespace

TEST_F(RenderMaterialTest, SharedMaterialChangesEveryRendererThatUsesIt) {
    body->color = Vec4(1.f, 0.f, 0.f, 1.f);
    EXPECT_EQ(a->sharedMaterial()->color, Vec4(1.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(b->sharedMaterial()->color, Vec4(1.f, 0.f, 0.f, 1.f));
}

TEST_F(RenderMaterialTest, MaterialIsTheRenderersOwnCopyMadeOnFirstAccess) {
    EXPECT_FALSE(a->HasOwnMaterial(0));
    // The first call makes the copy and puts it in the slot. From then on sharedMaterial() returns
    // the copy too, so changing it no longer reaches the other renderer.
    Material* own = a->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, body.get());
    EXPECT_EQ(own->name, "Body (Instance)");
    EXPECT_EQ(own->color, body->color);
    EXPECT_EQ(a->material(), own);         // made once
    EXPECT_EQ(a->sharedMaterial().get(), own);  // and it now fills the slot

    own->color = Vec4(255.f, 255.f, 255.f, 1.f);  // a hit flash: this renderer only
    EXPECT_EQ(body->color, Vec4(0.2f, 0.4f, 0.6f, 1.f));
    EXPECT_EQ(b->sharedMaterial(), body);
    EXPECT_EQ(b->sharedMaterial()->color, Vec4(0.2f, 0.4f, 0.6f, 1.f));
}

TEST_F(RenderMaterialTest, PuttingAnotherMaterialInTheSlotEndsTheCopy) {
    Material* firstCopy = a->material();
    firstCopy->color = Vec4(0.f);
    // The copy may be gone once its slot is refilled, so firstCopy is not used after this. The
    // addresses of the two copies are not compared either, since a new one could land where the
    // old one was; the colour tells them apart.
    a->SetSharedMaterial(body);  // the recorded material back
    EXPECT_FALSE(a->HasOwnMaterial(0));
    EXPECT_EQ(a->sharedMaterial(), body);
    Material* secondCopy = a->material();
    EXPECT_NE(secondCopy, body.get());
    EXPECT_EQ(secondCopy->color, body->color);  // a fresh copy, not the old one's colour

    // A slot refilled behind the renderer's back is never taken for its own copy, whatever address
    // the new material happens to get.
    a->sharedMaterials[0] = std::make_shared<Material>(Material{"Other", Vec4(1.f)});
    EXPECT_FALSE(a->HasOwnMaterial(0));
    EXPECT_EQ(a->material()->name, "Other (Instance)");
}

TEST_F(RenderMaterialTest, SetMaterialGivesTheRendererItsOwnCopyOfTheSource) {
    auto hit = std::make_shared<Material>(Material{"Hit", Vec4(1.f, 0.f, 0.f, 1.f)});
    // SetMaterial copies at once, without waiting for material(). The source stays red when the
    // copy's green is raised.
    Material* own = a->SetMaterial(hit);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, hit.get());
    EXPECT_EQ(own->name, "Hit (Instance)");
    own->color.y = 1.f;
    EXPECT_EQ(hit->color, Vec4(1.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(a->material(), own);
    // A null source empties the slot, and material() then has nothing to copy and returns null.
    EXPECT_EQ(a->SetMaterial(nullptr), nullptr);
    EXPECT_EQ(a->sharedMaterial(), nullptr);
    EXPECT_EQ(a->material(), nullptr);
}

TEST_F(RenderMaterialTest, MaterialsCopiesEverySlotAndLeavesEmptyOnesEmpty) {
    auto glass = std::make_shared<Material>(Material{"Glass", Vec4(0.5f)});
    // The same material sits in slots 0 and 3 to show that copies go by slot, and the empty slot
    // must keep its place so the indices still match.
    b->sharedMaterials = {body, nullptr, glass, body};
    const auto& own = b->materials();
    ASSERT_EQ(own.size(), 4u);
    EXPECT_EQ(own[0]->name, "Body (Instance)");
    EXPECT_EQ(own[1], nullptr);
    EXPECT_EQ(own[2]->name, "Glass (Instance)");
    EXPECT_NE(own[0], own[3]);  // one copy per slot, even of the same material
    EXPECT_NE(own[0], body);
    EXPECT_EQ(b->materials()[2], own[2]);
    EXPECT_EQ(a->sharedMaterial(), body);

    MeshRenderer* none = world.CreateNode("none")->AddComponent<MeshRenderer>();
    EXPECT_EQ(none->material(), nullptr);
    EXPECT_TRUE(none->materials().empty());
}

TEST(RenderParticles, PlayOnAwakePlaysEachTimeTheNodeBecomesActive) {
    World world;
    Node* effect = world.CreateNode("effect");
    effect->SetActive(false);
    // Added while the node is inactive, the system does not play yet. The first play counted is
    // the activation below.
    auto* ps = effect->AddComponent<ParticleSystem>();
    EXPECT_FALSE(ps->IsPlaying());

    effect->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
    effect->SetActive(false);  // back to its pool
    EXPECT_FALSE(ps->IsPlaying());
    effect->SetActive(true);  // taken again
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_EQ(ps->PlayCount(), 2);

    // A parent's activation counts too.
    Node* parent = world.CreateNode("pool");
    // Moving under an active parent does not start a new play: the count goes from 2 to 3 only
    // when the parent is switched on again.
    effect->SetParent(parent);
    parent->SetActive(false);
    EXPECT_FALSE(ps->IsPlaying());
    parent->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_EQ(ps->PlayCount(), 3);
}

TEST(RenderParticles, WithoutPlayOnAwakeOnlyPlayStartsItAndOnlyWhileActive) {
    World world;
    Node* n = world.CreateNode("confetti");
    n->SetActive(false);
    auto* ps = n->AddComponent<ParticleSystem>();
    // This is set while the node is still inactive. On an active node the system would already
    // have begun to play when it was added.
    ps->playOnAwake = false;
    ps->Play();  // inactive: nothing
    EXPECT_FALSE(ps->IsPlaying());
    n->SetActive(true);
    EXPECT_FALSE(ps->IsPlaying());
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    world.Run(3, 0.5f);
    ps->Play();  // already playing: goes on, not restarted
    // Three steps of 0.5 s make 1.5 s. A restart would have put the time back to 0 and raised the
    // count to 2.
    EXPECT_FLOAT_EQ(ps->Time(), 1.5f);
    EXPECT_EQ(ps->PlayCount(), 1);
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
}

TEST(RenderParticles, OneShotStopsAfterItsDurationAndALoopDoesNot) {
    World world;
    auto* once = world.CreateNode("once")->AddComponent<ParticleSystem>();
    once->loop = false;
    once->duration = 1.f;
    auto* looping = world.CreateNode("loop")->AddComponent<ParticleSystem>();
    looping->duration = 1.f;
    // Three steps reach 0.75 s, still inside the duration; the fourth reaches exactly 1 s and ends
    // the one-shot. A quarter is exact in binary, so no rounding shifts that step.
    world.Run(3, 0.25f);
    EXPECT_TRUE(once->IsPlaying());
    world.Step(0.25f);
    EXPECT_FALSE(once->IsPlaying());
    // Eight more steps bring the loop to 3 s, three times its duration. It loops without being
    // told to, as only the other system changes that setting.
    world.Run(8, 0.25f);
    EXPECT_TRUE(looping->IsPlaying());

    world.time.timeScale = 0.f;  // paused game: the effect waits too
    once->Play();
    // Ten steps would add 2.5 s and end the one-shot, but with a time scale of 0 its time stands
    // still.
    world.Run(10, 0.25f);
    EXPECT_TRUE(once->IsPlaying());
}
