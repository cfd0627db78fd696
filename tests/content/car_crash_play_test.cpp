// A car's last drive played on the shipped content, for every car level the merge list has: an enemy
// walking down an undefended lane meets a car the player drops in its way; the car sets off, rams the
// lane's enemies, dies at the barrier, pays its worth there, bursts and burns there, and the level ends.
// When the skins left the hood, the wreck and the blast marker in the cell, the car drove through the
// enemies, never died and the level never ended.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/column/column_fighters.hpp"
#include "battle/column/player_column_fighters_manager.hpp"
#include "battle/fighter/base_column_fighter.hpp"
#include "battle/hp/base_hp_component.hpp"
#include "config/car_config.hpp"
#include "config/core_config.hpp"
#include "config/hp_config.hpp"
#include "config/merge_config.hpp"
#include "field/contents/car.hpp"
#include "field/contents/car_skin.hpp"
#include "run/car_crash/car_crash_component.hpp"
#include "run/car_crash/car_explosion_effect_transform.hpp"
#include "run/car_move/car_move_object.hpp"
#include "run/spawners/enemy_column_spawners_manager.hpp"
#include "engine/ui/graphic.hpp"
#include "tests/ui/game_session.hpp"
#include "ui/feedback/ui_money_spawner.hpp"

using namespace uitest;
using Quarrix::Roadsiege::CarSkin;

namespace {

// The car levels of the shipped merge list.
int CarLevels() {
    const auto* merge = roadsiege::BuiltInContent()->Record<Quarrix::Roadsiege::CoreMergeConfig>("configs/cars#merge");
    return merge ? merge->MergeConfigsCount() : 0;
}

// What the bus raised, as the events file would show it.
struct Raise {
    int frame;
    std::string id;
    std::vector<std::string> args;
};
struct RaiseLog {
    engine::World* world = nullptr;
    std::vector<Raise> raises;
    static void Observe(void* self, const std::string& id, const Quarrix::EventArg* args, std::size_t count) {
        auto* log = static_cast<RaiseLog*>(self);
        Raise r{static_cast<int>(log->world->time.frameCount), id, {}};
        for (std::size_t i = 0; i < count; ++i) {
            const Quarrix::EventArg& a = args[i];
            switch (a.kind) {
                case Quarrix::EventArg::Kind::Int: r.args.push_back(std::to_string(a.i)); break;
                case Quarrix::EventArg::Kind::Bool: r.args.push_back(a.b ? "true" : "false"); break;
                default: r.args.emplace_back(a.text); break;
            }
        }
        log->raises.push_back(std::move(r));
    }
    // Sees the raises for as long as it lives.
    explicit RaiseLog(engine::World& w) : world(&w) { Quarrix::EventManager::SetRaiseObserver(&RaiseLog::Observe, this); }
    ~RaiseLog() { Quarrix::EventManager::SetRaiseObserver(nullptr, nullptr); }
    RaiseLog(const RaiseLog&) = delete;
    RaiseLog& operator=(const RaiseLog&) = delete;
    std::vector<Raise> Of(const std::string& id) const {
        std::vector<Raise> out;
        for (const Raise& r : raises)
            if (r.id == id) out.push_back(r);
        return out;
    }
};

constexpr int kLane = 4;  // left undefended: its enemies walk down to the player's end
constexpr int kCost = 777;

// The fourth level, the first without ally posts: its last lane sends a grunt and a shield. Every lane
// but that one has a first-level car, which holds it; lane 0 also holds a car of the level asked for,
// which the player drops into the open lane just as the lane's first enemy walks into its first cell.
class CarInTheWayTest : public UiSessionTest {
protected:
    std::optional<GameSession> session;
    std::optional<RaiseLog> log;

