// The game's content files against the trees the game is built on: every level is the field of its
// shape (the same nodes, poses, layers, components in the same order and the same authored values as
// the field built here in code), each with its own waves; every car skin has what its level and its
// crash need. The looks are left out of the comparison, what the file and the code draw alike:
// renderers, and nodes that hold nothing else (an empty node counts as one; where a component points at
// it, its path and pose are part of that component).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "app/game_install.hpp"
#include "battle/coloring/column_coloring_line.hpp"
#include "battle/column/column_fighters.hpp"
#include "battle/column/player_column_fighters_manager.hpp"
#include "battle/hp/base_hp_component.hpp"
#include "config/car_config.hpp"
#include "config/core_config.hpp"
#include "config/enemy_spawner_config.hpp"
#include "config/fighter_spawner_config.hpp"
#include "config/merge_config.hpp"
#include "core/flow/level_controller.hpp"
#include "core/util/game_layers.hpp"
#include "engine/core/node.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/reflect/registry.hpp"
#include "engine/render/mesh_library.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/ui/sprite.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/contents/car_skin.hpp"
#include "field/contents/merge_effect_transform.hpp"
#include "field/contents/spawn_transform.hpp"
#include "field/drag/drag_controller.hpp"
#include "field/grid/cell.hpp"
#include "ui/tutorial/click_button_tutorials.hpp"
#include "ui/tutorial/merge_cars_tutorial.hpp"
#include "ui/tutorial/tutorial_control.hpp"
#include "field/grid/cell_coloring_component.hpp"
#include "field/grid/cell_content_transform.hpp"
#include "field/grid/cell_drag_box.hpp"
#include "field/grid/cell_drag_component.hpp"
#include "field/grid/coloring_surface.hpp"
#include "field/grid/column.hpp"
#include "field/grid/column_bounds.hpp"
#include "field/grid/drag_cells_manager.hpp"
#include "field/grid/game_field.hpp"
#include "field/persistence/save_load_game_field_component.hpp"
#include "field/shop/buy_cell_content_handler.hpp"
#include "battle/column/enemy_colums_finish_trigger.hpp"
#include "run/car_crash/car_crash_component.hpp"
#include "config/hp_config.hpp"
#include "core/util/pending_action_component.hpp"
#include "battle/money/death_money_reward_component.hpp"
#include "run/car_crash/car_explosion_effect_transform.hpp"
#include "run/car_crash/car_crash_part.hpp"
#include "run/car_crash/car_hood_trigger.hpp"
#include "run/car_crash/car_obstacle.hpp"
#include "run/car_move/car_move_component.hpp"
#include "run/car_move/car_move_object.hpp"
#include "run/car_move/car_driving_trigger.hpp"
#include "run/car_move/car_only_z_move_object.hpp"
#include "run/prison/door_lock.hpp"
#include "run/prison/enemy_open_door_trigger.hpp"
#include "run/prison/player_column_finish_trigger.hpp"
#include "run/prison/prison_station.hpp"
#include "run/prison/prison_station_door.hpp"
#include "run/spawners/enemy_fighter_spawner.hpp"
#include "run/spawners/enemy_spawners_manager.hpp"
#include "run/spawners/spawner_timer_visual_component.hpp"
#include "engine/physics/rigidbody.hpp"
#include "run/spawners/enemy_column_spawners_manager.hpp"
#include "run/spawners/player_column_fighter_spawner.hpp"
#include "run/spawners/spawner_activator.hpp"

