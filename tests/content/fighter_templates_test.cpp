// The game's fighter kinds as authored: their controllers, their differences, and a fight of the real
// templates in a world with nothing else in it (as a benchmark builds one).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/game_install.hpp"
#include "battle/fighter/fighter.hpp"
#include "config/fighter_config.hpp"
#include "config/fighter_spawner_config.hpp"
#include "config/merge_config.hpp"
#include "battle/fighter/fighter_looks_spread.hpp"
#include "config/hp_config.hpp"
#include "core/events/event_manager.hpp"
#include "core/util/game_layers.hpp"
#include "engine/anim/animation.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "core/events/event_tables.hpp"
#include "engine/tween/tweens.hpp"

using namespace Quarrix::Roadsiege;

namespace {

class FighterTemplatesTest : public ::testing::Test {
protected:
    std::shared_ptr<const engine::content::ContentStore> content = roadsiege::BuiltInContent();
    void SetUp() override {
        ASSERT_TRUE(content);
        Quarrix::EventManager::ResetForTests();
    }
    void TearDown() override { Quarrix::EventManager::ResetForTests(); }
    const engine::Template& Kind(const std::string& kind) const { return *content->FindTemplate("templates/fighters/fighters#" + kind); }
    // Every fighter kind of the content: each template whose root is a fighter.
    std::vector<std::string> Kinds() const {
        engine::World scratch;
        std::vector<std::string> kinds;
        for (const std::string& id : content->TemplateIds())
            if (scratch.Prototype(*content->FindTemplate(id)).GetComponent<Fighter>()) kinds.push_back(id);
        return kinds;
    }
};

}  // namespace

// Each kind's controller has the run, attack, death and dance states; its attack clip calls HitEnemy
// once a pass and its death plays once.
TEST_F(FighterTemplatesTest, EveryKindsControllerHasItsStatesAndTheBlowEvent) {
    engine::World world;
    const std::vector<std::string> kinds = Kinds();
    ASSERT_FALSE(kinds.empty());
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        const engine::Node& proto = world.Prototype(*content->FindTemplate(kind));
        const engine::Animator* animator = proto.GetComponent<engine::Animator>();
        ASSERT_TRUE(animator && animator->Controller());
        const engine::AnimatorController& c = *animator->Controller();
        for (const char* state : {"Idle", "Run", "Attack", "Death", "FunnyDance", "SadDance"}) EXPECT_GE(c.StateIndex(state), 0) << state;
        const auto& attack = c.States()[static_cast<std::size_t>(c.StateIndex("Attack"))];
        ASSERT_EQ(attack.events.size(), 1u);
        EXPECT_EQ(attack.events[0].functionName, "HitEnemy");
        EXPECT_FALSE(c.States()[static_cast<std::size_t>(c.StateIndex("Death"))].loop);
        for (const char* p : {"Run", "Attack", "attackSpeed", "moveSpeed", "Death", "FunnyDance", "SadDance"})
            EXPECT_GE(c.ParameterIndex(engine::Animator::StringToHash(p)), 0) << p;
        EXPECT_EQ(proto.Layer(), Quarrix::GameLayers::Fighter);
    }
}

// Every kind, made and set up as a spawner does it in a world with physics, tweens and animation only,
// is complete (nothing is told) and stands ready to walk.
TEST_F(FighterTemplatesTest, EveryKindIsMadeWholeInABareWorld) {
    engine::World world;
    world.AddSubsystem<engine::Tweens>();
    world.AddSubsystem<engine::Animation>();
    Quarrix::ConfigureGameLayerCollisions(world);
    float x = 0.f;
    for (const std::string& kind : Kinds()) {
        SCOPED_TRACE(kind);
        engine::LogCapture log;
        // Each in a lane of its own: one made inside another sees that one and stands.
        x += 3.f;
        Fighter* f = world.Instantiate(*content->FindTemplate(kind), engine::Vec3(x, 0.f, 0.f), engine::LookRotation(engine::kForward))->GetComponent<Fighter>();
        f->AwakeInit();
        f->StartInit();
        f->GoToAttack(engine::kForward);
        world.Step(1.f / 60.f);
        EXPECT_EQ(log.Text(), "");
        EXPECT_EQ(f->State(), FighterState::Move);
        EXPECT_GT(f->Hp(), 0.f);
    }
}

