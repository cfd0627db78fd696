// The game's content as loaded: every car skin has what its level and its crash need, and every look
// names a mesh or a sprite that exists. (What each component needs of its tree the loader checks; the
// campaign's levels are played in campaign_levels_test.cpp.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_install.hpp"
#include "battle/money/death_money_reward_component.hpp"
#include "config/car_config.hpp"
#include "config/hp_config.hpp"
#include "config/merge_config.hpp"
#include "core/util/pending_action_component.hpp"
#include "engine/core/node.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/mesh_library.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/ui/sprite.hpp"
#include "field/contents/car_skin.hpp"
#include "run/car_crash/car_crash_component.hpp"
#include "run/car_crash/car_crash_part.hpp"
#include "run/car_crash/car_explosion_effect_transform.hpp"
#include "run/car_crash/car_hood_trigger.hpp"
#include "run/car_move/car_move_object.hpp"
#include "run/spawners/player_column_fighter_spawner.hpp"

namespace {

using namespace Quarrix::Roadsiege;

class ContentFilesTest : public ::testing::Test {
protected:
    // Declared before the world, so it is destroyed after it, and the records and templates used
    // by the world's trees outlive them.
    std::shared_ptr<const engine::content::ContentStore> content = roadsiege::BuiltInContent();
    engine::World world;

    // A fatal failure in SetUp makes the framework skip the test body, so the tests can use the
    // content without checking it again.
    void SetUp() override { ASSERT_TRUE(content) << "the build's content must load"; }
};

}  // namespace

// Every car level's skin has what the game reaches for by name or type: the body that swaps for its
// wreck, the hood that rams, the blast marker, the spawner of its level, the parts that fly; and the
// cars grow and toughen with their level. What must drive with the car (the hood, the wreck, the blast
// marker, what pays its worth) hangs below the moved body, or it stays in the cell the car left: the
// car would drive through the enemies, never reach the barrier, and burst and pay back in its cell.
TEST_F(ContentFilesTest, EveryCarSkinCarriesWhatItsLevelAndItsCrashNeed) {
    const CoreMergeConfig* merge = content->Record<CoreMergeConfig>("configs/cars#merge");
    ASSERT_NE(merge, nullptr);
    ASSERT_GE(merge->MergeConfigsCount(), 6) << "a merge list deep enough to stay worth merging";
    float lastScale = 0.f, lastHp = 0.f;
    for (int i = 0; i < merge->MergeConfigsCount(); ++i) {
        SCOPED_TRACE(i);
        const ::MergeConfig* level = merge->MergeConfigAt(i);
        ASSERT_NE(level->MergeVisualCar(), nullptr);
        EXPECT_EQ(level->MergeIndex(), i);
        const engine::Node& skin = world.Prototype(*level->MergeVisualCar());
        const CarSkin* carSkin = skin.GetComponent<CarSkin>();
        ASSERT_NE(carSkin, nullptr);
        ASSERT_TRUE(carSkin->carConfig && carSkin->carConfig->HpConfig());
        const float hp = carSkin->carConfig->HpConfig()->StartHp();
        EXPECT_GE(hp, lastHp) << "a higher car is no weaker";
        lastHp = hp;
        EXPECT_NE(skin.GetComponent<Quarrix::PendingActionComponent>(), nullptr) << "the wreck is removed after its time";

        const engine::Node* body = skin.FindChild("Body");
        ASSERT_NE(body, nullptr);
        EXPECT_NE(body->GetComponent<CarMoveObject>(), nullptr);
        auto drivesWithTheBody = [body](const engine::Node* node) { return node && (node == body || node->IsDescendantOf(body)); };
        const DeathMoneyRewardComponent* pay = skin.GetComponentInChildren<DeathMoneyRewardComponent>(true);
        ASSERT_NE(pay, nullptr) << "a car pays its worth when it dies";
        EXPECT_TRUE(drivesWithTheBody(pay->GetNode())) << "the worth is paid where the car dies";
        const engine::Node* spawner = skin.FindChild("Spawner");
        ASSERT_NE(spawner, nullptr);
        EXPECT_EQ(spawner->GetComponent<PlayerColumnFighterSpawner>()->config, level->SpawnerConfig())
            << "the skin's own spawner config is its level's, so its first fighter comes after timerToFirstSpawn";

        const CarCrashComponent* crash = skin.GetComponent<CarCrashComponent>();
        ASSERT_NE(crash, nullptr);
        const engine::Node* model = body->FindChild("Model");
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(crash->combinedCar.Get(), model);
        EXPECT_GT(model->LocalScale().x, lastScale) << "a higher car is a bigger car";
        lastScale = model->LocalScale().x;
        const engine::Node* wreck = body->FindChild("Wreck");
        ASSERT_NE(wreck, nullptr);
        EXPECT_EQ(crash->crashedCar.Get(), wreck);
        EXPECT_FALSE(wreck->ActiveSelf()) << "the wreck shows only once the car dies";
        EXPECT_FALSE(wreck->IsDescendantOf(model)) << "hiding the intact car must not hide its wreck";
        int parts = 0;
        for (std::size_t k = 0; k < wreck->ChildCount(); ++k) {
            const engine::Node* part = wreck->Child(k);
            if (!part->GetComponent<CarCrashPart>()) continue;
            ++parts;
            EXPECT_NE(part->GetComponent<engine::Rigidbody>(), nullptr) << part->Name() << " must be able to fly";
            EXPECT_NE(part->GetComponent<engine::BoxCollider>(), nullptr) << part->Name();
            EXPECT_GT(part->GetComponent<CarCrashPart>()->crashForse, 0.f) << part->Name();
        }
        EXPECT_GE(parts, 2);
        const CarHoodTrigger* hoodTrigger = skin.GetComponentInChildren<CarHoodTrigger>(true);
        ASSERT_NE(hoodTrigger, nullptr);
        const engine::Node* hood = hoodTrigger->GetNode();
        EXPECT_EQ(hood, body->FindChild("Hood"));
        EXPECT_TRUE(drivesWithTheBody(hood)) << "the hood rams what is in the moving car's path";
        ASSERT_NE(hood->GetComponent<engine::BoxCollider>(), nullptr);
        EXPECT_TRUE(hood->GetComponent<engine::BoxCollider>()->IsTrigger());
        EXPECT_GT(hood->LocalPosition().z, 0.f) << "the hood is at the front";
        const CarExplosionEffectTransform* blast = skin.GetComponentInChildren<CarExplosionEffectTransform>(true);
        ASSERT_NE(blast, nullptr);
        EXPECT_EQ(blast->GetNode(), body->FindChild("Blast"));
        EXPECT_TRUE(drivesWithTheBody(blast->GetNode())) << "the car bursts where it dies";
    }
    EXPECT_EQ(merge->CellContentPrefab(), content->FindTemplate("templates/cars/car"));
}