namespace {

using namespace Quarrix::Roadsiege;

std::string PathOf(const engine::Node* n, const engine::Node* root) {
    if (!n) return "none";
    std::string path;
    for (const engine::Node* p = n; p && p != root; p = p->Parent()) path = p->Name() + (path.empty() ? "" : "/" + path);
    return path.empty() ? "." : path;
}
template <class C>
std::string PathOf(const engine::Ref<C>& c, const engine::Node* root) {
    return c ? PathOf(c->GetNode(), root) : "none";
}

std::string Round(float v) {
    std::ostringstream s;
    s << (std::abs(v) < 5e-4f ? 0.f : std::round(v * 1000.f) / 1000.f);
    return s.str();
}
std::string Vec(const engine::Vec3& v) { return "(" + Round(v.x) + "," + Round(v.y) + "," + Round(v.z) + ")"; }
std::string Pose(const engine::Node* n) { return n ? "@" + Vec(n->LocalPosition()) : ""; }

// The authored values of the component types these trees use, as text.
std::string Fields(const engine::Component& c, const engine::Node* root) {
    if (auto* x = dynamic_cast<const CellColoringComponent*>(&c))
        return PathOf(x->redSurface, root) + " " + PathOf(x->spawnTimerSurface, root) + " " + PathOf(x->endColumnSurface, root) + " " +
               PathOf(x->canDragSurface.Get(), root);
    if (auto* x = dynamic_cast<const ColumnBounds*>(&c))
        return PathOf(x->columnStartingPoint.Get(), root) + Pose(x->columnStartingPoint.Get()) + " " + PathOf(x->columnEndinggPoint.Get(), root) +
               Pose(x->columnEndinggPoint.Get());
    if (auto* x = dynamic_cast<const PlayerColumnFightersManager*>(&c)) return PathOf(x->playerFighters, root) + " " + Round(x->finishSpeedMultiplier);
    if (auto* x = dynamic_cast<const EnemyColumnSpawnersManager*>(&c)) return PathOf(x->enemyFighters, root);
    if (auto* x = dynamic_cast<const BuyCellContentHandler*>(&c)) return x->spawnerPrefab ? x->spawnerPrefab->Name() : "none";
    if (auto* x = dynamic_cast<const DragController*>(&c))
        return PathOf(x->leftLimit.Get(), root) + Pose(x->leftLimit.Get()) + " " + PathOf(x->rightLimit.Get(), root) + Pose(x->rightLimit.Get()) + " " +
               PathOf(x->backLimit.Get(), root) + Pose(x->backLimit.Get()) + " " + PathOf(x->forwardLimit.Get(), root) + Pose(x->forwardLimit.Get()) + " " +
               Round(x->dragTargetY) + " " + x->cellLayerName + " " + x->dragAreaLayerName;
    if (auto* x = dynamic_cast<const engine::BoxCollider*>(&c)) return Vec(x->Size()) + " " + Vec(x->Center()) + (x->IsTrigger() ? " trigger" : "");
    if (auto* x = dynamic_cast<const CarSkin*>(&c)) return x->carConfig ? "config" : "none";
    if (auto* x = dynamic_cast<const PrisonStation*>(&c)) return PathOf(x->prisonerTransform.Get(), root);
    if (auto* x = dynamic_cast<const PrisonStationDoor*>(&c))
        return Round(x->openSpeed) + " " + PathOf(x->openDoorTrigger, root) + " " + PathOf(x->finishCloseDoorTrigget, root);
    if (auto* x = dynamic_cast<const engine::Rigidbody*>(&c)) return (x->IsKinematic() ? "kinematic " : "dynamic ") + Round(x->Mass());
    if (auto* x = dynamic_cast<const ColumnFighters*>(&c)) return PathOf(x->attackMoveDirection.Get(), root);
    if (auto* x = dynamic_cast<const PlayerColumnFighterSpawner*>(&c)) return x->config ? "config" : "none";
    if (auto* x = dynamic_cast<const EnemySpawnersManager*>(&c)) return x->config ? "config" : "none";
    if (auto* x = dynamic_cast<const ColumnColoringLine*>(&c)) return Round(x->finishLineSpeed);
    return "";
}

std::string TypeName(const engine::Component& c) {
    const engine::reflect::ComponentInfo* info = engine::reflect::TypeRegistry::Get().Component(std::type_index(typeid(c)));
    return info ? info->name : typeid(c).name();
}

bool Draws(const engine::Component& c) { return dynamic_cast<const engine::MeshRenderer*>(&c) != nullptr; }

// Nothing below it (itself included) but renderers.
bool OnlyLooks(const engine::Node& n) {
    for (std::size_t i = 0; i < n.ComponentCount(); ++i)
        if (!Draws(*n.ComponentAt(i))) return false;
    for (std::size_t i = 0; i < n.ChildCount(); ++i)
        if (!OnlyLooks(*n.Child(i))) return false;
    return true;
}

void Describe(const engine::Node& n, const engine::Node* root, int depth, std::string& out) {
    if (depth > 0 && OnlyLooks(n)) return;
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + n.Name() + " at " + Vec(n.LocalPosition()) + " turned " +
           Vec(n.LocalEulerAngles()) + " scaled " + Vec(n.LocalScale()) + " layer " + std::to_string(n.Layer()) + (n.ActiveSelf() ? "" : " inactive") + ":";
    for (std::size_t i = 0; i < n.ComponentCount(); ++i)
        if (!Draws(*n.ComponentAt(i))) out += " " + TypeName(*n.ComponentAt(i)) + "{" + Fields(*n.ComponentAt(i), root) + "}";
    out += "\n";
    for (std::size_t i = 0; i < n.ChildCount(); ++i) Describe(*n.Child(i), root, depth + 1, out);
}

std::string Describe(const engine::Node& root) {
    std::string out;
    Describe(root, &root, 0, out);
    return out;
}

// --- the test level as it was built in code --------------------------------------------------------

constexpr int kFieldColumns = 5;
constexpr int kFirstLevelColumns = 2;
constexpr int kCellsPerColumn = 4;

// Records the trees refer to, taken from the loaded content.
struct ContentMaterials {
    std::shared_ptr<engine::Material> stone, door, lock, tent, flag;
    const ::EnemyFightersManagerConfig* enemies = nullptr;
    const ::FighterSpawnerConfig* allyPost = nullptr;  // the first level's only
};
constexpr float kColumnSpacing = 2.f;
constexpr float kCellSpacing = 2.f;
constexpr float kColumnLength = 24.f;

ColoringSurface* Surface(engine::World& w, engine::Node* cell, const char* name, float height) {
    engine::Node* n = w.CreateNode(name, cell);
    n->SetLocalPosition({0.f, height, 0.f});
    return n->AddComponent<ColoringSurface>();
}

void BuildCell(engine::World& w, engine::Node* column, int index) {
    engine::Node* cell = w.CreateNode("Cell" + std::to_string(index), column);
    cell->SetLocalPosition({0.f, 0.f, kCellSpacing * static_cast<float>(index)});
    cell->AddComponent<Cell>();
    auto* coloring = cell->AddComponent<CellColoringComponent>();
    cell->AddComponent<CellDragComponent>();
    w.CreateNode("ContentAnchor", cell)->AddComponent<CellContentTransform>();
    engine::Node* box = w.CreateNode("DragBox", cell);
    box->SetLayer(Quarrix::GameLayers::Cell);
    box->AddComponent<CellDragBox>();
    box->AddComponent<engine::BoxCollider>(engine::Vec3(0.9f * kColumnSpacing, 0.2f, 0.9f * kCellSpacing));
    coloring->redSurface = Surface(w, cell, "RedSurface", 0.01f);
    coloring->spawnTimerSurface = Surface(w, cell, "SpawnTimerSurface", 0.02f);
    coloring->endColumnSurface = Surface(w, cell, "EndColumnSurface", 0.03f);
    coloring->canDragSurface = w.CreateNode("CanDragSurface", cell);
}

engine::Node* Box(engine::World& w, engine::Node* parent, const char* name, engine::Vec3 at, engine::Vec3 scale, const std::shared_ptr<engine::Material>& m) {
    engine::Node* n = w.CreateNode(name, parent);
    n->SetLocalPosition(at);
    n->SetLocalScale(scale);
    n->AddComponent<engine::MeshRenderer>(std::vector<std::shared_ptr<engine::Material>>{m});
    return n;
}

// The enemy post of a column's fourth cell and its prison station at the column's far end.
void BuildEnemyPost(engine::World& w, engine::Node* cell, const ContentMaterials& m) {
    engine::Node* post = w.CreateNode("EnemyPost", cell);
    post->AddComponent<BaseCellContent>();
    post->AddComponent<EnemyFighterSpawner>();
    post->AddComponent<SpawnerActivator>();
    engine::Node* prison = w.CreateNode("PrisonStation", post);
    prison->SetLocalPosition({0.f, 0.f, kColumnLength - kCellSpacing * 3.f});
    auto* station = prison->AddComponent<PrisonStation>();
    engine::Node* spawn = w.CreateNode("SpawnPoint", prison);
    spawn->SetLocalPosition({0.f, 0.f, 1.3f});
    spawn->SetLocalEulerAngles({0.f, 180.f, 0.f});
    spawn->AddComponent<SpawnTransform>();
    engine::Node* prisoner = w.CreateNode("PrisonerPoint", prison);
    prisoner->SetLocalPosition({0.f, 0.f, 1.8f});
    station->prisonerTransform = prisoner;
    engine::Node* doorNode = w.CreateNode("Door", prison);
    doorNode->SetLocalPosition({-0.8f, 0.f, -0.3f});
    doorNode->SetLocalEulerAngles({0.f, 90.f, 0.f});
    auto* door = doorNode->AddComponent<PrisonStationDoor>();
    Box(w, doorNode, "Panel", {0.f, 1.f, 0.8f}, {0.08f, 2.f, 1.6f}, m.door);
    engine::Node* lock = w.CreateNode("Lock", doorNode);
    lock->SetLocalPosition({0.f, 1.05f, 1.45f});
    lock->AddComponent<DoorLock>();
    lock->AddComponent<engine::Rigidbody>(true, 0.3f);
    lock->AddComponent<engine::BoxCollider>(engine::Vec3(0.2f, 0.3f, 0.15f));
    Box(w, lock, "LockLooks", {0.f, 0.f, 0.f}, {0.2f, 0.3f, 0.15f}, m.lock);
    engine::Node* zone = w.CreateNode("DoorZone", prison);
    zone->SetLocalPosition({0.f, 1.f, -0.3f});
    door->openDoorTrigger = zone->AddComponent<EnemyOpenDoorTrigger>();
    zone->AddComponent<engine::BoxCollider>(engine::Vec3(1.8f, 2.f, 1.6f), engine::Vec3(0.f), true);
    engine::Node* finish = w.CreateNode("FinishZone", prison);
    finish->SetLocalPosition({0.f, 1.f, 1.f});
    door->finishCloseDoorTrigget = finish->AddComponent<PlayerColumnFinishTrigger>();
    finish->AddComponent<engine::BoxCollider>(engine::Vec3(1.6f, 2.f, 0.8f), engine::Vec3(0.f), true);
    engine::Node* looks = w.CreateNode("Looks", prison);
    Box(w, looks, "LeftWall", {-0.95f, 1.25f, 0.95f}, {0.1f, 2.5f, 2.5f}, m.stone);
    Box(w, looks, "RightWall", {0.95f, 1.25f, 0.95f}, {0.1f, 2.5f, 2.5f}, m.stone);
    Box(w, looks, "BackWall", {0.f, 1.25f, 2.2f}, {2.f, 2.5f, 0.1f}, m.stone);
    Box(w, looks, "Roof", {0.f, 2.55f, 0.95f}, {2.1f, 0.1f, 2.6f}, m.stone);
    Box(w, looks, "Lintel", {0.f, 2.25f, -0.3f}, {1.8f, 0.5f, 0.15f}, m.stone);
}

// The first level's ally post in a cell of its first column: a spawner of soldiers under a tent.
void BuildAllyPost(engine::World& w, engine::Node* cell, const ContentMaterials& m) {
    engine::Node* post = w.CreateNode("AllyPost", cell);
    post->AddComponent<BaseCellContent>();
    post->AddComponent<PlayerColumnFighterSpawner>()->config = m.allyPost;
    post->AddComponent<SpawnerActivator>();
    engine::Node* spawn = w.CreateNode("SpawnPoint", post);
    spawn->SetLocalPosition({0.f, 0.f, 1.f});
    spawn->AddComponent<SpawnTransform>();
    engine::Node* looks = w.CreateNode("Looks", post);
    Box(w, looks, "Tent", {0.f, 0.45f, 0.f}, {1.3f, 0.9f, 1.3f}, m.tent);
    Box(w, looks, "Flag", {0.45f, 1.2f, -0.45f}, {0.05f, 0.6f, 0.05f}, m.flag);
}

void BuildColumn(engine::World& w, engine::Node* field, int index, int columnCount, bool withAllyPost, const ContentMaterials& m) {
    engine::Node* column = w.CreateNode("Column" + std::to_string(index), field);
    column->SetLocalPosition({kColumnSpacing * (static_cast<float>(index) - static_cast<float>(columnCount - 1) * 0.5f), 0.f, 0.f});
    column->AddComponent<Column>();
    column->AddComponent<ColumnColoringLine>();
    auto* bounds = column->AddComponent<ColumnBounds>();
    auto* player = column->AddComponent<PlayerColumnFightersManager>();
    auto* enemy = column->AddComponent<EnemyColumnSpawnersManager>();
    engine::Node* start = w.CreateNode("ColumnStart", column);
    start->SetLocalPosition({0.f, 0.f, -kCellSpacing * 0.5f});
    engine::Node* end = w.CreateNode("ColumnEnd", column);
    end->SetLocalPosition({0.f, 0.f, kColumnLength});
    bounds->columnStartingPoint = start;
    bounds->columnEndinggPoint = end;
    engine::Node* players = w.CreateNode("PlayerFighters", column);
    player->playerFighters = players->AddComponent<ColumnFighters>();
    player->playerFighters->attackMoveDirection = players;
    engine::Node* enemies = w.CreateNode("EnemyFighters", column);
    enemies->SetLocalEulerAngles({0.f, 180.f, 0.f});
    enemy->enemyFighters = enemies->AddComponent<ColumnFighters>();
    enemy->enemyFighters->attackMoveDirection = enemies;
    for (int k = 0; k < kCellsPerColumn; ++k) BuildCell(w, column, k);
    if (withAllyPost) BuildAllyPost(w, column->FindChild("Cell1"), m);
    BuildEnemyPost(w, column->FindChild("Cell3"), m);
    engine::Node* loss = w.CreateNode("LossZone", column);
    loss->SetLocalPosition({0.f, 1.f, -1.6f});
    loss->AddComponent<EnemyColumsFinishTrigger>();
    loss->AddComponent<engine::BoxCollider>(engine::Vec3(1.8f, 2.f, 0.6f), engine::Vec3(0.f), true);
    engine::Node* barrier = w.CreateNode("Barrier", column);
    barrier->SetLocalPosition({0.f, 0.5f, 22.2f});
    barrier->AddComponent<CarObstacle>();
    barrier->AddComponent<engine::BoxCollider>(engine::Vec3(1.6f, 1.f, 0.4f));
    Box(w, barrier, "Looks", {0.f, 0.f, 0.f}, {1.6f, 1.f, 0.4f}, m.stone);
}

void BuildLevel(engine::Node& root, const engine::Template* car, int columnCount, const ContentMaterials& m) {
    engine::World& w = root.GetWorld();
    engine::Node* field = w.CreateNode("GameField", &root);
    field->AddComponent<GameField>();
    field->AddComponent<DragCellsManager>();
    field->AddComponent<SaveLoadGameFieldComponent>();
    field->AddComponent<BuyCellContentHandler>()->spawnerPrefab = car;
    for (int c = 0; c < columnCount; ++c) BuildColumn(w, field, c, columnCount, m.allyPost && c == 0, m);
    engine::Node* area = w.CreateNode("DragArea", &root);
    area->SetLayer(Quarrix::GameLayers::DragArea);
    area->SetPosition({0.f, -0.5f, kColumnLength * 0.5f});
    area->AddComponent<engine::BoxCollider>(engine::Vec3(80.f, 1.f, 120.f));
    auto* drag = w.CreateNode("DragController", &root)->AddComponent<DragController>();
    auto limit = [&](const char* name, engine::Vec3 at) {
        engine::Node* n = w.CreateNode(name, &root);
        n->SetPosition(at);
        return n;
    };
    const float halfWidth = kColumnSpacing * (static_cast<float>(columnCount) * 0.5f);
    drag->leftLimit = limit("LeftLimit", {-halfWidth, 0.f, 0.f});
    drag->rightLimit = limit("RightLimit", {halfWidth, 0.f, 0.f});
    drag->backLimit = limit("BackLimit", {0.f, 0.f, -kCellSpacing});
    drag->forwardLimit = limit("ForwardLimit", {0.f, 0.f, kCellSpacing * static_cast<float>(kCellsPerColumn)});
    root.AddComponent<Quarrix::LevelController>();
    root.AddComponent<EnemySpawnersManager>()->config = m.enemies;
}

// The first level's tutorial, after the rest of the level: buy a car, buy another, merge them, fight.
void BuildTutorial(engine::Node& root) {
    engine::World& w = root.GetWorld();
    engine::Node* tutorial = w.CreateNode("Tutorial", &root);
    tutorial->AddComponent<Quarrix::TutorialControl>();
    w.CreateNode("BuyFirstCar", tutorial)->AddComponent<Quarrix::Roadsiege::ClickBuyCarTutorial>();
    w.CreateNode("BuySecondCar", tutorial)->AddComponent<Quarrix::Roadsiege::ClickBuyCarTutorial>();
    w.CreateNode("MergeCars", tutorial)->AddComponent<Quarrix::Roadsiege::MergeCarsTutorial>();
    w.CreateNode("PressFight", tutorial)->AddComponent<Quarrix::Roadsiege::ClickFightButtonTutorial>();
}

class ContentFilesTest : public ::testing::Test {
protected:
    std::shared_ptr<const engine::content::ContentStore> content = roadsiege::BuiltInContent();
    engine::World world;