    // The car dropped in the enemy's way, or none (with a failure) when that did not come about.
    CarSkin* DropInTheWay(int level) {
        nlohmann::ordered_json field = nlohmann::ordered_json::array();
        for (int column = 0; column < 5; ++column) {
            nlohmann::ordered_json cells = nlohmann::ordered_json::array();
            for (int cell = 0; cell < 4; ++cell) {
                int index = -1, cost = 0;
                if (column != kLane && cell == 0) index = 0, cost = 100;
                if (column == 0 && cell == 1) index = level, cost = kCost;
                cells.push_back({{"MergeIndex", index}, {"Cost", cost}});
            }
            field.push_back(cells);
        }
        saved.Record({{"LevelNumber", 3}, {"TutorialIndex", 4}, {"Resources", {{"Money", 0}}}, {"OpenRowsCount", 2},
                      {"GameFieldValues", field}, {"LastOpenCarIndex", CarLevels() - 1}});
        GameSession& s = session.emplace(saved);
        log.emplace(s.world);
        s.Start();
        if (!s.Press("FightButton")) {
            ADD_FAILURE() << "no fight button";
            return nullptr;
        }
        Quarrix::Roadsiege::ColumnFighters& enemies = *Lane().EnemySpawnersManager()->EnemyFighters();
        const float cellZ = s.CellAt(kLane, 0)->GetNode()->Position().z;
        auto leadingZ = [&] {
            float z = 1e9f;
            for (const auto& f : enemies.fighters)
                if (f) z = std::min(z, f->GetNode()->Position().z);
            return z;
        };
        for (int i = 0; i < 60 * 60 && leadingZ() > cellZ + 1.4f; ++i) s.Frames(1);
        if (leadingZ() > cellZ + 1.4f) {
            ADD_FAILURE() << "no enemy came down the open lane";
            return nullptr;
        }
        CarSkin* skin = s.CarAt(0, 1)->GetNode()->GetComponentInChildren<CarSkin>();
        s.Drag(0, 1, kLane, 0);
        // (It may have set off already: its content keeps the cell it left.)
        if (!skin || skin->Car()->CarCellContent()->ActiveCell() != s.CellAt(kLane, 0)) {
            ADD_FAILURE() << "the car was not dropped in the enemy's way";
            return nullptr;
        }
        return skin;
    }
    Quarrix::Roadsiege::Column& Lane() { return *session->Field().columns[kLane]; }
    void TearDown() override {
        log.reset();
        session.reset();
        UiSessionTest::TearDown();
    }
};

class CarLastDriveTest : public CarInTheWayTest, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(CarLastDriveTest, ACarDroppedInFrontOfAnEnemyRamsTheLaneDiesAtTheBarrierPaysThereAndTheLevelEnds) {
    const int level = GetParam();
    CarSkin* skin = DropInTheWay(level);
    ASSERT_NE(skin, nullptr);
    GameSession& s = *session;
    Quarrix::Roadsiege::Column& lane = Lane();
    const float cellZ = s.CellAt(kLane, 0)->GetNode()->Position().z;
    engine::Ref<CarSkin> car(skin);
    engine::Node* body = skin->CarMoveComponent()->CarMoveObject()->GetNode();
    const float startHp = skin->carConfig->HpConfig()->StartHp();

    // Until it bursts: its hit points while it lives, and where its body is.
    float hpBeforeDeath = startHp;
    engine::Vec3 bodyAtCrash{0.f};
    for (int i = 0; i < 60 * 30 && log->Of("CarExplosion").empty(); ++i) {
        s.Frames(1);
        if (!car) break;
        if (car->HpComponent()->Hp() > 0.f) hpBeforeDeath = car->HpComponent()->Hp();
        bodyAtCrash = body->Position();
    }
    const std::vector<Raise> starts = log->Of("CarStartLastDriving");
    ASSERT_EQ(starts.size(), 1u) << "the enemy that reached the car started it";
    EXPECT_EQ(starts[0].args, std::vector<std::string>{std::to_string(level)});
    const std::vector<Raise> bursts = log->Of("CarExplosion");
    ASSERT_EQ(bursts.size(), 1u) << "the car never died: it drove on for ever";
    ASSERT_TRUE(car) << "the wreck stays a while";

    // It rammed what was in its path, and its hit points held until the barrier finished it.
    EXPECT_LT(hpBeforeDeath, startHp) << "the car took the hit points it dealt: it rammed enemies";
    const float barrierZ = lane.GetNode()->FindChild("Barrier")->Position().z;
    EXPECT_NEAR(bodyAtCrash.z, barrierZ, 2.5f) << "it died at the barrier, not in its cell at z " << cellZ;

