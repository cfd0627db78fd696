// One side's fighters in a column, and the loss trigger at the player's end.
#include <gtest/gtest.h>

#include <vector>

#include "battle/column/column_fighters.hpp"
#include "battle/column/enemy_colums_finish_trigger.hpp"
#include "battle/fighter/base_column_fighter.hpp"
#include "core/events/event_manager.hpp"
#include "engine/content/content_store.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/reflect/registry.hpp"
#include "field/grid/column.hpp"

namespace {

using namespace Quarrix::Roadsiege;

// A fighter that records what its column asks of it.
class Soldier : public BaseColumnFighter {
public:
    // Counts the calls instead of setting a flag, so a fighter sent off twice can be told from one
    // sent off once.
    void GoToAttack(engine::Vec3 direction) override {
        ++sentOff;
        heading = direction;
    }
    float Hp() const override { return hp; }
    void SetHp(float v) override { hp = v; }
    void EndFighting() override { ++ended; }
    void MultipleSpeed(float m) override { speed = m; }
    int sentOff = 0;
    int ended = 0;
    float speed = 1.f;
    float hp = 1.f;
    engine::Vec3 heading{0.f};
};
const engine::reflect::ComponentType<Soldier> kSoldier{"ColumnTestSoldier"};

// The static store is loaded on first use and shared by the tests that follow. Load errors are
// therefore reported as failures of whichever test asks first.
const engine::content::ContentStore& Fixtures() {
    static const std::unique_ptr<engine::content::ContentStore> store = [] {
        std::vector<engine::content::LoadError> errors;
        auto s = engine::content::ContentStore::Load(ROADSIEGE_TEST_DATA_DIR "/battle/column/fixtures", errors);
        for (const auto& e : errors) ADD_FAILURE() << e.ToString();
        return s;
    }();
    return *store;
}

// Listens to Column's FinishColumn event and keeps each result in order, so a repeated report
// would show up as an extra entry.
struct ColumnResults {
    std::vector<bool> reports;
    void On(Column*, bool isPlayerWin) { reports.push_back(isPlayerWin); }
};

class ColumnFightersTest : public ::testing::Test {
protected:
    engine::World world;
    // These initialisers run in declaration order, before SetUp. The world must come first, then
    // the column, then the two sides found beneath it.
    engine::Node* column = world.Instantiate(*Fixtures().FindTemplate("templates/column"));
    ColumnFighters* players = column->FindChild("Players")->GetComponent<ColumnFighters>();
    ColumnFighters* enemies = column->FindChild("Enemies")->GetComponent<ColumnFighters>();

    void SetUp() override { Quarrix::EventManager::ResetForTests(); }
    void TearDown() override { Quarrix::EventManager::ResetForTests(); }

    // Only places a soldier and marks its side; it joins no list until the test calls AddFighter.
    // The collider is there for the loss zone, which is handed a collider and has to find the
    // fighter from it.
    Soldier* At(float z, bool isPlayer) {
        engine::Node* n = world.CreateNode("Soldier", column);
        n->SetPosition({0.f, 0.f, z});
        n->AddComponent<engine::BoxCollider>();
        auto* s = n->AddComponent<Soldier>();
        s->isPlayer = isPlayer;
        return s;
    }
    // Reports the death directly, so no fight and no world step is needed for a soldier to leave
    // its column.
    void Kill(Soldier* s) {
        s->hp = 0.f;
        s->Die();
    }
};

}  // namespace

TEST_F(ColumnFightersTest, AFighterJoinsOnceWalksItsSidesWayAndLeavesByDying) {
    Soldier* a = At(2.f, true);
    players->AddFighter(a);
    players->AddFighter(a);
    EXPECT_EQ(players->FightersCount(), 1);
    EXPECT_EQ(a->sentOff, 1) << "a fighter listed twice is sent off once";
    EXPECT_NEAR(a->heading.z, 1.f, 1e-5f);
    Soldier* e = At(18.f, false);
    enemies->AddFighter(e);
    EXPECT_NEAR(e->heading.z, -1.f, 1e-5f) << "the enemies' way is the other way";

    // The test never removes the soldier from the list itself: the column has to learn of the
    // death through Die.
    Kill(a);
    EXPECT_EQ(players->FightersCount(), 0);
    EXPECT_FALSE(players->Contains(a));
    Kill(a);  // a second death report finds it gone
    EXPECT_EQ(players->FightersCount(), 0);
}

