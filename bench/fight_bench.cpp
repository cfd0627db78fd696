// The fight, in one binary: a lane battle timed frame by frame, and the engine's ray query beside
// Bullet's own.
//
// BM_FightFrame/N/layout: N walkers over five columns, half of them walking +z from one end of their
// column and half walking -z from the other, as the Godot lanes peer does (layout 0: each side fills
// its half of the column and the fronts meet in the middle; 1: the sides alternate along the whole
// column, so fights start everywhere at once). Every walker casts one ray a frame from its eye, a
// child node clear of its own box, 1.5 units ahead of its centre, for layer "Fighter". Nothing seen:
// it walks on. A comrade: it waits. An enemy: it hits it once a second; at zero hit points the enemy
// goes back to its column end's pool and is taken again at its start next frame. Each column end has
// a trigger zone over its start; an enemy walking into it is taken back too. 60 frames of warm-up,
// then 600 frames are timed one by one: frame_median_us is what compares with the peer's
// frame_median_us (the mean is the benchmark's own time). allocs_per_frame counts every operator new
// of the timed frames.
//
// BM_GameFightFrame/N: the same five lanes and the same two halves, but the game's own fighters: the
// Soldier and Grunt templates of the content, in a world with the game installed and its game scene
// loaded (its pool manager, effects, money and interface), the lanes beside the first level's field.
// Soldiers come the way the cars' spawners make them (instantiated, destroyed after their death) and
// grunts the way the enemy spawners take them (from the game scene's pool, and back to it). Each
// fighter does what it does in a level: one ray a frame, blows by its attack clip's event, hit
// flashes, hit-point bars, death animation, material, money and effect. Every death (and every enemy
// that walks into the far start's zone) is replaced by a new fighter at its side's start in the next
// frame, so N fighters are alive all along. per_fighter_ns is the frame median over N.
//
// BM_RayQuery/N: the battle after 360 frames, frozen; each walker's next ray, cast once through
// Physics::Raycast and once through btCollisionWorld::rayTest with a ClosestRayResultCallback in a
// plain Bullet collision world holding the same boxes at the same poses (Bullet's default settings,
// its broadphase settled by a hundred collision passes). The two batches take turns inside every
// iteration; engine_over_bullet is the ratio of their summed times.
//
// Walkers are made from a template (BuildWalker below); the real fighters' templates can take its
// place when they exist, with the column ends' pools standing for the game's.
//
// Figures: bench/README.md.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "app/game_install.hpp"
#include "battle/fighter/base_column_fighter.hpp"
#include "battle/fighter/fighter.hpp"
#include "core/util/pool_manager.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/store/key_value_store.hpp"

// --- every allocation of the program is counted --------------------------------------------------

