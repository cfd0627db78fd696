/*
 * Checks the observer hook that watches raises from outside the listener lists. The observer is a
 * plain function plus a context pointer; here it turns each raise into a line of text or an entry
 * in a shared log, which the tests then compare. One test covers how each kind of payload is
 * presented, the other the order of observer and listener and the effect of removal. Only one
 * observer is set at a time in these tests, and the fixture takes it away at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/save/resource_types.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"

using namespace Quarrix;

namespace {

// What an observer saw of each raise, as text.
struct Seen {
    std::vector<std::string> lines;
    // Static, so that it can be passed as a plain function pointer; the first parameter carries
    // the recorder it writes to.
    static void Observe(void* self, const std::string& id, const EventArg* args, std::size_t count) {
        std::string line = id + "(";
        for (std::size_t i = 0; i < count; ++i) {
            const EventArg& a = args[i];
            if (i) line += ",";
            // The kind says which member holds the value, so only that one is read.
            switch (a.kind) {
                case EventArg::Kind::Bool: line += a.b ? "true" : "false"; break;
                case EventArg::Kind::Int: line += std::to_string(a.i); break;
                // std::to_string gives six decimals, so 0.25 comes out as "0.250000" and is cut to
                // "0.25".
                case EventArg::Kind::Float: line += std::to_string(a.f).substr(0, 4); break;
                case EventArg::Kind::Text: line += "'" + std::string(a.text) + "'"; break;
                case EventArg::Kind::Vec3: line += "v" + std::to_string(static_cast<int>(a.v.x)); break;
                // The pointer may be null, so it is tested before the node's name is read.
                case EventArg::Kind::Object: line += a.object ? "@" + a.object->GetNode()->Name() : "@none"; break;
                case EventArg::Kind::Other: line += "?"; break;
            }
        }
        static_cast<Seen*>(self)->lines.push_back(line + ")");
    }
};

struct Listener {
    std::vector<std::string>* log;
    void OnFinish(bool) { log->push_back("listener"); }
};

class RaiseObserverTest : public ::testing::Test {
protected:
    void SetUp() override { EventManager::ResetForTests(); }
    void TearDown() override {
        // The observer was given a pointer to data that ends with the test, so it is removed here
        // even if the test stopped early.
        EventManager::SetRaiseObserver(nullptr, nullptr);
        EventManager::ResetForTests();
    }
    Seen seen;
};

// An empty component, enough to have a node whose name can be printed.
class Marked : public engine::Component {};

}  // namespace

// Every raise reaches the observer once, heard or not, with its payload: numbers and flags as they
// are, enumerations by name, components by pointer (null for none).
TEST_F(RaiseObserverTest, SeesEveryRaiseWithItsPayload) {
    engine::World world;
    Marked* marked = world.CreateNode("Grunt")->AddComponent<Marked>();
    EventManager::SetRaiseObserver(&Seen::Observe, &seen);
    EventManager::TriggerEvent(CoreLevelEvents::StartNewLevel);
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, true);
    EventManager::TriggerEvent(ResourceEvents::ResourcePartValueChanged, ResourceType::Money, MoneySource::EnemyDie, 10);
    EventManager::TriggerEvent(Roadsiege::FightEvents::UpdateFightersPercent, 0.25f);
    EventManager::TriggerEvent(InputEvents::Input_Start, engine::Vec3(7.f, 0.f, 0.f));
    EventManager::TriggerEvent<Marked*>(Roadsiege::FightEvents::FighterDie, marked);
    // The type must be named here: a bare nullptr would be deduced as std::nullptr_t, not as a
    // component pointer.
    EventManager::TriggerEvent<Marked*>(Roadsiege::FightEvents::FighterDie, nullptr);
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"StartNewLevel()", "LevelFinish(true)", "ResourcePartValueChanged('Money','EnemyDie',10)",
                                                    "UpdateFightersPercent(0.25)", "InputStart(v7)", "FighterDie(@Grunt)", "FighterDie(@none)"}));
}

// The observer sees a raise before its listeners run; once it is taken away, nothing more.
TEST_F(RaiseObserverTest, SeesARaiseBeforeItsListenersAndNothingOnceRemoved) {
    // Observer and listener write to the same list, which makes their relative order visible.
    std::vector<std::string> order;
    Listener listener{&order};
    EventManager::StartListening(CoreLevelEvents::LevelFinish, &listener, &Listener::OnFinish);
    struct Ordered {
        static void Observe(void* log, const std::string&, const EventArg*, std::size_t) { static_cast<std::vector<std::string>*>(log)->push_back("observer"); }
    };
    EventManager::SetRaiseObserver(&Ordered::Observe, &order);
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, false);
    EXPECT_EQ(order, (std::vector<std::string>{"observer", "listener"}));
    EventManager::SetRaiseObserver(nullptr, nullptr);
    EXPECT_FALSE(EventManager::HasRaiseObserver());
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, false);
    // The second raise adds only the listener's entry, so removing the observer leaves the
    // subscription alone.
    EXPECT_EQ(order, (std::vector<std::string>{"observer", "listener", "listener"}));
    EventManager::StopListening(CoreLevelEvents::LevelFinish, &listener, &Listener::OnFinish);
}