    // Its worth was paid as it died; the wreck and the blast are where it died.
    bool paid = false;
    for (const Raise& r : log->Of("ResourcePartValueChanged"))
        paid = paid || (r.frame == bursts[0].frame && r.args == std::vector<std::string>{"Money", "EnemyDie", std::to_string(kCost)});
    EXPECT_TRUE(paid) << "a dying car pays back exactly its worth";
    int labels = 0;
    for (std::size_t i = 0; i < s.world.RootCount(); ++i)
        for (const auto* label : s.world.Root(i)->GetComponentsInChildren<Quarrix::UIMoneyParticle>())
            if (label->textMesh && label->textMesh->text == std::to_string(kCost)) {
                ++labels;
                EXPECT_NEAR(label->GetNode()->Position().z, barrierZ, 2.5f) << "the car's pay label shows where it died";
            }
    EXPECT_EQ(labels, 1);
    const auto* crash = car->GetNode()->GetComponent<Quarrix::Roadsiege::CarCrashComponent>();
    ASSERT_TRUE(crash->crashedCar && crash->combinedCar);
    EXPECT_TRUE(crash->crashedCar->ActiveInHierarchy());
    EXPECT_FALSE(crash->combinedCar->ActiveInHierarchy());
    EXPECT_NEAR(crash->crashedCar->Position().z, barrierZ, 2.5f) << "the wreck burns where the car died";
    const auto* blast = car->GetNode()->GetComponentInChildren<Quarrix::Roadsiege::CarExplosionEffectTransform>();
    ASSERT_NE(blast, nullptr);
    EXPECT_GT(blast->GetNode()->ChildCount(), 0u) << "the blast is shown at its marker";
    EXPECT_NEAR(blast->GetNode()->Position().z, barrierZ, 2.5f);

    // The lane's enemies are dealt with and the level comes to its end.
    for (int i = 0; i < 60 * 60 && s.Level().LevelState() != Quarrix::LevelState::Finish; ++i) s.Frames(1);
    EXPECT_EQ(s.Level().LevelState(), Quarrix::LevelState::Finish) << "the level never ended";
}

INSTANTIATE_TEST_SUITE_P(EveryCarLevel, CarLastDriveTest, ::testing::Range(0, CarLevels()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

// The lane's enemies all fall to a car's hood while no player fighter is left in it (its last fighter
// fell to a blow first): nothing would walk into the prison, the lane could never be won or lost and the
// level would stay in its fight for ever. The car sends one more fighter from its cell as it dies.
TEST_F(CarInTheWayTest, ALaneWhoseLastEnemiesACarRamsWithNoFighterLeftIsStillWon) {
    CarSkin* skin = DropInTheWay(0);
    ASSERT_NE(skin, nullptr);
    GameSession& s = *session;
    for (int i = 0; i < 60 && log->Of("CarStartLastDriving").empty(); ++i) s.Frames(1);
    ASSERT_EQ(log->Of("CarStartLastDriving").size(), 1u);
    // The car's last fighter, and any other of the lane's, struck down as the car sets off.
    Quarrix::Roadsiege::ColumnFighters& players = *Lane().PlayerColumnFightersManager()->PlayerFighters();
    std::vector<engine::Ref<Quarrix::Roadsiege::BaseColumnFighter>> fallen(players.fighters.begin(), players.fighters.end());
    ASSERT_FALSE(fallen.empty()) << "the car sends a last fighter as it sets off";
    for (const auto& f : fallen)
        if (f) f->SetHp(0.f);
    ASSERT_EQ(players.FightersCount(), 0);
    ASSERT_GT(Lane().EnemySpawnersManager()->AllEnemiesCount(), 0) << "the car is to ram the lane's last enemies";

    for (int i = 0; i < 60 * 30 && log->Of("CarExplosion").empty(); ++i) s.Frames(1);
    ASSERT_EQ(log->Of("CarExplosion").size(), 1u);
    EXPECT_EQ(Lane().EnemySpawnersManager()->AllEnemiesCount(), 0) << "the car rammed every enemy of the lane";
    for (int i = 0; i < 60 * 60 && s.Level().LevelState() != Quarrix::LevelState::Finish; ++i) s.Frames(1);
    ASSERT_EQ(s.Level().LevelState(), Quarrix::LevelState::Finish) << "the lane was left with nothing to move in it";
    EXPECT_EQ(Lane().Outcome(), Quarrix::Roadsiege::ColumnOutcome::Won) << "won the one way a lane is won: a fighter in its prison";
    EXPECT_EQ(log->Of("LevelFinish").back().args, std::vector<std::string>{"true"});
}
