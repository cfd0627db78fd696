#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/fighter/fighter_death_component.hpp"
#include "core/util/mesh_coloring_component.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "fight_fixture.hpp"

using namespace fighttest;

namespace {

constexpr engine::Vec3 kUp{0.f, 0.f, 1.f};     // the player's way down a column
constexpr engine::Vec3 kDown{0.f, 0.f, -1.f};  // the enemies' way

// What the bus and a fighter's own notification say about deaths, in the order they say it.
struct DeathLog {
    std::vector<std::string> calls;
    void OnBus(BaseColumnFighter* f) { calls.push_back("bus:" + f->GetNode()->Name()); }
    void OnOwn(BaseColumnFighter* f) { calls.push_back("own:" + f->GetNode()->Name()); }
    DeathLog() { EventManager::StartListening(FightEvents::FighterDie, this, &DeathLog::OnBus); }
    ~DeathLog() { EventManager::StopListening(FightEvents::FighterDie, this, &DeathLog::OnBus); }
    DeathLog(const DeathLog&) = delete;
    DeathLog& operator=(const DeathLog&) = delete;
};

class FighterTest : public FightFixture {
protected:
    // A death effect being shown (idle copies wait inactive in their pool).
    engine::Node* ShownEffect() const {
        struct Search {
            static engine::Node* In(engine::Node* n) {
                if (n->Name() == "DeathEffect" && n->ActiveInHierarchy()) return n;
                for (std::size_t i = 0; i < n->ChildCount(); ++i)
                    if (engine::Node* found = In(n->Child(i))) return found;
                return nullptr;
            }
        };
        for (std::size_t i = 0; i < world.RootCount(); ++i)
            if (engine::Node* found = Search::In(world.Root(i))) return found;
        return nullptr;
    }
};

// Degrees, the same angle however it wraps.
float AngleGap(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.f);
    return std::min(d, 360.f - d);
}

// --- walking and looking ahead -----------------------------------------------------------------

// The rear fighter stops when its ray reaches a comrade and walks on once nothing is ahead.
TEST_F(FighterTest, TheRearFighterWaitsBehindAComradeAndWalksOn) {
    Fighter* front = Standing("Ally", {0.f, 0.f, 3.f}, kUp);
    Fighter* rear = Make("Ally", {0.f, 0.f, 0.f}, kUp);
    RunSeconds(2.f);
    EXPECT_EQ(rear->State(), FighterState::Idle);
    // Its ray (from 0.3 ahead of it, 1 long) reached the comrade's back at z 2.75.
    const float stoppedAt = rear->GetNode()->Position().z;
    EXPECT_NEAR(stoppedAt, 2.75f - 1.3f, 0.05f);
    RunSeconds(1.f);
    EXPECT_FLOAT_EQ(rear->GetNode()->Position().z, stoppedAt) << "waiting, not creeping";

    front->GetNode()->SetPosition({0.f, 0.f, 30.f});
    RunSeconds(0.5f);
    EXPECT_EQ(rear->State(), FighterState::Move);
    EXPECT_GT(rear->GetNode()->Position().z, stoppedAt + 0.5f);
}

// An idle fighter that sees an enemy stays idle: it neither walks nor strikes until its way is clear.
TEST_F(FighterTest, AnIdleFighterThatSeesAnEnemyNeitherWalksNorStrikes) {
    Fighter* comrade = Standing("Ally", {0.f, 0.f, 3.f}, kUp);
    Fighter* waiting = Make("Ally", {0.f, 0.f, 0.f}, kUp);
    RunSeconds(2.f);
    ASSERT_EQ(waiting->State(), FighterState::Idle);
    const float at = waiting->GetNode()->Position().z;

    // In one step the comrade goes and an enemy stands where it stood.
    comrade->GetNode()->SetPosition({0.f, 0.f, 30.f});
    Fighter* enemy = Standing("Foe", {0.f, 0.f, 3.f});
    RunSeconds(3.f);
    EXPECT_EQ(waiting->State(), FighterState::Idle);
    EXPECT_FLOAT_EQ(waiting->GetNode()->Position().z, at);
    EXPECT_FLOAT_EQ(enemy->Hp(), 4.f);
    EXPECT_FALSE(waiting->AttackComponent()->IsAttack());

    enemy->GetNode()->SetPosition({0.f, 0.f, 40.f});
    RunSeconds(0.2f);
    EXPECT_EQ(waiting->State(), FighterState::Move);
}

