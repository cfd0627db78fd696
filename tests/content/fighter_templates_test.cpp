// The game's fighter kinds as authored: their controllers, their differences, and a fight of the real
// templates in a world with nothing else in it (as a benchmark builds one).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_install.hpp"
#include "battle/fighter/fighter.hpp"
#include "config/fighter_config.hpp"
#include "config/hp_config.hpp"
#include "core/events/event_manager.hpp"
#include "core/util/game_layers.hpp"
#include "engine/anim/animation.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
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
    for (const std::string& kind : Kinds()) {
        SCOPED_TRACE(kind);
        engine::LogCapture log;
        Fighter* f = world.Instantiate(*content->FindTemplate(kind), engine::Vec3(0.f), engine::LookRotation(engine::kForward))->GetComponent<Fighter>();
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
