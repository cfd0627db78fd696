/*
 * Exercises the event manager through its static calls: the order of a raise, changes to a list
 * while it is being walked, the identity of a handler, and the checking of payload types. Most
 * tests subscribe probes, raise an event, and compare the log of names the probes wrote. A probe
 * can carry a hook that subscribes, unsubscribes, raises or throws from inside its own call, which
 * is how the re-entrant cases are built. The manager's lists are shared by the whole process, so
 * the fixture resets them around each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <glm/vec3.hpp>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"

using namespace Quarrix;
using namespace Quarrix::Roadsiege;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

using Calls = std::vector<std::string>;

// A listener that logs its name and then does whatever the test asks of it while it runs.
struct Probe {
    std::string name;
    Calls* calls = nullptr;
    // Runs after the name is logged and receives the probe itself, so that a hook can clear itself
    // and act once.
    std::function<void(Probe&)> whileRunning;

    void OnLevelFinish(bool) { Ran(); }
    void OnStartNewLevel() { Ran(); }
    void OnMergeCar(int) { Ran(); }
    void OnMergeCarAgain(int) { Ran("again"); }
    // Logs without running the hook; it is here to give the manager a const method to bind.
    void OnInspect(int) const { calls->push_back(name + ":const"); }

private:
    // Without a suffix the bare name is logged, as "A"; with one it becomes "A:again".
    void Ran(const char* suffix = nullptr) {
        calls->push_back(suffix ? name + ":" + suffix : name);
        if (whileRunning) whileRunning(*this);
    }
};

class EventManagerTest : public ::testing::Test {
protected:
    // Subscriptions outlive a test object, so each test has to begin from empty lists.
    void SetUp() override { EventManager::ResetForTests(); }
    void TearDown() override { EventManager::ResetForTests(); }

    // The reference stays valid as more probes are made, since push_back on a deque does not move
    // its elements. Subscriptions rely on that too, as they are made with the probe's address.
    Probe& Make(const std::string& name) {
        probes.push_back(Probe{name, &calls, {}});
        return probes.back();
    }
    // Probes subscribed to "LevelFinish" in the order given.
    void Listen(std::initializer_list<Probe*> list) {
        for (Probe* p : list) EventManager::StartListening(CoreLevelEvents::LevelFinish, p, &Probe::OnLevelFinish);
    }
    // Hands over the log and leaves it empty, so that two raises in a row can be compared
    // separately. If a listener throws, the exchange is not reached and the entries stay in the
    // log.
    Calls Raise() {
        EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, true);
        return std::exchange(calls, {});
    }

    Calls calls;
    std::deque<Probe> probes;  // stable addresses
};

using EventManagerRaise = EventManagerTest;
using EventManagerSubscription = EventManagerTest;
using EventManagerPayload = EventManagerTest;

// Free and static functions have no object to carry a log, so they write here. It must point at a
// live list before either of them is raised.
Calls* g_freeCalls = nullptr;
void FreeOnMergeCar(int index) { g_freeCalls->push_back("free:" + std::to_string(index)); }

struct StaticListener {
    static void OnMergeCar(int index) { g_freeCalls->push_back("static:" + std::to_string(index)); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------- raise

TEST_F(EventManagerRaise, WithoutSubscribersDoesNothingAndCreatesNoEntry) {
    EXPECT_NO_THROW(EventManager::TriggerEvent(CoreLevelEvents::StartNewLevel));
    EXPECT_NO_THROW(EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, 7));
    // Had the int raise created an entry, a bool subscription would now be refused.
    Probe& a = Make("A");
    EXPECT_NO_THROW(Listen({&a}));
    EXPECT_THAT(Raise(), ElementsAre("A"));
}

TEST_F(EventManagerRaise, CallsTheNewestSubscriptionFirst) {
    Probe &a = Make("A"), &b = Make("B"), &c = Make("C");
    // A list is walked from its newest end; the expected orders in the tests below all build on
    // this.
    Listen({&a, &b, &c});
    EXPECT_THAT(Raise(), ElementsAre("C", "B", "A"));
}

// One way of unsubscribing in mid-raise. The first expected log shows the effect on the walk under
// way, the second what is left in the list. When C removes itself and B, D has already run and C
// is running, so the first raise gives D, C, A and the next one D, A.
struct RemovalCase {
    const char* what;
    const char* actor;                  // the listener that unsubscribes while it runs
    std::vector<const char*> removed;   // whom it unsubscribes
    Calls firstRaise;
    Calls secondRaise;
};

TEST_F(EventManagerRaise, UnsubscribingDuringARaiseRunsEveryRemainingListenerOnceAndSkipsTheRemoved) {
    // Subscribed A, B, C, D: a raise walks D, C, B, A.
    const RemovalCase cases[] = {
        {"itself", "B", {"B"}, {"D", "C", "B", "A"}, {"D", "C", "A"}},
        {"a listener still waiting", "C", {"A"}, {"D", "C", "B"}, {"D", "C", "B"}},
        {"a listener that already ran", "B", {"D"}, {"D", "C", "B", "A"}, {"C", "B", "A"}},
        {"itself and the one next in line", "C", {"C", "B"}, {"D", "C", "A"}, {"D", "A"}},
        {"everyone", "D", {"A", "B", "C", "D"}, {"D"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset before the probes are cleared, so that no subscription is left pointing at a
        // destroyed probe.
        EventManager::ResetForTests();
        probes.clear();
        Probe &a = Make("A"), &b = Make("B"), &cc = Make("C"), &d = Make("D");
        Listen({&a, &b, &cc, &d});
        for (Probe& p : probes) {
            // Only the acting listener gets a hook; the others just log.
            if (p.name != c.actor) continue;
            p.whileRunning = [this, removed = c.removed](Probe& self) {
                for (const char* name : removed)
                    for (Probe& q : probes)
                        if (q.name == name)
                            EventManager::StopListening(CoreLevelEvents::LevelFinish, &q, &Probe::OnLevelFinish);
                // Makes the removal happen once. Assigning null destroys the running lambda
                // together with its captures, so this has to stay the last statement that could
                // need them.
                self.whileRunning = nullptr;
            };
        }
        EXPECT_EQ(Raise(), c.firstRaise);
        EXPECT_EQ(Raise(), c.secondRaise);
    }
}

TEST_F(EventManagerRaise, ListenersSubscribedDuringARaiseWaitForTheNextOne) {
    Probe &a = Make("A"), &b = Make("B"), &d = Make("D");
    Listen({&a, &b});
    // Enough new subscriptions to move the list's storage while B is running.
    std::deque<Probe> extra;
    // The extras are created before the raise, so that the hook only subscribes them and their
    // addresses are already settled.
    for (int i = 0; i < 64; ++i) extra.push_back(Probe{"x", &calls, {}});
    b.whileRunning = [&](Probe& self) {
        for (Probe& x : extra) Listen({&x});
        // D comes after all the extras, which makes it the newest and the first to run next time.
        Listen({&d});
        self.whileRunning = nullptr;
    };
    // All 65 newcomers are left out of the raise that added them.
    EXPECT_THAT(Raise(), ElementsAre("B", "A"));
    const Calls second = Raise();
    // D, 64 extras, B and A make 67. Newest first, D is at 0, the extras fill 1 to 64, and B and A
    // follow at 65 and 66. The assertion stops the test before a shorter log could be indexed out
    // of range.
    ASSERT_EQ(second.size(), 67u);
    EXPECT_EQ(second[0], "D");
    EXPECT_EQ(second[65], "B");
    EXPECT_EQ(second[66], "A");
}

TEST_F(EventManagerRaise, AWaitingListenerUnsubscribedAndSubscribedAgainMovesBehindTheWalk) {
    Probe &a = Make("A"), &b = Make("B"), &c = Make("C");
    Listen({&a, &b, &c});
    c.whileRunning = [&](Probe& self) {
        // A has not run yet when C does this. Its old place is given up and the new subscription
        // counts as the newest, which the walk has already passed.
        EventManager::StopListening(CoreLevelEvents::LevelFinish, &a, &Probe::OnLevelFinish);
        Listen({&a});
        self.whileRunning = nullptr;
    };
    // A is missed by this raise altogether, then comes first in the next one.
    EXPECT_THAT(Raise(), ElementsAre("C", "B"));
    EXPECT_THAT(Raise(), ElementsAre("A", "C", "B"));
}

TEST_F(EventManagerRaise, NestedRaiseOfTheSameIdCompletesFirstAndKeepsTheOuterWalkInPlace) {
    // Subscribed A, B, C, D. C raises "LevelFinish" again; in that inner raise A unsubscribes itself.
    // Sweeping A's slot at the end of the inner raise would shift the outer walk onto C a second time.
    Probe &a = Make("A"), &b = Make("B"), &c = Make("C"), &d = Make("D");
    Listen({&a, &b, &c, &d});
    c.whileRunning = [](Probe& self) {
        // Cleared before the nested raise; otherwise C would raise again from the inner walk, and
        // so on without end. The lambda captures nothing, so clearing it first costs nothing.
        self.whileRunning = nullptr;
        EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, false);
    };
    a.whileRunning = [](Probe& self) {
        EventManager::StopListening(CoreLevelEvents::LevelFinish, &self, &Probe::OnLevelFinish);
    };
    // The outer raise runs D and C, the inner one runs D, C, B, A in full, and the outer one then
    // resumes at B. A is gone by that time, so the outer walk does not reach it again.
    EXPECT_THAT(Raise(), ElementsAre("D", "C", "D", "C", "B", "A", "B"));
    EXPECT_THAT(Raise(), ElementsAre("D", "C", "B"));
}

TEST_F(EventManagerRaise, NestedRaiseOfAnotherIdRunsInsideTheListener) {
    Probe &a = Make("A"), &b = Make("B"), &level = Make("level");
    Listen({&a, &b});
    EventManager::StartListening(CoreLevelEvents::StartNewLevel, &level, &Probe::OnStartNewLevel);
    // The nested event has its own list, so "level" is logged between B and A, and the outer walk
    // carries on afterwards.
    b.whileRunning = [](Probe&) { EventManager::TriggerEvent(CoreLevelEvents::StartNewLevel); };
    EXPECT_THAT(Raise(), ElementsAre("B", "level", "A"));
}

TEST_F(EventManagerRaise, AThrowingListenerStopsTheRaiseAndLeavesTheListUsable) {
    Probe &a = Make("A"), &b = Make("B"), &c = Make("C");
    Listen({&a, &b, &c});
    b.whileRunning = [](Probe& self) {
        // Unsubscribing just before the throw means the raise is left by an exception while a
        // removal made during it is still fresh. The next raise shows that the removal held.
        EventManager::StopListening(CoreLevelEvents::LevelFinish, &self, &Probe::OnLevelFinish);
        throw std::runtime_error("listener failed");
    };
    EXPECT_THROW(EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, true), std::runtime_error);
    // C ran before the throw and B logged its name before its hook threw; A was not reached.
    EXPECT_THAT(std::exchange(calls, {}), ElementsAre("C", "B"));
    EXPECT_THAT(Raise(), ElementsAre("C", "A"));
    EXPECT_NO_THROW(EventManager::ResetForTests());  // no raise is left marked as running
}

// --------------------------------------------------------------------------------------------- subscription

TEST_F(EventManagerSubscription, TheSamePairTwiceIsHeldOnce) {
    Probe& a = Make("A");
    EventManager::StartListening(MergeEvents::MergeCar, &a, &Probe::OnMergeCar);
    EventManager::StartListening(MergeEvents::MergeCar, &a, &Probe::OnMergeCar);
    EventManager::TriggerEvent(MergeEvents::MergeCar, 3);
    EXPECT_THAT(std::exchange(calls, {}), ElementsAre("A"));

    // A single stop has to be enough. Had the second subscription been stored as well, the raise
    // after this would still log "A".
    EventManager::StopListening(MergeEvents::MergeCar, &a, &Probe::OnMergeCar);
    EventManager::TriggerEvent(MergeEvents::MergeCar, 3);
    EXPECT_THAT(calls, IsEmpty());
}

TEST_F(EventManagerSubscription, AHandlerIsItsObjectAndItsMethod) {
    Calls freeCalls;
    g_freeCalls = &freeCalls;
    Probe &a = Make("A"), &b = Make("B");
    // All six handlers below share one id and one payload type, so only the object and the method
    // can tell them apart.
    const std::string& id = MergeEvents::MergeCar;
    EventManager::StartListening(id, &a, &Probe::OnMergeCar);
    EventManager::StartListening(id, &b, &Probe::OnMergeCar);
    EventManager::StartListening(id, &a, &Probe::OnMergeCarAgain);
    // The const pointer selects binding to a const method, and OnInspect counts as a third handler
    // on the same object.
    EventManager::StartListening(id, static_cast<const Probe*>(&a), &Probe::OnInspect);
    EventManager::StartListening(id, &FreeOnMergeCar);
    EventManager::StartListening(id, &StaticListener::OnMergeCar);
    EventManager::TriggerEvent(id, 4);
    // Newest first holds across both logs: static, free, const, again, B, A. The functions without
    // an object write to the other list, so each log shows its own part of that order.
    EXPECT_THAT(std::exchange(calls, {}), ElementsAre("A:const", "A:again", "B", "A"));
    EXPECT_THAT(std::exchange(freeCalls, {}), ElementsAre("static:4", "free:4"));

    // Each removal, with a freshly made handler, takes out exactly its own pair.
    EventManager::StopListening(id, &a, &Probe::OnMergeCar);
    EventManager::StopListening(id, static_cast<const Probe*>(&a), &Probe::OnInspect);
    EventManager::StopListening(id, &FreeOnMergeCar);
    EventManager::TriggerEvent(id, 5);
    // A keeps its "again" handler although two other handlers on the same object were removed, and
    // B keeps the method that was removed for A.
    EXPECT_THAT(std::exchange(calls, {}), ElementsAre("A:again", "B"));
    EXPECT_THAT(std::exchange(freeCalls, {}), ElementsAre("static:5"));
    // The list it pointed to is local to this test and ends here.
    g_freeCalls = nullptr;
}

TEST_F(EventManagerSubscription, AHandlerValueMadeAheadWorksLikeThePairItHolds) {
    Probe& a = Make("A");
    // The payload type is spelled out because the handler is built before it meets an id. It is
    // removed below by naming the object and method, so both forms must compare as equal.
    EventManager::StartListening(CoreLevelEvents::LevelFinish, EventHandler<bool>::Bind(&a, &Probe::OnLevelFinish));
    EXPECT_THAT(Raise(), ElementsAre("A"));
    EventManager::StopListening(CoreLevelEvents::LevelFinish, &a, &Probe::OnLevelFinish);
    EXPECT_THAT(Raise(), IsEmpty());
}

TEST_F(EventManagerSubscription, StoppingWhatIsNotSubscribedDoesNothing) {
    Probe &a = Make("A"), &b = Make("B");
    // Two cases: here the id has no subscriptions yet, while further down the list exists but does
    // not hold B.
    EXPECT_NO_THROW(EventManager::StopListening(CoreLevelEvents::LevelFinish, &a, &Probe::OnLevelFinish));
    Listen({&a});
    EventManager::StopListening(CoreLevelEvents::LevelFinish, &b, &Probe::OnLevelFinish);
    EXPECT_THAT(Raise(), ElementsAre("A"));
}

TEST_F(EventManagerSubscription, AnEmptiedEntryStaysWithItsPayloadTypesAndIsReused) {
    Probe &a = Make("A"), &b = Make("B");
    Listen({&a, &b});
    EventManager::StopListening(CoreLevelEvents::LevelFinish, &b, &Probe::OnLevelFinish);
    EventManager::StopListening(CoreLevelEvents::LevelFinish, &a, &Probe::OnLevelFinish);
    EXPECT_THAT(Raise(), IsEmpty());
    // The list is empty by now, yet a handler taking int is still refused: the entry remembers
    // bool from its first subscription.
    EXPECT_THROW(EventManager::StartListening(CoreLevelEvents::LevelFinish, &a, &Probe::OnMergeCar),
                 EventSignatureMismatch);
    // Order starts afresh on reuse. B is subscribed first this time, so A is the newer one and
    // runs first.
    Listen({&b, &a});
    EXPECT_THAT(Raise(), ElementsAre("A", "B"));
}

TEST_F(EventManagerSubscription, TheSameIdInTwoTablesNamesTwoUnrelatedEvents) {
    Probe &noArgs = Make("none"), &withBool = Make("bool"), &withPair = Make("pair");
    struct Pair {
        Probe* probe;
        // Probe has no method with two arguments, so this one logs through the probe it points to.
        void On(int, float) { probe->calls->push_back(probe->name); }
    } pair{&withPair};
    EventManager::StartListening(CoreLevelEvents::LevelFinish, &noArgs, &Probe::OnStartNewLevel);
    Listen({&withBool});
    EventManager::StartListening(CoreLevelEvents::LevelFinish, &pair, &Pair::On);

    // The number of arguments decides which list a raise reaches. The same id with one bool, with
    // nothing, or with an int and a float finds a different listener each time, and no types
    // clash.
    EXPECT_THAT(Raise(), ElementsAre("bool"));
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish);
    EXPECT_THAT(std::exchange(calls, {}), ElementsAre("none"));
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, 1, 2.f);
    EXPECT_THAT(std::exchange(calls, {}), ElementsAre("pair"));
}

// ------------------------------------------------------------------------------------------------- payloads

namespace {

enum class ResourceType { Money = 0 };
// The log writes enumerators as their integers, so these values show up in the expected text.
enum class MoneySource { Buy = 0, EnemyDie = 1, FinishBonus = 2 };
enum class SettingButtonType { Sound, Vibration };

struct BaseColumnFighter {
    bool IsPlayer = false;
};
// Adds nothing but a distinct type: a pointer to it converts to the base pointer in ordinary C++,
// which the payload check does not allow for.
struct Fighter : BaseColumnFighter {};

struct Receiver {
    std::vector<std::string> log;
    glm::vec3 touch{0.f};
    BaseColumnFighter* died = nullptr;

    void OnResource(ResourceType type, MoneySource source, int amount) {
        log.push_back(std::to_string(static_cast<int>(type)) + "/" + std::to_string(static_cast<int>(source)) +
                      "/" + std::to_string(amount));
    }
    void OnSetting(SettingButtonType type, bool isOn) {
        log.push_back(std::to_string(static_cast<int>(type)) + (isOn ? "/on" : "/off"));
    }
    void OnTouch(glm::vec3 position) { touch = position; }
    // Doubles the value so that a test can tell this handler's result from that of OnTouch.
    void OnTouchByRef(const glm::vec3& position) { touch = position * 2.f; }
    void OnFighterDie(BaseColumnFighter* fighter) { died = fighter; }
    // Tests compare this with std::to_string of the same float, so the number of decimals need not
    // be spelled out.
    void OnPercent(float killed) { log.push_back(std::to_string(killed)); }
};

}  // namespace

TEST_F(EventManagerPayload, ValuesArriveInOrderAndUnchanged) {
    Receiver r;
    EventManager::StartListening(ResourceEvents::ResourcePartValueChanged, &r, &Receiver::OnResource);
    EventManager::StartListening(::UIEvents::ChangeSettingButtonState, &r, &Receiver::OnSetting);
    EventManager::StartListening(FightEvents::UpdateFightersPercent, &r, &Receiver::OnPercent);
    EventManager::StartListening(FightEvents::FighterDie, &r, &Receiver::OnFighterDie);
    EventManager::StartListening(InputEvents::Input_Start, &r, &Receiver::OnTouch);

    EventManager::TriggerEvent(ResourceEvents::ResourcePartValueChanged, ResourceType::Money, MoneySource::EnemyDie,
                               -35);
    EventManager::TriggerEvent(::UIEvents::ChangeSettingButtonState, SettingButtonType::Vibration, true);
    EventManager::TriggerEvent(FightEvents::UpdateFightersPercent, 0.25f);
    // Money is 0 and EnemyDie is 1, hence "0/1/-35"; Vibration is 1, hence "1/on". The negative
    // amount shows that the sign survives.
    EXPECT_THAT(r.log, ElementsAre("0/1/-35", "1/on", std::to_string(0.25f)));

    EventManager::TriggerEvent(InputEvents::Input_Start, glm::vec3(120.f, 640.f, 0.f));
    EXPECT_EQ(r.touch, glm::vec3(120.f, 640.f, 0.f));

    Fighter fighter;
    // The payload type is named because deduction would give Fighter*, which does not match a
    // listener taking the base pointer.
    EventManager::TriggerEvent<BaseColumnFighter*>(FightEvents::FighterDie, &fighter);
    EXPECT_EQ(r.died, &fighter);
}

TEST_F(EventManagerPayload, TypesAreComparedAfterDecay) {
    Receiver byValue, byRef;
    EventManager::StartListening(InputEvents::Input_Update, &byValue, &Receiver::OnTouch);
    // A const-reference parameter decays to the same payload type and shares the list.
    EXPECT_NO_THROW(EventManager::StartListening(InputEvents::Input_Update, &byRef, &Receiver::OnTouchByRef));
    const glm::vec3 held(1.f, 2.f, 0.f);
    const glm::vec3& ref = held;
    // A const reference is passed in, yet it must match the listeners' plain vec3; both of them
    // get the same value.
    EventManager::TriggerEvent(InputEvents::Input_Update, ref);
    EXPECT_EQ(byValue.touch, held);
    EXPECT_EQ(byRef.touch, held * 2.f);

    Probe& a = Make("A");
    Listen({&a});
    const bool isWin = true;
    const bool& isWinRef = isWin;
    EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, isWinRef);
    EXPECT_THAT(std::exchange(calls, {}), ElementsAre("A"));
}

// A call that must be refused, wrapped so that the loop can run it against a fresh list each time.
struct MismatchCase {
    const char* what;
    std::function<void()> use;
    const char* given;  // how the refused signature appears in the message
};

TEST_F(EventManagerPayload, OtherTypesAreRefusedWithBadCastAndChangeNothing) {
    Probe& a = Make("A");
    Receiver r;
    const MismatchCase cases[] = {
        {"StartListening with int",
         [&] { EventManager::StartListening(CoreLevelEvents::LevelFinish, &a, &Probe::OnMergeCar); }, "int"},
        {"StopListening with int",
         [&] { EventManager::StopListening(CoreLevelEvents::LevelFinish, &a, &Probe::OnMergeCar); }, "int"},
        {"StartListening with float",
         [&] { EventManager::StartListening(CoreLevelEvents::LevelFinish, &r, &Receiver::OnPercent); }, "float"},
        {"TriggerEvent with int", [] { EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, 1); }, "int"},
        {"TriggerEvent with a derived pointer",
         [] {
             // A pointer converts to bool in a normal call, as an int does. The manager compares
             // types exactly, so neither counts as a bool payload.
             Fighter f;
             EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, &f);
         },
         "Fighter*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EventManager::ResetForTests();
        // One bool listener fixes the entry's payload type; without it there would be nothing for
        // the wrong type to clash with.
        Listen({&a});
        try {
            c.use();
            // Reached only when the call was accepted.
            ADD_FAILURE() << "no exception";
        } catch (const std::bad_cast& e) {
            // Callers may catch the standard type, but the object thrown has to be the manager's
            // own exception.
            EXPECT_NE(dynamic_cast<const EventSignatureMismatch*>(&e), nullptr);
            // The message must name the event, the signature it holds and the one it was given.
            EXPECT_THAT(e.what(), HasSubstr("\"LevelFinish\""));
            EXPECT_THAT(e.what(), HasSubstr("(bool)"));
            EXPECT_THAT(e.what(), HasSubstr(c.given));
        }
        // A refused raise must stop before any listener runs.
        EXPECT_THAT(calls, IsEmpty());
        // Still exactly the one bool listener: nothing added, nothing removed.
        EXPECT_THAT(Raise(), ElementsAre("A"));
        // Removal with the right type still works after the refusal and empties the list.
        EventManager::StopListening(CoreLevelEvents::LevelFinish, &a, &Probe::OnLevelFinish);
        EXPECT_THAT(Raise(), IsEmpty());
    }
}

TEST_F(EventManagerPayload, OrderAndPointerTypesOfSeveralPayloadsMustMatchExactly) {
    Receiver r;
    EventManager::StartListening(::UIEvents::ChangeSettingButtonState, &r, &Receiver::OnSetting);
    // Both types are right but swapped, which is refused just like a foreign type.
    EXPECT_THROW(EventManager::TriggerEvent(::UIEvents::ChangeSettingButtonState, true, SettingButtonType::Sound),
                 std::bad_cast);
    EventManager::StartListening(ResourceEvents::ResourcePartValueChanged, &r, &Receiver::OnResource);
    // The plain 0 is an int, not a ResourceType, although the number equals that of Money.
    EXPECT_THROW(EventManager::TriggerEvent(ResourceEvents::ResourcePartValueChanged, 0, MoneySource::Buy, 10),
                 std::bad_cast);
    EventManager::StartListening(FightEvents::FighterDie, &r, &Receiver::OnFighterDie);
    Fighter f;
    // Here the type is deduced as Fighter*, and a pointer to the derived class is not taken for
    // one to its base.
    EXPECT_THROW(EventManager::TriggerEvent(FightEvents::FighterDie, &f), std::bad_cast);
    EXPECT_THAT(r.log, IsEmpty());
    EXPECT_EQ(r.died, nullptr);
}