namespace {
std::size_t g_newCalls = 0;

void* Allocate(std::size_t size) {
    ++g_newCalls;
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    ++g_newCalls;
    const auto a = static_cast<std::size_t>(align);
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

using namespace engine;

namespace {
using Clock = std::chrono::steady_clock;

constexpr float kDt = 1.f / 60.f;
constexpr int kColumns = 5;
constexpr float kColumnGap = 3.f;
constexpr float kSpacing = 2.f;     // between the walkers of one side at the start
constexpr float kSpeed = 1.5f;
constexpr float kReach = 1.5f;      // from the walker's centre
constexpr float kEyeAhead = 0.3f;   // the body is 0.25 deep in front of its centre
constexpr int kHitPoints = 100;
constexpr int kWarmUpFrames = 60;
constexpr int kTimedFrames = 600;
const Vec3 kBodySize(0.5f, 1.f, 0.5f);
const Vec3 kZoneSize(1.f, 2.f, 2.f);

enum class Layout { Halves = 0, Mixed = 1 };

struct BattleStats {
    long allyHits = 0, enemyHits = 0, kills = 0, zoneEnters = 0, zoneExits = 0, takenAgain = 0;
};

int FighterLayer() {
    static const int layer = RegisterLayer("Fighter");
    return layer;
}

class ColumnEnd;

class Walker : public Component {
public:
    void Setup(int side, ColumnEnd& home, BattleStats& stats, int damage) {
        side_ = side;
        home_ = &home;
        stats_ = &stats;
        damage_ = damage;
        direction_ = side == 0 ? kForward : -kForward;
    }
    int Side() const { return side_; }
    Vec3 EyePosition() const { return eye_->Position(); }
    Vec3 Direction() const { return direction_; }
    static float Reach() { return kReach - kEyeAhead; }

    void TakeHit(int damage);
    // Out of the fight, back to its column end's pool.
    void Leave();

protected:
    void Awake() override {
        physics_ = &Physics::Get(GetWorld());
        eye_ = GetNode()->FindChild("Eye");
        mask_ = LayerBit(FighterLayer());
    }
    void OnEnable() override {
        hitPoints_ = kHitPoints;
        cooldown_ = 0.f;
    }
    void Update() override;

private:
    Physics* physics_ = nullptr;
    Node* eye_ = nullptr;
    LayerMaskBits mask_ = 0;
    ColumnEnd* home_ = nullptr;
    BattleStats* stats_ = nullptr;
    Vec3 direction_ = kForward;
    int side_ = 0;
    int damage_ = 0;
    int hitPoints_ = kHitPoints;
    float cooldown_ = 0.f;
};

// A column's end: the trigger zone over the start of one side, and that side's pool.
class ColumnEnd : public Component {
public:
    ColumnEnd(int side, float startZ, BattleStats& stats) : side_(side), startZ_(startZ), stats_(&stats) {}
    void Take(Walker& w) { pool_.emplace_back(&w); }

protected:
    void Awake() override { pool_.reserve(64); }
    void Update() override {
        for (auto& ref : pool_) {
            Walker* w = ref.Get();
            if (!w) continue;
            Node* n = w->GetNode();
            n->SetLocalPosition(Vec3(0.f, 0.f, startZ_));
            n->SetActive(true);
            ++stats_->takenAgain;
        }
        pool_.clear();
    }
    void OnTriggerEnter(Collider& other) override {
        ++stats_->zoneEnters;
        Walker* w = other.GetNode()->GetComponent<Walker>();
        if (w && w->Side() != side_) w->Leave();
    }
    void OnTriggerExit(Collider& /*other*/) override { ++stats_->zoneExits; }

private:
    int side_;
    float startZ_;
    BattleStats* stats_;
    std::vector<Ref<Walker>> pool_;
};

void Walker::Update() {
    const auto hit = physics_->Raycast(eye_->Position(), direction_, Reach(), mask_);
    const float dt = GetWorld().time.deltaTime;
    if (cooldown_ > 0.f) cooldown_ -= dt;
    if (!hit) {
        Node* n = GetNode();
        n->SetLocalPosition(n->LocalPosition() + direction_ * (kSpeed * dt));
        return;
    }
    Walker* other = hit->node->GetComponent<Walker>();
    if (!other) return;
    if (other->side_ == side_) {
        ++stats_->allyHits;
        return;
    }
    ++stats_->enemyHits;
    if (cooldown_ <= 0.f) {
        cooldown_ = 1.f;
        other->TakeHit(damage_);
    }
}

void Walker::TakeHit(int damage) {
    hitPoints_ -= damage;
    if (hitPoints_ > 0) return;
    ++stats_->kills;
    Leave();
}

void Walker::Leave() {
    if (!GetNode()->ActiveSelf()) return;
    GetNode()->SetActive(false);
    home_->Take(*this);
}

// One walker: its body box on "Fighter", the eye it looks from (clear of the box), its component.
void BuildWalker(Node& root) {
    root.SetLayer(FighterLayer());
    root.AddComponent<BoxCollider>(kBodySize);
    root.GetWorld().CreateNode("Eye", &root)->SetLocalPosition(Vec3(0.f, 0.f, kEyeAhead));
    root.AddComponent<Walker>();
}

const Template& WalkerTemplate() {
    static const Template tmpl("Walker", BuildWalker);
    return tmpl;
}

struct Battle {
    World world;
    Physics& physics = Physics::Get(world);
    BattleStats stats;
    std::vector<Walker*> walkers;
    std::vector<Node*> ends;
    float columnLength = 0.f;

    Battle(int count, Layout layout) {
        world.random.Seed(12345);
        const int perSideColumn = (count / 2 + kColumns - 1) / kColumns;
        columnLength = 2.f * static_cast<float>(perSideColumn) * kSpacing;
        std::vector<Node*> columns;
        std::vector<ColumnEnd*> homes;
        for (int c = 0; c < kColumns; ++c) {
            Node* column = world.CreateNode("Column");
            column->SetPosition(Vec3(static_cast<float>(c) * kColumnGap, 0.f, 0.f));
            columns.push_back(column);
            for (int side = 0; side < 2; ++side) {
                const float z = side == 0 ? 0.f : columnLength;
                Node* end = world.CreateNode("ColumnEnd", column);
                end->SetLocalPosition(Vec3(0.f, 0.f, z));
                end->AddComponent<BoxCollider>(kZoneSize, Vec3(0.f), true);
                homes.push_back(end->AddComponent<ColumnEnd>(side, z, stats));
                ends.push_back(end);
            }
        }
        const Quat facing[2] = {Quat(1.f, 0.f, 0.f, 0.f), QuatFromEuler(Vec3(0.f, 180.f, 0.f))};
        for (int i = 0; i < count; ++i) {
            const int side = i % 2;
            const int c = (i / 2) % kColumns;
            const int rank = i / (2 * kColumns);
            float z = side == 0 ? static_cast<float>(rank) * kSpacing : columnLength - static_cast<float>(rank) * kSpacing;
            if (layout == Layout::Mixed) z = static_cast<float>(2 * rank + side) * kSpacing;
            Node* column = columns[static_cast<std::size_t>(c)];
            Node* n = world.Instantiate(WalkerTemplate(), column->TransformPoint(Vec3(0.f, 0.f, z)), facing[side], column);
            auto* w = n->GetComponent<Walker>();
            w->Setup(side, *homes[static_cast<std::size_t>(2 * c + side)], stats, world.random.RangeInt(20, 41));
            walkers.push_back(w);
        }
    }
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void BM_FightFrame(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)), static_cast<Layout>(state.range(1)));
    battle.world.Run(kWarmUpFrames, kDt);
    std::vector<double> frames;
    frames.reserve(static_cast<std::size_t>(state.max_iterations));
    const BattleStats before = battle.stats;
    const std::size_t newsBefore = g_newCalls;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        battle.world.Step(kDt);
        frames.push_back(Micros(Clock::now() - t0));
    }
    const double n = static_cast<double>(frames.size());
    const BattleStats& s = battle.stats;
    state.counters["frame_median_us"] = Median(frames);
    state.counters["per_fighter_ns"] = Median(frames) * 1000.0 / static_cast<double>(state.range(0));
    state.counters["allocs_per_frame"] = static_cast<double>(g_newCalls - newsBefore) / n;
    state.counters["ally_hits"] = static_cast<double>(s.allyHits - before.allyHits);
    state.counters["enemy_hits"] = static_cast<double>(s.enemyHits - before.enemyHits);
    state.counters["kills"] = static_cast<double>(s.kills - before.kills);
    state.counters["zone_enters"] = static_cast<double>(s.zoneEnters - before.zoneEnters);
    state.counters["taken_again"] = static_cast<double>(s.takenAgain - before.takenAgain);
}
BENCHMARK(BM_FightFrame)
    ->ArgNames({"N", "layout"})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({20000, 0})
    ->Args({1000, 1})
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMicrosecond);

