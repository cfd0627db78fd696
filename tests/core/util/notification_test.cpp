// Notifications held by a component: subscription order, one entry per pair, and changes made while
// a raise runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/notification.hpp"

namespace {

// Logs its name and the raised value, and can change the subscriptions from inside its own
// handler. The source must be set whenever removeOther or addOther is, since both changes go
// through it.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    Quarrix::Notification<int>* source = nullptr;
    Listener* removeOther = nullptr;
    Listener* addOther = nullptr;

    void On(int value) {
        log->push_back(name + std::to_string(value));
        if (removeOther) source->Remove(removeOther, &Listener::On);
        if (addOther) source->Add(addOther, &Listener::On);
    }
};

}  // namespace

TEST(Notification, HandlersRunInSubscriptionOrderOncePerPair) {
    std::vector<std::string> log;
    Quarrix::Notification<int> n;
    Listener a{&log, "a"}, b{&log, "b"};
    EXPECT_FALSE(n.HasHandlers());
    n.Add(&a, &Listener::On);
    n.Add(&b, &Listener::On);
    // The same object and method again, so it is dropped; if it were kept, the first raise would
    // log a1, b1, a1.
    n.Add(&a, &Listener::On);
    EXPECT_EQ(n.HandlerCount(), 2u);
    n.Raise(1);
    n.Remove(&a, &Listener::On);
    n.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST(Notification, ChangesDuringARaiseSkipTheRemovedAndLeaveTheAddedForTheNextRaise) {
    std::vector<std::string> log;
    Quarrix::Notification<int> n;
    Listener c{&log, "c"};
    Listener b{&log, "b"};
    Listener a{&log, "a", &n, &b, &c};  // removes b before its turn, adds c
    n.Add(&a, &Listener::On);
    n.Add(&b, &Listener::On);
    n.Raise(1);
    // Only a is called: b was removed before its turn, and c joined too late for this raise.
    EXPECT_EQ(log, (std::vector<std::string>{"a1"}));
    // Cleared so that the second raise changes nothing; it then reaches a and c, which adds a2 and
    // c2.
    a.removeOther = nullptr;
    a.addOther = nullptr;
    n.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "c2"}));
}