    void SetUp() override { ASSERT_TRUE(content) << "the build's content must load"; }
};

}  // namespace

TEST_F(ContentFilesTest, EveryLevelIsTheFieldTreeOfItsShapeWithItsOwnWaves) {
    const Quarrix::CoreConfig* core = content->Record<Quarrix::CoreConfig>("configs/core");
    ASSERT_NE(core, nullptr);
    ASSERT_GE(core->Levels().size(), 20u) << "a campaign of twenty levels at least";
    const engine::Template* car = content->FindTemplate("templates/cars/car");
    // The trees are compared by material names and colours: copies of the loaded ones will do.
    auto MaterialCopy = [this](const char* id) {
        const engine::Material* loaded = content->Record<engine::Material>(id);
        return loaded ? std::make_shared<engine::Material>(*loaded) : nullptr;
    };
    ContentMaterials m;
    m.stone = MaterialCopy("materials/prison#stone");
    m.door = MaterialCopy("materials/prison#door");
    m.lock = MaterialCopy("materials/prison#lock");
    m.tent = MaterialCopy("materials/cars#paint0");
    m.flag = MaterialCopy("materials/cars#paint3");
    std::vector<std::unique_ptr<engine::Template>> coded;  // apart: a world keeps one prototype per template
    for (std::size_t i = 0; i < core->Levels().size(); ++i) {
        SCOPED_TRACE(i);
        const std::string name = std::string(i < 9 ? "Level0" : "Level") + std::to_string(i + 1);
        m.enemies = content->Record<::EnemyFightersManagerConfig>("configs/enemies#level" + std::to_string(i));
        ASSERT_NE(m.enemies, nullptr);
        const int columns = i == 0 ? kFirstLevelColumns : kFieldColumns;
        m.allyPost = i == 0 ? content->Record<::FighterSpawnerConfig>("configs/cars#allyPost") : nullptr;
        if (i == 0) {
            ASSERT_NE(m.allyPost, nullptr);
        }
        EXPECT_EQ(m.enemies->Configs().size(), static_cast<std::size_t>(columns)) << "one enemy list per column";
        // Only the first level carries the tutorial, after the rest of the level.
        const bool withTutorial = i == 0;
        coded.push_back(std::make_unique<engine::Template>(name, [car, columns, m, withTutorial](engine::Node& root) {
            BuildLevel(root, car, columns, m);
            if (withTutorial) BuildTutorial(root);
        }));
        const engine::Node& loaded = world.Prototype(*core->Levels()[i]);
        EXPECT_EQ(loaded.Name(), name);
        EXPECT_EQ(Describe(loaded), Describe(world.Prototype(*coded.back())));
        EXPECT_EQ(loaded.GetComponent<EnemySpawnersManager>()->config, m.enemies);
    }
}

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
    std::vector<std::string> missing;
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j, const std::string& where) {
        if (j.is_array()) {
            for (std::size_t i = 0; i < j.size(); ++i) walk(j[i], where + "/" + std::to_string(i));
            return;
        }
        if (!j.is_object()) return;
        const std::string type = j.value("type", "");
        if ((type == "MeshRenderer" || type == "SkinnedMeshRenderer") && j.contains("mesh") &&
            !engine::MeshLibrary::Find(j["mesh"].get<std::string>()))
            missing.push_back(where + ": mesh " + j["mesh"].get<std::string>());
        if (type == "Image" && !j.value("sprite", "").empty()) {
            const engine::SpriteStyle* style = engine::SpriteLibrary::Find(j["sprite"].get<std::string>());
            if (!style)
                missing.push_back(where + ": sprite " + j["sprite"].get<std::string>());
            else if (style->shape == engine::SpriteShape::Picture && !engine::SpriteLibrary::FindPainter(style->picture))
                missing.push_back(where + ": picture " + style->picture);
        }
        for (const auto& [key, value] : j.items()) walk(value, where + "/" + key);
    };
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content->Root())) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        walk(nlohmann::json::parse(in), std::filesystem::relative(entry.path(), content->Root()).string() + "#");
    }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}