// --- the game's own fighters ------------------------------------------------------------------------

using Quarrix::Roadsiege::BaseColumnFighter;
using Quarrix::Roadsiege::Fighter;

constexpr float kGameLanesX = 100.f;  // beside the first level's field and its ground, out of its way

struct GameBattleStats {
    long spawned = 0, deaths = 0, zoneEnters = 0;
};

class GameColumnEnd;

// One side's start of one lane: where its fighters come from, and the zone that takes back an enemy
// that walked all the way there.
class GameColumnEnd : public Component {
public:
    GameColumnEnd(const Template& fighter, bool pooled, float startZ, Vec3 direction, GameBattleStats& stats)
        : template_(&fighter), pooled_(pooled), startZ_(startZ), direction_(direction), stats_(&stats) {}

    // A fighter at the start, joined to the lane as the game's spawners do it.
    Fighter* Spawn(float z) {
        World& world = GetWorld();
        Node* column = GetNode()->Parent();
        const Vec3 at = column->TransformPoint(Vec3(0.f, 0.f, z));
        const Quat facing = LookRotation(direction_);
        Node* node = nullptr;
        if (pooled_) {
            Quarrix::PoolManager* pools = Quarrix::PoolManager::Instance();
            Quarrix::IPoolObject* prefab = world.Prototype(*template_).GetComponent<Quarrix::IPoolObject>();
            if (Quarrix::IPoolObject* copy = pools && prefab ? pools->GetPoolObject(prefab, at, facing, nullptr) : nullptr) node = copy->SceneNode();
        }
        if (!node) node = world.Instantiate(*template_, at, facing, nullptr);
        auto* fighter = node->GetComponent<Fighter>();
        fighter->AwakeInit();
        fighter->StartInit();
        node->SetParent(column, true);
        fighter->DieEvent.Add(this, &GameColumnEnd::OnDie);
        fighter->GoToAttack(direction_);
        ++stats_->spawned;
        return fighter;
    }

protected:
    void Update() override {
        for (int i = 0; i < owed_; ++i) Spawn(startZ_);
        owed_ = 0;
    }
    void OnTriggerEnter(Collider& other) override {
        auto* f = other.GetNode()->GetComponent<Fighter>();
        if (!f || f->IsPlayer() == IsPlayerSide() || f->State() == Quarrix::Roadsiege::FighterState::Die) return;
        ++stats_->zoneEnters;
        f->SetHp(0.f);  // out of the fight the game's way; its own start sends a new one
    }

private:
    bool IsPlayerSide() const { return direction_.z > 0.f; }
    void OnDie(BaseColumnFighter* f) {
        f->DieEvent.Remove(this, &GameColumnEnd::OnDie);
        ++stats_->deaths;
        ++owed_;
    }

