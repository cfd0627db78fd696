#include <gtest/gtest.h>

#include "engine/core/cached_cast.hpp"
#include "engine/core/component.hpp"

using namespace engine;

namespace {
struct Hittable {
    virtual ~Hittable() = default;
    virtual int Hits() const = 0;
};
struct Named {
    virtual ~Named() = default;
    int tag = 7;
};
struct Plain : Component {};
struct Target : Component, Hittable {
    int Hits() const override { return 3; }
};
// The interface behind another base: its offset is not zero.
struct Late : Component, Named, Hittable {
    int Hits() const override { return 5; }
};
struct Derived : Late {};
template <int N>
struct Many : Component {};
}  // namespace

// Whatever the class, and however often it is asked, the table answers what dynamic_cast does,
// offsets included; a class asked of for the first time after many others (the table has grown) too.
TEST(CachedCast, AnswersWhatDynamicCastAnswersForEveryClass) {
    Plain plain;
    Target target;
    Late late;
    Derived derived;
    Component* components[] = {&plain, &target, &late, &derived};
    for (int round = 0; round < 3; ++round) {
        for (Component* c : components) {
            EXPECT_EQ(CachedCast<Hittable>(c), dynamic_cast<Hittable*>(c));
            EXPECT_EQ(CachedCast<const Named>(static_cast<const Component*>(c)), dynamic_cast<const Named*>(c));
            EXPECT_EQ(CachedCast<Late>(c), dynamic_cast<Late*>(c));
            if (Hittable* h = CachedCast<Hittable>(c)) {
                EXPECT_EQ(CachedCast<Component>(h), c);  // and back from the interface
                EXPECT_EQ(h->Hits(), c == &target ? 3 : 5);
            }
        }
    }
    Many<0> m0;
    Many<1> m1;
    Many<2> m2;
    Many<3> m3;
    Many<4> m4;
    Many<5> m5;
    Many<6> m6;
    Many<7> m7;
    Many<8> m8;
    Many<9> m9;
    Many<10> m10;
    Many<11> m11;
    Many<12> m12;
    Many<13> m13;
    Many<14> m14;
    Many<15> m15;
    Many<16> m16;
    Many<17> m17;
    Component* many[] = {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16, &m17};
    for (Component* c : many) EXPECT_EQ(CachedCast<Hittable>(c), nullptr);
    for (Component* c : many) EXPECT_EQ(CachedCast<Many<17>>(c), dynamic_cast<Many<17>*>(c));
    for (Component* c : components) EXPECT_EQ(CachedCast<Hittable>(c), dynamic_cast<Hittable*>(c));
    EXPECT_EQ(CachedCast<Hittable>(static_cast<Component*>(nullptr)), nullptr);
}