// A fighter whose eyes are inside another's box sees that one first (were it to look past it, the two
// would walk through each other); a collider on the fighters' layer that is no fighter hides
// everything behind it.
TEST_F(FighterTest, TheRaySeesTheFighterItStartsInAndStopsAtOneThatIsNoFighter) {
    Fighter* looking = Standing("Ally", {0.f, 0.f, 0.f}, kUp);
    Fighter* around = Standing("Foe", {0.f, 0.f, 0.4f});  // its box holds the looking fighter's eyes (z 0.3)
    Fighter* ahead = Standing("Foe", {0.f, 0.f, 1.4f});
    Step();
    FighterDetectionComponent* eyes = looking->DetectionComponent();
    eyes->StartDetection();
    EXPECT_EQ(eyes->Detection(), static_cast<IFightable*>(around));
    around->GetNode()->SetPosition({5.f, 0.f, 0.4f});
    Step();
    EXPECT_EQ(eyes->Detection(), static_cast<IFightable*>(ahead));

    world.Instantiate(T("Wall"), {0.f, 0.f, 0.9f}, engine::Quat(1.f, 0.f, 0.f, 0.f));
    Step();
    EXPECT_EQ(eyes->Detection(), nullptr);
}

// MultipleSpeed always starts from the configured speeds.
TEST_F(FighterTest, MultipleSpeedDoesNotCompound) {
    Fighter* f = Make("Ally", {0.f, 0.f, 0.f}, kUp);
    f->MultipleSpeed(2.5f);
    f->MultipleSpeed(2.5f);
    EXPECT_FLOAT_EQ(f->MoveComponent()->Speed(), 2.f * 2.5f);
    EXPECT_FLOAT_EQ(AnimatorOf(f).GetFloat("moveSpeed"), 1.5f * 2.5f);
    Step();
    RunSeconds(1.f);
    EXPECT_NEAR(f->GetNode()->Position().z, 5.f, 0.1f);
}

// --- blows ------------------------------------------------------------------------------------

// Blows come from the attack clip's HitEnemy event: attackSpeed 2 plays the 1 s clip, with its blow
// at the middle, twice a second; a clip that does not play deals nothing.
TEST_F(FighterTest, BlowsLandAtTheAttackClipsRate) {
    Fighter* target = Standing("Ally", {0.f, 0.f, 0.f}, kUp);
    Fighter* attacker = Make("Foe", {0.f, 0.f, 1.5f}, kDown);
    ASSERT_TRUE(RunUntil([&] { return attacker->State() == FighterState::Attack; }));
    RunSeconds(2.f);
    // Blows at 0.25, 0.75, 1.25 and 1.75 s of the clip, 2 each.
    EXPECT_FLOAT_EQ(target->Hp(), 10.f - 4 * 2.f);

    AnimatorOf(attacker).speed = 0.f;
    RunSeconds(2.f);
    EXPECT_FLOAT_EQ(target->Hp(), 2.f) << "no clip, no blow";
}

class BlowsWhileNotAttacking;
struct PauseCase {
    const char* name;
    void (*leave)(BlowsWhileNotAttacking& test, Fighter* attacker, Fighter* target);
};
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class BlowsWhileNotAttacking : public FighterTest, public ::testing::WithParamInterface<PauseCase> {
public:
    void StepOnce() { Step(); }
};

// A blow after the fighter has left its attack (for whatever state) lands nowhere, though the
// target it last had is kept.
TEST_P(BlowsWhileNotAttacking, DoNothing) {
    Fighter* target = Standing("Foe", {0.f, 0.f, 1.5f});
    Fighter* attacker = Make("Ally", {0.f, 0.f, 0.f}, kUp);
    ASSERT_TRUE(RunUntil([&] { return attacker->AttackComponent()->TargetEnemy() != nullptr; }));
    GetParam().leave(*this, attacker, target);
    ASSERT_NE(attacker->State(), FighterState::Attack);
    ASSERT_EQ(attacker->AttackComponent()->TargetEnemy(), static_cast<IFightable*>(target));
    const float hp = target->Hp();
    EXPECT_TRUE(attacker->AttackComponent()->OnMessage("HitEnemy"));
    EXPECT_FLOAT_EQ(target->Hp(), hp);
}