    const Template* template_;
    bool pooled_;
    float startZ_;
    Vec3 direction_;
    GameBattleStats* stats_;
    int owed_ = 0;
};

struct GameBattle {
    World world;
    GameBattleStats stats;
    float columnLength = 0.f;

    explicit GameBattle(int count) {
        auto content = roadsiege::BuiltInContent();
        world.random.Seed(12345);
        world.AddSubsystem<KeyValueStore, MemoryStore>();
        roadsiege::InstallGame(world, "", {content, {}});
        world.Scenes().LoadScene(1);
        world.Run(3, kDt);  // the game scene is up, its first level waiting for the fight button
        const Template* kinds[2] = {content->FindTemplate("templates/fighters/fighters#Soldier"),
                                    content->FindTemplate("templates/fighters/fighters#Grunt")};
        const int perSideColumn = (count / 2 + kColumns - 1) / kColumns;
        columnLength = 2.f * static_cast<float>(perSideColumn) * kSpacing;
        std::vector<Node*> columns;
        std::vector<GameColumnEnd*> ends;
        for (int c = 0; c < kColumns; ++c) {
            Node* column = world.CreateNode("Column");
            column->SetPosition(Vec3(kGameLanesX + static_cast<float>(c) * kColumnGap, 0.f, 0.f));
            columns.push_back(column);
            for (int side = 0; side < 2; ++side) {
                const float z = side == 0 ? 0.f : columnLength;
                Node* end = world.CreateNode("ColumnEnd", column);
                end->SetLocalPosition(Vec3(0.f, 0.f, z));
                // The zone over the start of the other side's lane end catches this side's enemies.
                end->AddComponent<BoxCollider>(kZoneSize, Vec3(0.f, 1.f, 0.f), true);
                ends.push_back(end->AddComponent<GameColumnEnd>(*kinds[side], side == 1, z, side == 0 ? kForward : -kForward, stats));
            }
        }
        for (int i = 0; i < count; ++i) {
            const int side = i % 2;
            const int c = (i / 2) % kColumns;
            const int rank = i / (2 * kColumns);
            const float z = side == 0 ? static_cast<float>(rank) * kSpacing : columnLength - static_cast<float>(rank) * kSpacing;
            ends[static_cast<std::size_t>(2 * c + side)]->Spawn(z);
        }
    }
};

