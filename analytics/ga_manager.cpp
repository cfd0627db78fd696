/*
 * Keeps one instance reachable through a shared slot and turns game moments into analytics events:
 * level progress, money spent and rewards. Awake claims the slot, Start initialises the service,
 * and OnDestroy frees the slot. The service is looked up again for each event, so no pointer to it
 * is held in between.
 */
#include "analytics/ga_manager.hpp"

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/services/analytics.hpp"
#include "engine/reflect/registry.hpp"

namespace {
// A function-local static is built on first use, so the slot is ready whatever the order of static
// initialisation.
engine::Ref<GAManager>& Registered() {
    static engine::Ref<GAManager> instance;
    return instance;
}

engine::AnalyticsService* Service(engine::World& world) { return world.GetSubsystem<engine::AnalyticsService>(); }
}  // namespace

GAManager* GAManager::Instance() { return Registered().Get(); }

void GAManager::Awake() {
    // The first instance to wake takes the slot. A later one must return here, or it would
    // overwrite the slot with an instance about to be destroyed.
    if (Registered()) {
        GetWorld().Destroy(GetNode());
        return;
    }
    Registered() = this;
    GetWorld().DontDestroyOnLoad(GetNode());
}

void GAManager::OnDestroy() {
    // A duplicate turned away in Awake also passes through here; the comparison keeps it from
    // clearing the survivor's slot.
    if (Registered().Get() == this) Registered().Reset();
}

void GAManager::Start() { Init(); }

void GAManager::Init() {
    // Start and OnFinishLevel both lead here, and the flag makes the second call do nothing. It
    // records that Init has run, not that a service was found.
    if (isInit) return;
    isInit = true;
    if (auto* s = Service(GetWorld())) s->Initialize();
}

void GAManager::OnFinishLevel(int id) {
    // Covers a finish that arrives before Start has run.
    Init();
    if (auto* s = Service(GetWorld())) s->ProgressionEvent(engine::ProgressionStatus::Complete, "Level" + std::to_string(id));
}

void GAManager::OnFailedLevel(int id) {
    if (auto* s = Service(GetWorld())) s->ProgressionEvent(engine::ProgressionStatus::Fail, "Level" + std::to_string(id));
}

void GAManager::OnStartLevel(int id) {
    if (auto* s = Service(GetWorld())) s->ProgressionEvent(engine::ProgressionStatus::Start, "Level" + std::to_string(id));
}

void GAManager::OnFirstStartGame() {
    if (auto* s = Service(GetWorld())) s->ProgressionEvent(engine::ProgressionStatus::Start, "FirstStart");
}

void GAManager::OnStartGame() {
    if (auto* s = Service(GetWorld())) s->ProgressionEvent(engine::ProgressionStatus::Start, "Start");
}

// Booked as an outflow of "Money"; for level 3 the last argument is "Level:3".
void GAManager::OnPurchaseUpgrade(const std::string& itemName, float count, int levelID) {
    if (auto* s = Service(GetWorld())) s->ResourceEvent(engine::ResourceFlow::Sink, "Money", count, itemName, "Level:" + std::to_string(levelID));
}

void GAManager::RevardActivate(int levelID, const std::string& rewardName) {
    if (auto* s = Service(GetWorld())) s->DesignEvent("RevardActivate:Level" + std::to_string(levelID) + ":" + rewardName);
}

void GAManager::EventActivate(int levelID, const std::string& rewardName) {
    if (auto* s = Service(GetWorld())) s->DesignEvent("RevardActivate:Level:" + std::to_string(levelID) + ":" + rewardName);
}

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<GAManager> kGAManagerType{"GAManager"};
}  // namespace
