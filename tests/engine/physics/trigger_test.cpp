#include <functional>

#include "engine/physics/physics_fixture.hpp"

using namespace physics_test;

namespace {
using Strings = std::vector<std::string>;

class TriggerTest : public PhysicsTest {
protected:
    // Steps one frame per position, moving the node there before the frame; returns the frames (1-based)
    // with what the log got in each.
    std::vector<std::pair<int, Strings>> Walk(Node* mover, const std::vector<Vec3>& positions) {
        std::vector<std::pair<int, Strings>> frames;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            mover->SetPosition(positions[i]);
            world.Step(kDt);
            if (auto got = Take(); !got.empty()) frames.emplace_back(static_cast<int>(i) + 1, got);
        }
        return frames;
    }
};

// Calls a function from inside a trigger callback.
class OnEnter : public Component {
public:
    explicit OnEnter(std::function<void()> f) : f_(std::move(f)) {}
    void OnTriggerEnter(Collider&) override { f_(); }

private:
    std::function<void()> f_;
};
}  // namespace

TEST_F(TriggerTest, EnterAndExitComeInTheFramesTheShapesStartAndStopIntersecting) {
    TriggerZone("door", Vec3(0.f));  // 2 wide: overlaps a unit box while |z| < 1.5
    Node* car = Mover("car", Vec3(0.f, 0.f, -5.f));
    std::vector<Vec3> path;
    for (int k = 1; k <= 8; ++k) path.emplace_back(0.f, 0.f, -5.f + static_cast<float>(k));  // z = -4 .. 3
    const auto frames = Walk(car, path);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], (std::pair<int, Strings>{4, {"door enter car", "car enter door"}}));  // z = -1
    EXPECT_EQ(frames[1], (std::pair<int, Strings>{7, {"door exit car", "car exit door"}}));    // z = 2
}

TEST_F(TriggerTest, OnlyRealIntersectionCountsNotBoundingBoxes) {
    Node* zone = world.CreateNode("zone");
    zone->AddComponent<SphereCollider>(1.f, Vec3(0.f), true);
    zone->AddComponent<TriggerLog>(log);
    // A small box in the corner of the sphere's bounding box, outside the sphere itself.
    Node* car = Mover("car", Vec3(0.85f, 0.85f, 0.f), Vec3(0.2f));
    world.Run(3, kDt);
    EXPECT_TRUE(Take().empty());
    car->SetPosition(Vec3(0.6f, 0.6f, 0.f));
    world.Step(kDt);
    EXPECT_EQ(Take(), (Strings{"zone enter car", "car enter zone"}));
}

TEST_F(TriggerTest, TriggersMeetStaticCollidersAndOtherTriggersButNotTheirOwnNode) {
    TriggerZone("a", Vec3(0.f));
    TriggerZone("b", Vec3(1.f, 0.f, 0.f));
    Node* wall = Box("wall", Vec3(0.f, 0.f, 1.f), Vec3(1.f));
    wall->AddComponent<TriggerLog>(log);
    Node* self = TriggerZone("self", Vec3(0.f, 10.f, 0.f));
    self->AddComponent<BoxCollider>(Vec3(1.f));  // a solid collider inside its own node's trigger
    world.Step(kDt);
    EXPECT_EQ(Take(), (Strings{"a enter b", "b enter a", "a enter wall", "wall enter a", "b enter wall", "wall enter b"}));
    world.Run(3, kDt);
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerTest, ALayerChangeEndsTheOverlapWithAnExitAndChangingBackStartsItAgain) {
    physics.SetLayerCollision(testlayers::Default, testlayers::DeadFighter, false);
    TriggerZone("finish", Vec3(0.f));
    Node* fighter = Mover("fighter", Vec3(0.f));
    fighter->SetLayer(testlayers::Fighter);
    world.Step(kDt);
    EXPECT_EQ(Take(), (Strings{"finish enter fighter", "fighter enter finish"}));
    fighter->SetLayer(testlayers::DeadFighter);
    world.Step(kDt);
    EXPECT_EQ(Take(), (Strings{"finish exit fighter", "fighter exit finish"}));
    world.Step(kDt);
    EXPECT_TRUE(Take().empty());
    fighter->SetLayer(testlayers::Fighter);
    world.Step(kDt);
    EXPECT_EQ(Take(), (Strings{"finish enter fighter", "fighter enter finish"}));
}

