/*
 * Checks the order in which a World calls its components' callbacks. Test components append
 * "tag:event" strings to one shared list through Record, and Take hands the list over and empties
 * it, so a comparison covers just what happened since the last Take. Handlers set on a Probe let a
 * test create, destroy or switch nodes from inside a callback. Two tests, on component lookup and
 * on template prototypes, use no list and check return values and a counter instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

using namespace engine;

namespace {
// Not owned: SetUp points it at the fixture's list and TearDown clears it. While it is null Record
// drops what it is given, as happens when the fixture's World is destroyed after TearDown.
std::vector<std::string>* g_calls = nullptr;

void Record(const std::string& s) {
    if (g_calls) g_calls->push_back(s);
}

// Logs a call first and then runs the handler set for it, so whatever the handler triggers is
// logged after it: an update that instantiates a template gives "maker:update", "new:awake",
// "new:enable".
class Probe : public Component {
public:
    explicit Probe(std::string tag) : tag_(std::move(tag)) {}
    std::string tag_;
    std::function<void(Probe&)> onAwake, onUpdate, onStart;

protected:
    void Awake() override {
        Record(tag_ + ":awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Record(tag_ + ":enable"); }
    void Start() override {
        Record(tag_ + ":start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        Record(tag_ + ":update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Record(tag_ + ":late"); }
    void OnDisable() override { Record(tag_ + ":disable"); }
    void OnDestroy() override { Record(tag_ + ":destroy"); }
};

using Calls = std::vector<std::string>;

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    Calls Take() { return std::exchange(calls, {}); }
    Calls calls;
    World world;
};
}  // namespace

TEST_F(Lifecycle, LiveComponentIsCreatedAndEnabledAtOnceAndStartsOnTheNextFrame) {
    Node* n = world.CreateNode("a");
    n->AddComponent<Probe>("p");
    EXPECT_EQ(Take(), (Calls{"p:awake", "p:enable"}));
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Calls{"p:start", "p:update", "p:late"}));
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Calls{"p:update", "p:late"}));
}

// Activity is inherited: the child itself is never switched off, yet its component gets no Awake
// while the parent is inactive. Awake and Start come once in the component's life, while OnEnable
// and OnDisable follow each switch of the parent.
TEST_F(Lifecycle, ComponentOnInactiveNodeIsCreatedOnlyWhenTheNodeIsFirstActivated) {
    Node* parent = world.CreateNode("parent");
    parent->SetActive(false);
    Node* child = world.CreateNode("child", parent);
    child->AddComponent<Probe>("c");
    world.Step(0.1f);
    EXPECT_TRUE(Take().empty());

    parent->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"c:awake", "c:enable"}));
    parent->SetActive(false);
    EXPECT_EQ(Take(), (Calls{"c:disable"}));
    parent->SetActive(true);  // created once only
    EXPECT_EQ(Take(), (Calls{"c:enable"}));
    // No frame has run while the component was enabled, so its Start is still owed here, although
    // it has been enabled twice.
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Calls{"c:start", "c:update", "c:late"}));
}

// Two passes go over the new tree, parent before child: first Awake, then OnEnable. By the first
// OnEnable the active components have all had their Awake. The node switched off in the build
// gives no entries.
TEST_F(Lifecycle, InstantiatingCreatesEveryComponentBeforeEnablingAny) {
    Template tmpl("T", [](Node& root) {
        root.AddComponent<Probe>("root");
        Node* kid = root.GetWorld().CreateNode("kid", &root);
        kid->AddComponent<Probe>("kid");
        Node* off = root.GetWorld().CreateNode("off", &root);
        off->SetActive(false);
        off->AddComponent<Probe>("off");
    });
    Node* made = world.Instantiate(tmpl, Vec3(1, 2, 3), Quat(1, 0, 0, 0));
    EXPECT_EQ(Take(), (Calls{"root:awake", "kid:awake", "root:enable", "kid:enable"}));
    EXPECT_EQ(made->SourceTemplate(), &tmpl);
    EXPECT_EQ(made->Position(), Vec3(1, 2, 3));
}

TEST_F(Lifecycle, InstantiatedDuringUpdateStartsOnTheNextFrame) {
    Template tmpl("T", [](Node& root) { root.AddComponent<Probe>("new"); });
    Node* n = world.CreateNode("maker");
    auto* maker = n->AddComponent<Probe>("maker");
    bool made = false;
    maker->onUpdate = [&](Probe& p) {
        if (!made) {
            made = true;
            p.GetWorld().Instantiate(tmpl);
        }
    };
    Take();
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Calls{"maker:start", "maker:update", "new:awake", "new:enable", "maker:late"}));
    world.Step(0.1f);
    // The newcomer's Start precedes the whole Update phase, not just its own Update, and its
    // Update comes after the maker's because it started later.
    EXPECT_EQ(Take(), (Calls{"new:start", "maker:update", "new:update", "maker:late", "new:late"}));
}

TEST_F(Lifecycle, DestructionWaitsForTheEndOfTheFrameAndThenDisablesAndDestroys) {
    Node* a = world.CreateNode("a");
    a->AddComponent<Probe>("a");
    Node* b = world.CreateNode("b");
    auto* pb = b->AddComponent<Probe>("b");
    world.Step(0.1f);
    Take();
    Ref<Node> refA(a);
    Ref<Component> refB(pb);
    // a updates before b, so it has already had its Update when b destroys it. It still gets its
    // LateUpdate, and OnDisable and OnDestroy follow once that phase is over.
    pb->onUpdate = [&](Probe& self) {
        self.GetWorld().Destroy(a);
        EXPECT_TRUE(refA);  // still there for the rest of the frame
        EXPECT_TRUE(a->IsDestroyed());
    };
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Calls{"a:update", "b:update", "a:late", "b:late", "a:disable", "a:destroy"}));
    EXPECT_FALSE(refA);
    EXPECT_EQ(refA.Get(), nullptr);
    EXPECT_TRUE(refB);
}

TEST_F(Lifecycle, DestroyingAParentFreesTheWholeSubtreeAndItsReferences) {
    Node* a = world.CreateNode("a");
    Node* kid = world.CreateNode("kid", a);
    auto* p = kid->AddComponent<Probe>("kid");
    Ref<Node> refKid(kid);
    Ref<Probe> refProbe(p);
    world.Destroy(a);
    world.Step(0.1f);
    EXPECT_FALSE(refKid);
    EXPECT_FALSE(refProbe);
    EXPECT_EQ(refProbe.operator->(), nullptr);
    EXPECT_EQ(world.RootCount(), 0u);
}

TEST_F(Lifecycle, DelayedDestructionCountsScaledSeconds) {
    Node* a = world.CreateNode("a");
    Ref<Node> ref(a);
    world.Destroy(a, 1.f);
    // Nine steps of 0.1 make 0.9 of the 1 second asked for. The fifty steps at time scale 0 add
    // nothing, and the single step after them completes the second.
    world.Run(9, 0.1f);
    EXPECT_TRUE(ref);
    world.time.timeScale = 0.f;
    world.Run(50, 0.1f);
    EXPECT_TRUE(ref);
    world.time.timeScale = 1.f;
    world.Step(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DisablingAComponentStopsItsUpdatesButNotItsCreation) {
    Node* a = world.CreateNode("a");
    auto* p = a->AddComponent<Probe>("p");
    world.Step(0.1f);
    Take();
    p->SetEnabled(false);
    EXPECT_EQ(Take(), (Calls{"p:disable"}));
    world.Step(0.1f);
    EXPECT_TRUE(Take().empty());
    p->SetEnabled(true);
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Calls{"p:enable", "p:update", "p:late"}));
}

TEST_F(Lifecycle, AwakeThatDeactivatesItsNodeKeepsTheRestOfTheTreeAsleep) {
    Template tmpl("T", [](Node& root) {
        auto* p = root.AddComponent<Probe>("root");
        // Runs before the Awake pass has reached the kid. With the root inactive the kid is
        // inactive too, so it gets no Awake, and the root itself gets no OnEnable.
        p->onAwake = [](Probe& self) { self.GetNode()->SetActive(false); };
        root.GetWorld().CreateNode("kid", &root)->AddComponent<Probe>("kid");
    });
    world.Instantiate(tmpl);
    EXPECT_EQ(Take(), (Calls{"root:awake"}));
}

TEST_F(Lifecycle, TeardownDisablesAndDestroysWhatIsLeft) {
    {
        World inner;
        inner.CreateNode("a")->AddComponent<Probe>("a");
        Take();
    }
    EXPECT_EQ(Take(), (Calls{"a:disable", "a:destroy"}));
}

namespace {
// Components with only some of the per-frame calls.
class UpdateOnly : public Component {
public:
    explicit UpdateOnly(std::string tag) : tag_(std::move(tag)) {}

protected:
    void Update() override { Record(tag_ + ":update"); }

private:
    std::string tag_;
};

class LateOnly : public Component {
public:
    explicit LateOnly(std::string tag) : tag_(std::move(tag)) {}

protected:
    void LateUpdate() override { Record(tag_ + ":late"); }

private:
    std::string tag_;
};

class StartOnly : public Component {
public:
    explicit StartOnly(std::string tag) : tag_(std::move(tag)) {}

protected:
    void Start() override { Record(tag_ + ":start"); }

private:
    std::string tag_;
};

// A LateUpdate that ends in the base's says the class has none: it is not called again.
class EndsInBaseLateUpdate : public Component {
protected:
    void Update() override { Record("base:update"); }
    void LateUpdate() override {
        Record("base:late");
        Component::LateUpdate();
    }
};
}  // namespace

// The five components are added in the order both, upd, none, late, both2, and each phase keeps
// that order while passing over classes without its method.
TEST_F(Lifecycle, EachPhaseCallsTheComponentsWhoseClassHasItInTheOrderTheyStarted) {
    Node* n = world.CreateNode("n");
    n->AddComponent<Probe>("both");
    auto* upd = n->AddComponent<UpdateOnly>("upd");
    n->AddComponent<StartOnly>("none");
    auto* late = n->AddComponent<LateOnly>("late");
    n->AddComponent<Probe>("both2");
    Take();
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Calls{"both:start", "none:start", "both2:start", "both:update", "upd:update", "both2:update", "both:late", "late:late",
                             "both2:late"}));
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Calls{"both:update", "upd:update", "both2:update", "both:late", "late:late", "both2:late"}));

    // Enabled again, they go to the end of their lists, still in the phase their class has.
    late->SetEnabled(false);
    upd->SetEnabled(false);
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Calls{"both:update", "both2:update", "both:late", "both2:late"}));
    // late is enabled before upd, but they join the ends of different lists: upd lands behind
    // both2 in Update and late behind both2 in LateUpdate. The "later" component is added
    // afterwards, so it follows late.
    late->SetEnabled(true);
    upd->SetEnabled(true);
    world.CreateNode("m")->AddComponent<LateOnly>("later");
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Calls{"both:update", "both2:update", "upd:update", "both:late", "both2:late", "late:late", "later:late"}));
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Calls{"both:update", "both2:update", "upd:update", "both:late", "both2:late", "late:late", "later:late"}));
}

TEST_F(Lifecycle, AComponentLeftOutOfAPhaseIsNotCalledInItAgain) {
    Node* n = world.CreateNode("n");
    auto* c = n->AddComponent<EndsInBaseLateUpdate>();
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Calls{"base:update", "base:late"}));
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Calls{"base:update"}));
    // Neither re-enabling the component nor switching its node off and on brings LateUpdate back:
    // two frames give two updates and no "base:late".
    c->SetEnabled(false);
    c->SetEnabled(true);
    n->SetActive(false);
    n->SetActive(true);
    world.Run(2, 0.1f);
    EXPECT_EQ(Take(), (Calls{"base:update", "base:update"}));
}

TEST(ComponentLookup, ChildrenAreSearchedSelfFirstDepthFirstAndActiveOnlyUnlessAsked) {
    World world;
    struct Mark : Component {
        explicit Mark(int i) : id(i) {}
        int id;
    };
    Node* root = world.CreateNode("root");
    Node* a = world.CreateNode("a", root);
    Node* a1 = world.CreateNode("a1", a);
    Node* b = world.CreateNode("b", root);
    a1->AddComponent<Mark>(1);
    b->AddComponent<Mark>(2);
    a->AddComponent<Mark>(3);
    EXPECT_EQ(root->GetComponentInChildren<Mark>()->id, 3);  // parents before children

    std::vector<int> order;
    for (auto* m : root->GetComponentsInChildren<Mark>()) order.push_back(m->id);
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2}));

    // Takes a1 out as well, since it sits below a, which leaves b's Mark as the one active match.
    // The upward lookups further down still find a1's Mark although it is inactive.
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Mark>()->id, 2);
    EXPECT_EQ(root->GetComponentInChildren<Mark>(true)->id, 3);
    EXPECT_EQ(root->GetComponentsInChildren<Mark>().size(), 1u);
    EXPECT_EQ(a1->GetComponentInParent<Mark>()->id, 1);  // self first
    EXPECT_EQ(world.CreateNode("x", a1)->GetComponentInParent<Mark>()->id, 1);
}

TEST(TemplatePrototype, InspectingATemplateNeverBringsItToLife) {
    World world;
    int awakes = 0;
    struct Counter : Component {
        explicit Counter(int& n) : n_(n) {}
        int& n_;
        int value = 7;
        void Awake() override { ++n_; }
    };
    Template tmpl("T", [&](Node& root) { root.AddComponent<Counter>(awakes); });
    // The build function has run for the prototype, so field values can be read from it, yet its
    // nodes are not live and stepping the world gives no Awake. Instantiate is what brings one.
    Node& proto = world.Prototype(tmpl);
    ASSERT_NE(proto.GetComponent<Counter>(), nullptr);
    EXPECT_EQ(proto.GetComponent<Counter>()->value, 7);
    EXPECT_FALSE(proto.IsLive());
    EXPECT_EQ(&world.Prototype(tmpl), &proto);  // one per world
    world.Step(0.1f);
    EXPECT_EQ(awakes, 0);
    world.Instantiate(tmpl);
    EXPECT_EQ(awakes, 1);
}

TEST_F(Lifecycle, ActivationChangesMadeFromTheCallbacksOfAnotherAreCompleteAndInOrder) {
    Node* a = world.CreateNode("a");
    world.CreateNode("aKid", a)->AddComponent<Probe>("aKid");
    a->AddComponent<Probe>("a");
    Node* b = world.CreateNode("b");
    world.CreateNode("bKid", b)->AddComponent<Probe>("bKid");
    b->AddComponent<Probe>("b");
    // Both trees were live before this, so their Awakes are already spent and waking them later
    // gives OnEnable alone. c is switched off before its components are added, so those are still
    // owed an Awake.
    a->SetActive(false);
    b->SetActive(false);
    Node* c = world.CreateNode("c");
    c->SetActive(false);
    world.CreateNode("cKid", c)->AddComponent<Probe>("cKid");
    auto* pc = c->AddComponent<Probe>("c");
    // Waking c's tree brings two others to life, and sends one of them away and back, from inside.
    pc->onAwake = [&](Probe&) {
        b->SetActive(true);
        a->SetActive(true);
        a->SetActive(false);
        a->SetActive(true);
    };
    Take();
    c->SetActive(true);
    // The changes made inside c's Awake run to their end before the walk over c's own tree goes on
    // to cKid. The kids' components were added before their parents', so the order follows the
    // tree and not the time of adding.
    EXPECT_EQ(Take(), (Calls{"c:awake", "b:enable", "bKid:enable", "a:enable", "aKid:enable", "a:disable", "aKid:disable", "a:enable", "aKid:enable",
                             "cKid:awake", "c:enable", "cKid:enable"}));
}