void BM_GameFightFrame(benchmark::State& state) {
    GameBattle battle(static_cast<int>(state.range(0)));
    battle.world.Run(kWarmUpFrames, kDt);
    std::vector<double> frames;
    frames.reserve(static_cast<std::size_t>(state.max_iterations));
    const GameBattleStats before = battle.stats;
    const std::size_t newsBefore = g_newCalls;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        battle.world.Step(kDt);
        frames.push_back(Micros(Clock::now() - t0));
    }
    const double n = static_cast<double>(frames.size());
    state.counters["frame_median_us"] = Median(frames);
    state.counters["per_fighter_ns"] = Median(frames) * 1000.0 / static_cast<double>(state.range(0));
    state.counters["allocs_per_frame"] = static_cast<double>(g_newCalls - newsBefore) / n;
    state.counters["deaths"] = static_cast<double>(battle.stats.deaths - before.deaths);
    state.counters["zone_enters"] = static_cast<double>(battle.stats.zoneEnters - before.zoneEnters);
}
BENCHMARK(BM_GameFightFrame)->ArgName("N")->Arg(1000)->Arg(10000)->Arg(20000)->Iterations(kTimedFrames)->Unit(benchmark::kMicrosecond);

// The battle's boxes again, in a collision world that is nothing but Bullet.
struct BulletReference {
    static constexpr int kBodyGroup = 1 << 6;
    static constexpr int kZoneGroup = 1 << 7;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btBoxShape body{btVector3(kBodySize.x, kBodySize.y, kBodySize.z) * 0.5f};
    btBoxShape zone{btVector3(kZoneSize.x, kZoneSize.y, kZoneSize.z) * 0.5f};
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    explicit BulletReference(const Battle& battle) {
        // The engine may have fattened the broadphase boxes, a global of Bullet's; this world keeps
        // Bullet's own default while its boxes go in.
        const btScalar engineMargin = gDbvtMargin;
        gDbvtMargin = btScalar(0.05);
        for (const Walker* w : battle.walkers)
            if (w->IsActiveAndEnabled()) Add(*w->GetNode(), body, kBodyGroup, false);
        for (const Node* end : battle.ends) Add(*end, zone, kZoneGroup, true);
        for (int i = 0; i < 100; ++i) world.performDiscreteCollisionDetection();
        broadphase.optimize();
        gDbvtMargin = engineMargin;
    }
    ~BulletReference() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    void Add(const Node& n, btBoxShape& shape, int group, bool trigger) {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(&shape);
        const Vec3 p = n.Position();
        const Quat q = n.Rotation();
        obj->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)));
        if (trigger) obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(obj.get(), group, btBroadphaseProxy::AllFilter);
        objects.push_back(std::move(obj));
    }
};

void BM_RayQuery(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)), Layout::Halves);
    battle.world.Run(kWarmUpFrames + kTimedFrames / 2, kDt);  // queues have formed and fronts fight
    struct Ray {
        Vec3 from, direction;
    };
    std::vector<Ray> rays;
    for (const Walker* w : battle.walkers)
        if (w->IsActiveAndEnabled()) rays.push_back({w->EyePosition(), w->Direction()});
    BulletReference ref(battle);
    const LayerMaskBits mask = LayerBit(FighterLayer());
    const float reach = Walker::Reach();

    Clock::duration engineTime{}, bulletTime{};
    long engineHits = 0, bulletHits = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (const Ray& r : rays) engineHits += battle.physics.Raycast(r.from, r.direction, reach, mask) ? 1 : 0;
        const auto t1 = Clock::now();
        for (const Ray& r : rays) {
            const Vec3 to = r.from + r.direction * reach;
            const btVector3 from(r.from.x, r.from.y, r.from.z), end(to.x, to.y, to.z);
            btCollisionWorld::ClosestRayResultCallback hit(from, end);
            hit.m_collisionFilterMask = BulletReference::kBodyGroup;
            ref.world.rayTest(from, end, hit);
            bulletHits += hit.hasHit() ? 1 : 0;
        }
        const auto t2 = Clock::now();
        engineTime += t1 - t0;
        bulletTime += t2 - t1;
    }
    const double casts = static_cast<double>(state.iterations()) * static_cast<double>(rays.size());
    state.counters["rays"] = static_cast<double>(rays.size());
    state.counters["engine_ns_per_ray"] = Micros(engineTime) * 1000.0 / casts;
    state.counters["bullet_ns_per_ray"] = Micros(bulletTime) * 1000.0 / casts;
    state.counters["engine_over_bullet"] = Micros(engineTime) / Micros(bulletTime);
    state.counters["engine_hits"] = static_cast<double>(engineHits) / static_cast<double>(state.iterations());
    state.counters["bullet_hits"] = static_cast<double>(bulletHits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RayQuery)->ArgName("N")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}  // namespace