// A look that names a mesh or a sprite nobody made draws nothing, or a plain rectangle. The load refuses
// such a name in every field registered as naming one; this walk of the files themselves, which knows
// nothing of those registrations, checks the renderers and images again.
TEST_F(ContentFilesTest, EveryRendererAndImageNamesAMeshOrSpriteThatExists) {
    // Misses are collected instead of failing at the first, so that one run lists them all with
    // their places.
    std::vector<std::string> missing;
    // A named std::function held by reference, because a lambda cannot otherwise call itself. The
    // second argument grows on the way down into a path such as
    // "file.json#/children/2/components/0", which leads straight to the entry.
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j, const std::string& where) {
        if (j.is_array()) {
            for (std::size_t i = 0; i < j.size(); ++i) walk(j[i], where + "/" + std::to_string(i));
            return;
        }
        if (!j.is_object()) return;
        // An object without a type gives an empty string, matches neither check and is still
        // searched further down.
        const std::string type = j.value("type", "");
        // A renderer with no mesh entry is accepted; only a name that is written and not found
        // counts as a miss.
        if ((type == "MeshRenderer" || type == "SkinnedMeshRenderer") && j.contains("mesh") &&
            !engine::MeshLibrary::Find(j["mesh"].get<std::string>()))
            missing.push_back(where + ": mesh " + j["mesh"].get<std::string>());
        // An empty or absent sprite name is allowed. A named one must have a style, and a style
        // that draws a picture also needs a painter under the picture's name, so the two misses
        // are reported apart.
        if (type == "Image" && !j.value("sprite", "").empty()) {
            const engine::SpriteStyle* style = engine::SpriteLibrary::Find(j["sprite"].get<std::string>());
            if (!style)
                missing.push_back(where + ": sprite " + j["sprite"].get<std::string>());
            else if (style->shape == engine::SpriteShape::Picture && !engine::SpriteLibrary::FindPainter(style->picture))
                missing.push_back(where + ": picture " + style->picture);
        }
        // Goes on below objects that were just checked too, because components and child nodes are
        // nested at varying depths.
        for (const auto& [key, value] : j.items()) walk(value, where + "/" + key);
    };
    // Reads the files themselves, not the loaded records, since the check is about the names as
    // written and the place where they stand.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content->Root())) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        walk(nlohmann::json::parse(in), std::filesystem::relative(entry.path(), content->Root()).string() + "#");
    }
    // Prints the whole list on failure.
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}