// The two enemy kinds differ in hit points, damage and speed; the player's kind is the player's.
TEST_F(FighterTemplatesTest, TheEnemyKindsDiffer) {
    engine::World world;
    auto config = [&](const char* kind) { return world.Prototype(Kind(kind)).GetComponent<Fighter>()->config; };
    const GeneralFighterConfig* grunt = config("Grunt");
    const GeneralFighterConfig* brute = config("Brute");
    EXPECT_TRUE(world.Prototype(Kind("Soldier")).GetComponent<Fighter>()->isPlayer);
    EXPECT_FALSE(world.Prototype(Kind("Grunt")).GetComponent<Fighter>()->isPlayer);
    EXPECT_NE(grunt->HpConfig().StartHp(), brute->HpConfig().StartHp());
    EXPECT_NE(grunt->AttackConfig().Damage(), brute->AttackConfig().Damage());
    EXPECT_NE(grunt->MoveConfig().Speed(), brute->MoveConfig().Speed());
}

// Five columns of a soldier walking up against a grunt walking down, in a world with physics, tweens
// and animation only (no game manager, no pools, no money): every grunt falls, every soldier stands.
TEST_F(FighterTemplatesTest, SoldiersBeatGruntsInABareWorld) {
    engine::World world;
    world.AddSubsystem<engine::Tweens>();
    world.AddSubsystem<engine::Animation>();
    Quarrix::ConfigureGameLayerCollisions(world);
    std::vector<engine::Ref<Fighter>> soldiers, grunts;
    auto make = [&](const char* kind, engine::Vec3 at, engine::Vec3 way) {
        Fighter* f = world.Instantiate(Kind(kind), at, engine::LookRotation(way))->GetComponent<Fighter>();
        f->AwakeInit();
        f->StartInit();
        f->GoToAttack(way);
        return engine::Ref<Fighter>(f);
    };
    for (int c = 0; c < 5; ++c) {
        const float x = 2.f * static_cast<float>(c);
        soldiers.push_back(make("Soldier", {x, 0.f, 0.f}, engine::kForward));
        grunts.push_back(make("Grunt", {x, 0.f, 10.f}, -engine::kForward));
    }
    world.Run(15 * 60, 1.f / 60.f);
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(grunts[static_cast<std::size_t>(c)].IsAlive()) << "died and was removed";
        ASSERT_TRUE(soldiers[static_cast<std::size_t>(c)].IsAlive());
        EXPECT_GT(soldiers[static_cast<std::size_t>(c)]->Hp(), 0.f);
        EXPECT_EQ(soldiers[static_cast<std::size_t>(c)]->State(), FighterState::Move) << "walking on";
    }
}

// What a fighter looks like from its kind alone: every renderer under its looks, by its path, with its
// mesh and its materials' colours, and the looks' size.
std::string LooksOf(const engine::Node& root) {
    const engine::Node* looks = root.FindChild("Looks");
    if (!looks) return "no looks";
    char size[64];
    std::snprintf(size, sizeof size, "scale %.3f;", looks->LocalScale().x);
    std::string out = size;
    struct Walk {
        static void In(const engine::Node& n, const std::string& path, std::string& out) {
            std::vector<engine::MeshRenderer*> renderers;
            n.GetComponents<engine::MeshRenderer>(renderers);
            for (const auto* r : renderers) {
                out += path + ":" + r->mesh;
                for (const auto& m : r->sharedMaterials) {
                    char c[64];
                    std::snprintf(c, sizeof c, "(%.2f %.2f %.2f)", m ? m->color.x : -1.f, m ? m->color.y : -1.f, m ? m->color.z : -1.f);
                    out += c;
                }
                out += ";";
            }
            for (std::size_t i = 0; i < n.ChildCount(); ++i) In(*n.Child(i), path + "/" + n.Child(i)->Name(), out);
        }
    };
    Walk::In(*looks, "Looks", out);
    return out;
}

// Each car level sends a player's fighter that looks like no other level's: a player tells a strong
// car's fighters from a weak one's in the crowd. When the first four levels all sent the soldier,
// their crowds were the same.
TEST_F(FighterTemplatesTest, EachCarLevelSendsAFighterThatLooksItsOwn) {
    engine::World world;
    const auto* merge = content->Record<CoreMergeConfig>("configs/cars#merge");
    ASSERT_TRUE(merge);
    std::vector<std::string> looks;
    for (int level = 0; level < merge->MergeConfigsCount(); ++level) {
        SCOPED_TRACE(level);
        const ::MergeConfig* config = merge->MergeConfigAt(level);
        ASSERT_TRUE(config && config->SpawnerConfig() && config->SpawnerConfig()->RowFighterPrefab());
        const engine::Node& fighter = world.Prototype(*config->SpawnerConfig()->RowFighterPrefab());
        ASSERT_TRUE(fighter.GetComponent<Fighter>());
        EXPECT_TRUE(fighter.GetComponent<Fighter>()->isPlayer);
        looks.push_back(LooksOf(fighter));
        for (int lower = 0; lower < level; ++lower)
            EXPECT_NE(looks[static_cast<std::size_t>(lower)], looks.back()) << "looks like the fighter of level " << lower;
    }
}

