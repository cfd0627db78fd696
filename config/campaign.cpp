/*
 * Tells the content loader how lanes, levels and the campaign are written, and turns each level's
 * lanes into the form its enemy spawners take. Once a campaign has loaded, its check tests the
 * level list and the repeat place, then runs BuildWaves on every level, which fills lists first
 * and points waves.configs into them afterwards. Those pointers hold only while lists stays as
 * built: a copied level would still point into the original's.
 */
#include "config/campaign.hpp"

#include <algorithm>
#include <string>

#include "battle/fighter/base_column_fighter.hpp"
#include "core/flow/level_controller.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {
namespace {

// Gives every lane its list: its own, or (following sameAs) that of the lane it names.
void BuildWaves(CampaignLevel& level, std::size_t levelIndex, const engine::reflect::RecordInfo::Fault& fault) {
    const std::string at = "/levels/" + std::to_string(levelIndex) + "/lanes/";
    const std::size_t n = level.lanes.size();
    level.lists.clear();
    level.lists.reserve(n);
    std::vector<int> own(n, -1);  // the lane's list in level.lists, for a lane with one of its own
    for (std::size_t k = 0; k < n; ++k) {
        const CampaignLane& lane = level.lanes[k];
        if (lane.sameAs >= 0 && !lane.enemies.empty()) {
            fault(at + std::to_string(k), "a lane has a list of its own (enemies) or the list of another (sameAs), not both");
            continue;
        }
        if (lane.sameAs >= 0) continue;
        // A lane with neither enemies nor sameAs gets here too and is given an empty list, not
        // nullptr.
        own[k] = static_cast<int>(level.lists.size());
        level.lists.push_back(::EnemyFighterSpawnerConfig{lane.enemies});
    }
    level.waves.configs.assign(n, nullptr);
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t lane = k;
        std::size_t steps = 0;
        // Without a circle a chain takes fewer than n steps, so n + 1 steps prove one. With three
        // lanes where 0 names 1, 1 names 2 and 2 names 1, lane 0 stops on lane 2 after four steps.
        while (own[lane] < 0 && level.lanes[lane].sameAs >= 0 && steps <= n) {
            const int next = level.lanes[lane].sameAs;
            if (next >= static_cast<int>(n)) {
                // Only the lane that holds the bad number is blamed; one that merely leads to it
                // stays at nullptr without a fault.
                if (lane == k)
                    fault(at + std::to_string(k) + "/sameAs",
                          "the level has " + std::to_string(n) + " lanes (0 to " + std::to_string(n - 1) + "); there is no lane " + std::to_string(next));
                break;
            }
            lane = static_cast<std::size_t>(next);
            ++steps;
        }
        if (own[lane] >= 0) {
            level.waves.configs[k] = &level.lists[static_cast<std::size_t>(own[lane])];
        } else if (steps > n) {
            // Told once, at the first lane of the circle (lanes that lead into it follow from it).
            std::vector<std::size_t> circle{lane};
            for (std::size_t next = static_cast<std::size_t>(level.lanes[lane].sameAs); next != lane; next = static_cast<std::size_t>(level.lanes[next].sameAs))
                circle.push_back(next);
            std::sort(circle.begin(), circle.end());
            // In the example above lane 0 finds the circle 1, 2 and leaves it to lane 1, the
            // lowest in it, to tell.
            if (circle.front() != k) continue;
            std::string lanes;
            for (std::size_t c : circle) lanes += (lanes.empty() ? "" : ", ") + std::to_string(c);
            fault(at + std::to_string(k) + "/sameAs", "the sameAs of lanes " + lanes + " go round in a circle: one of them must have enemies of its own");
        }
    }
}

}  // namespace
}  // namespace Quarrix

// The types as content files name them.
namespace {
const engine::reflect::StructType<Quarrix::CampaignLane> kCampaignLaneType{"CampaignLane", [](auto& t) {
    // BuildWaves takes a negative sameAs as unset, which is what the default of -1 relies on.
    t.Field("enemies", &Quarrix::CampaignLane::enemies).Field("sameAs", &Quarrix::CampaignLane::sameAs).AtLeast(0);
}};
const engine::reflect::StructType<Quarrix::CampaignLevel> kCampaignLevelType{"CampaignLevel", [](auto& t) {
    t.Field("template", &Quarrix::CampaignLevel::level).Required().MustBeSet().template RootCarries<Quarrix::LevelController>();
    t.Field("reward", &Quarrix::CampaignLevel::reward).Required().AtLeast(0);
    t.Field("lanes", &Quarrix::CampaignLevel::lanes);
}};
const engine::reflect::RecordType<Quarrix::Campaign> kCampaignType{"Campaign", [](auto& t) {
    t.Field("levels", &Quarrix::Campaign::levels).Required();
    t.Field("cycleLevelOffset", &Quarrix::Campaign::cycleLevelOffset).AtLeast(0);
    t.OnLoadedCheck([](Quarrix::Campaign& c, const engine::reflect::RecordInfo::Fault& fault) {
        // Places count from 0, so the default offset of 5 needs six levels: with five, 5 >= 5 is a
        // fault.
        if (c.levels.empty()) fault("/levels", "the campaign has no level: there is nothing to play");
        else if (c.cycleLevelOffset >= c.LevelCount())
            fault("/cycleLevelOffset", "the levels repeat from place " + std::to_string(c.cycleLevelOffset) + " once the last is won, but there are only " +
                                           std::to_string(c.LevelCount()) + " (places 0 to " + std::to_string(c.LevelCount() - 1) + ")");
        for (std::size_t i = 0; i < c.levels.size(); ++i) Quarrix::BuildWaves(c.levels[i], i, fault);
    });
}};
}  // namespace
