// Every level of the campaign as it was loaded, made the way the game makes it: it starts without a
// fault told, each enemy post gets its lane's list, and the fight's count of enemies is the lanes'.
// (Whether a level can be won is the bots' to find out; what its templates need, the loader's.)
#include <gtest/gtest.h>

#include <string>

#include "config/campaign.hpp"
#include "config/enemy_spawner_config.hpp"
#include "core/flow/game_scene_fixture.hpp"
#include "engine/core/log.hpp"
#include "field/grid/column.hpp"
#include "field/grid/game_field.hpp"
#include "run/spawners/enemy_fighter_spawner.hpp"
#include "run/spawners/enemy_spawners_manager.hpp"

using flowtest::GameSceneTest;

namespace {

std::size_t Enemies(const Quarrix::CampaignLevel& level) {
    std::size_t n = 0;
    for (const ::EnemyFighterSpawnerConfig* list : level.Waves().Configs()) n += list ? list->EnemySpawnStructs().size() : 0;
    return n;
}

}  // namespace

TEST_F(GameSceneTest, EveryLevelOfTheCampaignStartsWithEachEnemyPostGivenItsLane) {
    StartGame();
    ASSERT_GT(Campaign().LevelCount(), 0);
    for (int place = 0; place < Campaign().LevelCount(); ++place) {
        SCOPED_TRACE("level " + std::to_string(place + 1));
        const Quarrix::CampaignLevel& entry = *Entry(place);
        engine::LogCapture log;
        Game().StartNewGame(place);
        world.Step(kDt);
        EXPECT_EQ(log.Text(), "") << "a level of loaded content starts without a fault";
        ASSERT_EQ(Playing(), &entry);
        ASSERT_NE(Levels().CurrentLevel(), nullptr);
        EXPECT_EQ(Levels().CurrentLevel()->GetNode()->SourceTemplate(), entry.level);
        const auto* manager = Levels().CurrentLevel()->GetNode()->GetComponent<Quarrix::Roadsiege::EnemySpawnersManager>();
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(manager->Spawners().size(), entry.lanes.size());
        for (std::size_t lane = 0; lane < entry.lanes.size(); ++lane) {
            const ::EnemyFighterSpawnerConfig* list = entry.Waves().Configs()[lane];
            ASSERT_NE(list, nullptr) << "lane " << lane;
            EXPECT_EQ(manager->Spawners()[lane]->Config(), list) << "lane " << lane;
            if (entry.lanes[lane].sameAs >= 0) {
                EXPECT_EQ(list, entry.Waves().Configs()[static_cast<std::size_t>(entry.lanes[lane].sameAs)]) << "lane " << lane << " takes the list it names";
            }
        }
        EXPECT_EQ(static_cast<std::size_t>(manager->AllEnemiesCount()), Enemies(entry));
        EXPECT_EQ(Levels().CurrentLevel()->GameField()->columns.size(), entry.lanes.size()) << "one enemy post in every column";
    }
}