TEST_F(TriggerTest, ALayerThatDoesNotCollideNeverEnters) {
    physics.SetLayerCollision(testlayers::Cell, testlayers::Fighter, false);
    TriggerZone("cell", Vec3(0.f))->SetLayer(testlayers::Cell);
    Mover("fighter", Vec3(0.f))->SetLayer(testlayers::Fighter);
    world.Run(3, kDt);
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerTest, LeavingThePhysicsEndsAnOverlapSilently) {
    struct Case {
        const char* name;
        std::function<void(World&, Node* zone, Node* car)> leave;
    };
    const Case cases[] = {
        {"car deactivated", [](World&, Node*, Node* car) { car->SetActive(false); }},
        {"zone deactivated", [](World&, Node* zone, Node*) { zone->SetActive(false); }},
        {"car's parent deactivated", [](World&, Node*, Node* car) { car->Parent()->SetActive(false); }},
        {"car's collider disabled", [](World&, Node*, Node* car) { car->GetComponent<Collider>()->SetEnabled(false); }},
        {"zone's collider destroyed", [](World& w, Node* zone, Node*) { w.Destroy(zone->GetComponent<Collider>()); }},
        {"car destroyed", [](World& w, Node*, Node* car) { w.Destroy(car); }},
        {"zone destroyed", [](World& w, Node* zone, Node*) { w.Destroy(zone); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* zone = TriggerZone("zone", Vec3(0.f));
        Ref<Node> zoneRef(zone);
        Node* holder = world.CreateNode("holder");
        Node* car = Mover("car", Vec3(0.f));
        car->SetParent(holder);
        world.Step(kDt);
        EXPECT_EQ(Take(), (Strings{"zone enter car", "car enter zone"}));
        c.leave(world, zone, car);
        world.Run(3, kDt);
        EXPECT_TRUE(Take().empty());
        for (Ref<Node> left : {zoneRef, Ref<Node>(holder)})
            if (left) world.Destroy(left.Get());
        world.Step(kDt);
        EXPECT_EQ(physics.ColliderCount(), 0u);
    }
}

TEST_F(TriggerTest, AColliderComingBackIntoAnOverlapEntersAgain) {
    TriggerZone("zone", Vec3(0.f));
    Node* car = Mover("car", Vec3(0.f));
    world.Step(kDt);
    Take();
    car->SetActive(false);
    world.Step(kDt);
    car->SetActive(true);
    world.Step(kDt);
    EXPECT_EQ(Take(), (Strings{"zone enter car", "car enter zone"}));
}

TEST_F(TriggerTest, ExitsComeBeforeEntersEachInCreationOrderOfThePair) {
    // Created out of name order on purpose: b (1st), y (2nd), a (3rd), x (4th).
    // The zones do not touch each other; a unit box at x = 11.1 is in both.
    Node* b = TriggerZone("b", Vec3(10.f, 0.f, 0.f));
    Node* y = Mover("y", Vec3(0.f, 50.f, 0.f));
    Node* a = TriggerZone("a", Vec3(12.2f, 0.f, 0.f));
    Node* x = Mover("x", Vec3(11.1f, 0.f, 0.f));
    a->AddComponent<TriggerLog>(log);  // every enabled component of the node is called, in order
    a->AddComponent<TriggerLog>(log)->SetEnabled(false);
    (void)b;
    world.Step(kDt);
    EXPECT_EQ(Take(), (Strings{"b enter x", "x enter b", "a enter x", "a enter x", "x enter a"}));

    x->SetPosition(Vec3(0.f, 50.f, 0.f));
    y->SetPosition(Vec3(11.1f, 0.f, 0.f));
    world.Step(kDt);
    EXPECT_EQ(Take(), (Strings{"b exit x", "x exit b", "a exit x", "a exit x", "x exit a",  // exits: (b, x), (a, x)
                               "b enter y", "y enter b", "y enter a", "a enter y", "a enter y"}));  // enters: (b, y), (y, a)
}

TEST_F(TriggerTest, CallbacksForAColliderTakenOutDuringDeliveryAreDropped) {
    Node* zone = TriggerZone("zone", Vec3(0.f));
    Node* car = Mover("car", Vec3(0.f));
    // The zone's node is called first (created first); it switches the car off.
    zone->AddComponent<OnEnter>([&] { car->SetActive(false); });
    zone->AddComponent<TriggerLog>(log);
    world.Step(kDt);
    EXPECT_EQ(Take(), (Strings{"zone enter car"}));
    world.Run(2, kDt);
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerTest, ATriggerOnAFallingBodysChildFollowsTheBody) {
    Node* crate = Box("crate", Vec3(0.f, 5.f, 0.f), Vec3(1.f));
    crate->AddComponent<Rigidbody>();
    Node* sensor = Box("sensor", Vec3(0.f, 5.f, 0.f), Vec3(0.5f), true, crate);
    sensor->AddComponent<TriggerLog>(log);
    Node* floor = Box("floor", Vec3(0.f, -10.f, 0.f), Vec3(4.f));  // solid, and nothing stops the crate above it
    floor->AddComponent<TriggerLog>(log);
    physics.SetLayerCollision(testlayers::Default, testlayers::Cell, false);
    floor->SetLayer(testlayers::Cell);  // the crate falls through
    int enteredAt = 0;
    for (int frame = 1; frame <= 180 && !enteredAt; ++frame) {
        world.Step(kDt);
        if (!Take().empty()) enteredAt = frame;
    }
    EXPECT_EQ(enteredAt, 0);  // the layers do not collide
    floor->SetLayer(testlayers::Default);
    physics.SetLayerCollision(testlayers::Default, testlayers::Cell, true);
    crate->SetPosition(Vec3(0.f, 5.f, 0.f));
    crate->GetComponent<Rigidbody>()->SetVelocity(Vec3(0.f));
    crate->GetComponent<Collider>()->SetEnabled(false);  // only the sensor comes down
    for (int frame = 1; frame <= 180 && !enteredAt; ++frame) {
        world.Step(kDt);
        if (auto got = Take(); !got.empty()) {
            enteredAt = frame;
            EXPECT_EQ(got, (Strings{"sensor enter floor", "floor enter sensor"}));
        }
    }
    EXPECT_GT(enteredAt, 60);  // 12.75 units of free fall take about 1.6 s
    EXPECT_LT(enteredAt, 120);
}