// The looks of a lane's fighters stand to either side of the lane's line, each at a place of its own,
// while the collider and the eyes stay on the line (where the rays and triggers of the fight look):
// spreading the crowd changes nobody's fight. Made again from the same frame and place, a fighter
// stands where it stood (a replay draws its crowd the same).
TEST_F(FighterTemplatesTest, ALanesCrowdSpreadsItsLooksAcrossTheLaneButNotItsColliders) {
    auto crowd = [&] {
        engine::World world;
        world.AddSubsystem<engine::Tweens>();
        world.AddSubsystem<engine::Animation>();
        Quarrix::ConfigureGameLayerCollisions(world);
        std::vector<float> offsets;
        for (int i = 0; i < 24; ++i) {
            const bool player = i % 2 == 0;
            const engine::Vec3 way = player ? engine::kForward : -engine::kForward;
            Fighter* f = world.Instantiate(Kind(player ? "Soldier" : "Grunt"), {3.f, 0.f, player ? 0.f : 30.f}, engine::LookRotation(way))
                             ->GetComponent<Fighter>();
            f->AwakeInit();
            f->StartInit();
            f->GoToAttack(way);
            world.Step(1.f / 60.f);
            const engine::Node* node = f->GetNode();
            const auto* spread = node->GetComponent<FighterLooksSpread>();
            EXPECT_TRUE(spread) << node->Name();
            if (!spread) continue;
            const float side = glm::dot(node->FindChild("Looks")->Position() - node->Position(), node->Right());
            EXPECT_NEAR(side, spread->Offset(), 1e-4f);
            EXPECT_LE(std::abs(side), spread->halfWidth);
            EXPECT_FLOAT_EQ(node->Position().x, 3.f) << "the fighter itself keeps to the line";
            EXPECT_NEAR(node->FindChild("Eyes")->Position().x, 3.f, 1e-5f);
            offsets.push_back(side);
            world.Step(1.f / 60.f);
        }
        return offsets;
    };
    const std::vector<float> offsets = crowd();
    ASSERT_EQ(offsets.size(), 24u);
    const auto [lo, hi] = std::minmax_element(offsets.begin(), offsets.end());
    EXPECT_LT(*lo, -0.2f) << "some stand well to one side";
    EXPECT_GT(*hi, 0.2f) << "and some to the other";
    EXPECT_EQ(crowd(), offsets);
}

// At the level's end a fighter turns to face the camera: its looks stay where they stood rather than
// swinging round to the other side of the lane's line.
TEST_F(FighterTemplatesTest, AtTheLevelsEndTheLooksKeepTheirPlaceWhileTheFighterTurns) {
    engine::World world;
    world.AddSubsystem<engine::Tweens>();
    world.AddSubsystem<engine::Animation>();
    Quarrix::ConfigureGameLayerCollisions(world);
    engine::Node* eye = world.CreateNode("Camera");
    eye->SetPosition({0.f, 12.f, -14.f});  // behind the player's end, as the game's camera is
    eye->AddComponent<engine::Camera>(true);
    std::vector<Fighter*> crowd;
    for (int i = 0; i < 6; ++i) {
        Fighter* f = world.Instantiate(Kind("Soldier"), {0.f, 0.f, 2.f * static_cast<float>(i)}, engine::LookRotation(engine::kForward))
                         ->GetComponent<Fighter>();
        f->AwakeInit();
        f->StartInit();
        f->GoToAttack(engine::kForward);
        world.Step(1.f / 60.f);
        crowd.push_back(f);
    }
    std::vector<engine::Vec3> before;
    for (Fighter* f : crowd) before.push_back(f->GetNode()->FindChild("Looks")->Position());
    const engine::Quat facing = crowd.back()->GetNode()->Rotation();
    Quarrix::EventManager::TriggerEvent(Quarrix::CoreLevelEvents::LevelFinish, true);
    EXPECT_LT(std::abs(glm::dot(facing, crowd.back()->GetNode()->Rotation())), 0.9f) << "it turned round to the camera";
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        SCOPED_TRACE(i);
        const engine::Vec3 now = crowd[i]->GetNode()->FindChild("Looks")->Position();
        EXPECT_NEAR(glm::length(now - before[i]), 0.f, 1e-4f);
    }
}