INSTANTIATE_TEST_SUITE_P(
    Fighter, BlowsWhileNotAttacking,
    ::testing::Values(PauseCase{"Idle",
                                [](BlowsWhileNotAttacking& test, Fighter*, Fighter* t) {
                                    t->GetNode()->SetPosition({0.f, 0.f, 30.f});
                                    // Rays see where things were at the last physics step.
                                    test.StepOnce();
                                    test.StepOnce();
                                }},
                      PauseCase{"Move", [](BlowsWhileNotAttacking&, Fighter* a, Fighter*) { a->GoToAttack(kUp); }},
                      PauseCase{"Finish", [](BlowsWhileNotAttacking&, Fighter* a, Fighter*) { a->EndFighting(); }},
                      PauseCase{"Die", [](BlowsWhileNotAttacking&, Fighter* a, Fighter*) { a->SetHp(0.f); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct AfterKillCase {
    const char* name;
    bool nextEnemyBehind;
    FighterState oneFrameLater;
    FighterState twoFramesLater;
};
void PrintTo(const AfterKillCase& c, std::ostream* os) { *os << c.name; }

class AfterAKill : public FighterTest, public ::testing::WithParamInterface<AfterKillCase> {};

// The dead enemy leaves the fighters' layer at once: the next frame's ray finds the enemy behind it
// (and the attack goes on against that one), or nothing (idle, then walking the frame after).
TEST_P(AfterAKill, TheAttackerTakesTheNextTargetOrIdles) {
    // The attacker's ray reaches from z 0.3 to 1.3: the first enemy's box starts at 0.65, the second's
    // (hidden behind the first) at 1.15.
    Fighter* first = Standing("Foe", {0.f, 0.f, 0.9f});
    Fighter* second = GetParam().nextEnemyBehind ? Standing("Foe", {0.f, 0.f, 1.4f}) : nullptr;
    Fighter* attacker = Make("Ally", {0.f, 0.f, 0.f}, kUp);
    ASSERT_TRUE(RunUntil([&] { return first->State() == FighterState::Die; }));
    EXPECT_EQ(first->GetNode()->Layer(), GameLayers::DeadFighter);
    Step();
    EXPECT_EQ(attacker->State(), GetParam().oneFrameLater);
    if (second) {
        EXPECT_EQ(attacker->AttackComponent()->TargetEnemy(), static_cast<IFightable*>(second));
    }
    Step();
    EXPECT_EQ(attacker->State(), GetParam().twoFramesLater);
    if (second) {
        RunSeconds(1.1f);
        EXPECT_LT(second->Hp(), 4.f);
    }
}

INSTANTIATE_TEST_SUITE_P(Fighter, AfterAKill,
                         ::testing::Values(AfterKillCase{"NextEnemyInReach", true, FighterState::Attack, FighterState::Attack},
                                           AfterKillCase{"NothingAhead", false, FighterState::Idle, FighterState::Move}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- hits and death ---------------------------------------------------------------------------

// A lower Hp flashes every renderer in its own copy of the hit material, which brightens past white
// and then gives way to what the renderer wore; an equal or higher one does not flash.
TEST_F(FighterTest, ALowerHpFlashesTheBodyForTheHitEffectTime) {
    Fighter* f = Standing("Ally", {0.f, 0.f, 0.f});
    Step();
    auto* coloring = f->GetNode()->GetComponent<MeshColoringComponent>();
    ASSERT_EQ(coloring->RendererCount(), 2u);
    engine::SkinnedMeshRenderer* body = coloring->Renderer(0);
    const std::shared_ptr<engine::Material> coat = body->sharedMaterial();

    f->SetHp(10.f);
    f->SetHp(12.f);
    EXPECT_EQ(body->sharedMaterial(), coat);

    f->SetHp(7.f);
    EXPECT_EQ(body->sharedMaterial()->name, "Hit (Instance)");
    RunSeconds(0.1f);
    EXPECT_GT(body->sharedMaterial()->color.x, 50.f);
    RunSeconds(0.15f);
    EXPECT_EQ(body->sharedMaterial(), coat);
    EXPECT_EQ(body->sharedMaterials[1]->name, "Trim");
    EXPECT_FLOAT_EQ(f->Hp(), 7.f);
}

struct DeathCase {
    const char* name;
    bool pooled;
    bool isPlayer;
    int pay;
};
void PrintTo(const DeathCase& c, std::ostream* os) { *os << c.name; }

class FighterDeath : public FighterTest, public ::testing::WithParamInterface<DeathCase> {};

// Death: "FighterDie" on the bus, then the fighter's own DieEvent; at once out of every ray, the
// death trigger, the death material on every slot and the money, whichever the side; after
// hideTimeAfterDie the effect at the marker, and the fighter back in its pool or destroyed.
TEST_P(FighterDeath, RunsItsSequence) {
    const DeathCase& c = GetParam();
    const char* kind = c.isPlayer ? "Ally" : "Foe";
    if (c.pooled) AddPools({{kind, 2}, {"DeathEffect", 2}});
    Fighter* f = c.pooled ? FromPool(kind, {1.f, 0.f, 2.f}, kUp) : Make(kind, {1.f, 0.f, 2.f}, kUp);
    ASSERT_NE(f, nullptr);
    f->EndFighting();
    Step();
    engine::Ref<engine::Node> node(f->GetNode());
    DeathLog log;
    f->DieEvent.Add(&log, &DeathLog::OnOwn);
    const int before = Money();

    f->SetHp(-1.f);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"bus:" + std::string(kind), "own:" + std::string(kind)}));
    EXPECT_EQ(f->State(), FighterState::Die);
    EXPECT_EQ(f->GetNode()->Layer(), GameLayers::DeadFighter);
    EXPECT_TRUE(AnimatorOf(f).GetBool("Death"));
    auto* coloring = f->GetNode()->GetComponent<MeshColoringComponent>();
    for (std::size_t r = 0; r < coloring->RendererCount(); ++r)
        for (const auto& slot : coloring->Renderer(r)->sharedMaterials) EXPECT_EQ(slot->name, "Dead");
    EXPECT_EQ(Money(), before + c.pay);
    f->SetHp(-5.f);
    EXPECT_EQ(log.calls.size(), 2u) << "one death only";

    const engine::Vec3 effectAt = f->GetNode()->FindChild("EffectPoint")->Position();
    RunSeconds(0.9f);
    EXPECT_TRUE(node && node->ActiveInHierarchy()) << "still dying";
    EXPECT_EQ(ShownEffect(), nullptr);
    RunSeconds(0.2f);
    engine::Node* effect = ShownEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(glm::distance(effect->Position(), effectAt), 0.f, 1e-4f);
    if (c.pooled) {
        ASSERT_TRUE(node.IsAlive());
        EXPECT_FALSE(node->ActiveSelf());
        EXPECT_FALSE(pools->IsHandedOut(f));
    } else {
        EXPECT_FLOAT_EQ(effect->LocalScale().x, 0.5f) << "a plain instance at the marker's scale";
        EXPECT_FALSE(node.IsAlive());
    }
}

INSTANTIATE_TEST_SUITE_P(Fighter, FighterDeath,
                         ::testing::Values(DeathCase{"PooledEnemy", true, false, 7}, DeathCase{"FreshEnemy", false, false, 7},
                                           DeathCase{"FreshPlayerFighter", false, true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a delayed call the fighter still goes after hideTimeAfterDie, but shows no effect.
TEST_F(FighterTest, WithoutADelayedCallTheFighterGoesWithoutItsEffect) {
    Fighter* f = Standing("FoeWithoutPending", {0.f, 0.f, 0.f});
    engine::Ref<engine::Node> node(f->GetNode());
    f->SetHp(0.f);
    RunSeconds(0.9f);
    EXPECT_TRUE(node.IsAlive());
    RunSeconds(0.2f);
    EXPECT_FALSE(node.IsAlive());
    EXPECT_EQ(ShownEffect(), nullptr);
}

// A fighter killed, back in its pool and taken again is whole: hit points, layer, every material
// slot, state Idle, no trigger pending; and it can die again.
TEST_F(FighterTest, AFighterTakenAgainFromItsPoolIsFullyReset) {
    AddPools({{"Foe", 1}});
    Fighter* f = FromPool("Foe", {0.f, 0.f, 5.f}, kDown);
    auto* coloring = f->GetNode()->GetComponent<MeshColoringComponent>();
    Step();
    int deaths = 0;
    struct Counter {
        int* n;
        void On(BaseColumnFighter*) { ++*n; }
    } counter{&deaths};
    EventManager::StartListening(FightEvents::FighterDie, &counter, &Counter::On);
    f->SetHp(1.f);  // a flash still running when it dies
    f->SetHp(0.f);
    RunSeconds(1.1f);
    ASSERT_FALSE(f->GetNode()->ActiveSelf());

    Fighter* again = FromPool("Foe", {2.f, 0.f, 5.f}, kDown);
    ASSERT_EQ(again, f) << "the pool's one copy";
    EXPECT_FLOAT_EQ(again->Hp(), 4.f);
    EXPECT_EQ(again->GetNode()->Layer(), GameLayers::Fighter);
    EXPECT_EQ(coloring->Renderer(0)->sharedMaterials[0]->name, "Coat");
    EXPECT_EQ(coloring->Renderer(0)->sharedMaterials[1]->name, "Trim");
    EXPECT_EQ(coloring->Renderer(1)->sharedMaterials[0]->name, "Skin");
    for (const char* trigger : {"Death", "FunnyDance", "SadDance"}) EXPECT_FALSE(AnimatorOf(again).GetBool(trigger)) << trigger;
    EXPECT_EQ(again->State(), FighterState::Move);
    RunSeconds(0.1f);
    EXPECT_EQ(AnimatorOf(again).CurrentStateName(), "Run");
    again->SetHp(0.f);
    EXPECT_EQ(deaths, 2);
    EventManager::StopListening(FightEvents::FighterDie, &counter, &Counter::On);
}

// A fighter spawned fresh and never handed to a column starts Idle; the column's end leaves a dead
// fighter dead.
TEST_F(FighterTest, EndFightingLeavesADeadFighterDead) {
    Fighter* f = Make("Foe", {0.f, 0.f, 0.f});
    EXPECT_EQ(f->State(), FighterState::Idle);
    f->SetHp(0.f);
    f->EndFighting();
    EXPECT_EQ(f->State(), FighterState::Die);
}

// --- the level's end --------------------------------------------------------------------------

struct DanceCase {
    const char* name;
    bool isWin;
    const char* playerDance;
    const char* enemyDance;
};
void PrintTo(const DanceCase& c, std::ostream* os) { *os << c.name; }

class LevelEndDance : public FighterTest, public ::testing::WithParamInterface<DanceCase> {};

// Every fighter turns to the camera (yaw only) and dances, happily if its side won; a dying one
// receives its trigger too.
TEST_P(LevelEndDance, FollowsTheSideThatWon) {
    Fighter* player = Make("Ally", {0.f, 0.f, 0.f}, kUp);
    Fighter* enemy = Make("Foe", {3.f, 0.f, 8.f}, kDown);
    Fighter* dying = Make("Foe", {-3.f, 0.f, 8.f}, kDown);
    Step();
    dying->SetHp(0.f);
    Step();
    ASSERT_EQ(AnimatorOf(dying).CurrentStateName(), "Death");
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, GetParam().isWin);
    EXPECT_TRUE(AnimatorOf(player).GetBool(GetParam().playerDance));
    EXPECT_TRUE(AnimatorOf(enemy).GetBool(GetParam().enemyDance));
    EXPECT_TRUE(AnimatorOf(dying).GetBool(GetParam().enemyDance));
    for (Fighter* f : {player, enemy}) {
        const engine::Vec3 to = kCameraAt - f->GetNode()->Position();
        const float yaw = engine::EulerFromQuat(engine::LookRotation(engine::Vec3(to.x, 0.f, to.z))).y;
        EXPECT_LT(AngleGap(f->GetNode()->EulerAngles().y, yaw), 0.01f);
        EXPECT_LT(AngleGap(f->GetNode()->EulerAngles().x, 0.f), 0.01f) << "upright";
    }
    Step();
    EXPECT_EQ(AnimatorOf(dying).CurrentStateName(), "Death") << "the dying one takes its trigger but goes on dying";
}

INSTANTIATE_TEST_SUITE_P(Fighter, LevelEndDance,
                         ::testing::Values(DanceCase{"Won", true, "FunnyDance", "SadDance"}, DanceCase{"Lost", false, "SadDance", "FunnyDance"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