TEST_F(ColumnFightersTest, TheLeadingFighterIsTheFarthestFromThePointAndTheEarlierOnATie) {
    EXPECT_EQ(players->GetFarthestFighter({0.f, 0.f, 0.f}), nullptr);
    Soldier* first = At(6.f, true);
    Soldier* second = At(6.f, true);
    Soldier* behind = At(3.f, true);
    for (Soldier* s : {first, second, behind}) players->AddFighter(s);
    // Measured from z = 0 the distances are 6, 6 and 3, so the first two tie and the order of
    // joining decides.
    EXPECT_EQ(players->GetFarthestFighter({5.f, 9.f, 0.f}), first) << "only z counts; equal distance keeps the one that joined first";
    second->GetNode()->SetPosition({0.f, 0.f, 7.f});
    EXPECT_EQ(players->GetFarthestFighter({0.f, 0.f, 0.f}), second);
    // From z = 20 the soldiers at 6, 7 and 3 are 14, 13 and 17 away, so the one at 3 is now the
    // farthest.
    EXPECT_EQ(players->GetFarthestFighter({0.f, 0.f, 20.f}), behind) << "seen from the end, the rearmost leads";

    // Only the leading fighter is sped up, here the one at z = 7; the other two keep the speed of
    // 1 they began with.
    players->SetFinishFightersAcceleration(2.5f);
    EXPECT_FLOAT_EQ(second->speed, 2.5f);
    EXPECT_FLOAT_EQ(first->speed, 1.f);
    EXPECT_FLOAT_EQ(behind->speed, 1.f);
}

TEST_F(ColumnFightersTest, APlayersWinStopsEveryoneAndLocksTheEnemiesInThePrison) {
    Soldier* p = At(5.f, true);
    Soldier* e1 = At(12.f, false);
    Soldier* e2 = At(15.f, false);
    players->AddFighter(p);
    enemies->AddFighter(e1);
    enemies->AddFighter(e2);
    // The cage position is read before the fight ends, and the comparisons below are exact, with
    // no tolerance.
    const engine::Vec3 cage = column->FindChild("Cage")->Position();
    // Both sides get the same flag, which says whether the player won and not whether that side
    // did. Only the enemies change place because of it.
    enemies->EndGameFighting(true);
    players->EndGameFighting(true);
    for (Soldier* s : {p, e1, e2}) EXPECT_EQ(s->ended, 1);
    EXPECT_EQ(e1->GetNode()->Position(), cage);
    EXPECT_EQ(e2->GetNode()->Position(), cage);
    EXPECT_EQ(p->GetNode()->Position(), engine::Vec3(0.f, 0.f, 5.f)) << "the player fighters stop where they are";
    EXPECT_EQ(enemies->FightersCount(), 2) << "ending changes no list";

    // A new enemy is needed for the loss: the other two already stand at the cage, so their
    // staying put would prove nothing.
    Soldier* e3 = At(10.f, false);
    enemies->AddFighter(e3);
    enemies->EndGameFighting(false);
    EXPECT_EQ(e3->GetNode()->Position(), engine::Vec3(0.f, 0.f, 10.f)) << "on a loss nobody is moved";
}

TEST_F(ColumnFightersTest, TheFirstEnemyAtThePlayersEndLosesTheColumnOnce) {
    ColumnResults results;
    auto* col = column->GetComponent<Column>();
    col->FinishColumn.Add(&results, &ColumnResults::On);
    auto* loss = column->FindChild("LossZone")->GetComponent<EnemyColumsFinishTrigger>();
    Soldier* ally = At(0.f, true);
    // The trigger is called by hand with the soldier's collider, so the test depends on neither
    // physics nor the soldier walking there.
    loss->OnTriggerEnter(*ally->GetNode()->GetComponent<engine::Collider>());
    EXPECT_TRUE(results.reports.empty()) << "a player fighter at the player's end is no loss";
    // The crate has a collider but no fighter component, so the zone must cope with finding none.
    engine::Node* crate = world.CreateNode("Crate", column);
    loss->OnTriggerEnter(*crate->AddComponent<engine::BoxCollider>());
    EXPECT_TRUE(results.reports.empty());

    Soldier* enemy = At(0.f, false);
    loss->OnTriggerEnter(*enemy->GetNode()->GetComponent<engine::Collider>());
    // The single false means that the player did not win this column.
    EXPECT_EQ(results.reports, std::vector<bool>{false});
    // The loss zone's node is switched off after the first loss; the test checks that instead of
    // sending in a second enemy.
    EXPECT_FALSE(loss->GetNode()->ActiveSelf());
    // The listener is a local of this test while the column belongs to the fixture and outlives
    // it, so it must be removed before results goes away.
    col->FinishColumn.Remove(&results, &ColumnResults::On);
}
