#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/core/world.hpp"

using namespace engine;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, PositiveYawTurnsForwardTowardsRight) {
    World world;
    Node* n = world.CreateNode("n");
    // The quarter turn that takes forward from +Z to +X also swings right from +X to -Z.
    n->SetEulerAngles(Vec3(0, 90, 0));
    ExpectNear(n->Forward(), Vec3(1, 0, 0));
    ExpectNear(n->Up(), Vec3(0, 1, 0));
    ExpectNear(n->Right(), Vec3(0, 0, -1));
}

TEST(Transform, EulerAnglesReadBackInTheirOwnOrderWithin0To360) {
    struct Case {
        Vec3 in, out;
    };
    // Angles come back wrapped into one turn, so -10 reads as 350 and 370 as 10.
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},
        {{45, 0, 0}, {45, 0, 0}},
        {{0, 0, 200}, {0, 0, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        Vec3 e = EulerFromQuat(QuatFromEuler(c.in));
        ExpectNear(e, c.out, 1e-2f);
        // Same rotation composed by hand: R = Ry * Rx * Rz.
        Quat byHand = glm::angleAxis(glm::radians(c.in.y), kUp) * glm::angleAxis(glm::radians(c.in.x), kRight) *
                      glm::angleAxis(glm::radians(c.in.z), kForward);
        // Compares a turned vector and not the quaternions themselves, since q and -q stand for
        // the same rotation.
        ExpectNear(QuatFromEuler(c.in) * Vec3(1, 2, 3), byHand * Vec3(1, 2, 3));
    }
}

TEST(Transform, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
    World world;
    Node* parent = world.CreateNode("p");
    parent->SetPosition(Vec3(10, 0, 0));
    parent->SetEulerAngles(Vec3(0, 90, 0));
    Node* a = world.CreateNode("a");
    a->SetPosition(Vec3(1, 2, 3));
    // Keeping the world pose means new local values are worked out: a's forward stays +Z although
    // its parent is turned 90 degrees.
    a->SetParent(parent, true);
    ExpectNear(a->Position(), Vec3(1, 2, 3));
    ExpectNear(a->Forward(), Vec3(0, 0, 1));

    Node* b = world.CreateNode("b");
    b->SetPosition(Vec3(0, 0, 1));
    b->SetParent(parent, false);
    ExpectNear(b->LocalPosition(), Vec3(0, 0, 1));
    ExpectNear(b->Position(), Vec3(11, 0, 0));  // +Z of the parent is world +X

    parent->SetPosition(Vec3(0, 0, 0));  // children follow
    ExpectNear(b->Position(), Vec3(1, 0, 0));
    // Detaching with the world pose kept leaves b at x = 1, so its local position changes from (0,
    // 0, 1) to (1, 0, 0).
    b->SetParent(nullptr, true);
    ExpectNear(b->Position(), Vec3(1, 0, 0));
}

TEST(Transform, ANodeCannotBecomeAChildOfItsOwnDescendant) {
    World world;
    Node* a = world.CreateNode("a");
    Node* b = world.CreateNode("b", a);
    b->GetWorld();
    // The request is refused and neither parent changes. Accepting it would make a cycle, and a
    // walk up the parents would never end.
    a->SetParent(b);
    EXPECT_EQ(b->Parent(), a);
    EXPECT_EQ(a->Parent(), nullptr);
}

// The world pose is kept between changes; each kind of change at any level must reach every node below.
TEST(Transform, TheWorldPoseBelowFollowsEveryKindOfChangeAtEveryLevel) {
    World world;
    Node* top = world.CreateNode("top");
    Node* mid = world.CreateNode("mid", top);
    Node* leaf = world.CreateNode("leaf", mid);
    Node* other = world.CreateNode("other");
    other->SetPosition(Vec3(0, 5, 0));
    other->SetEulerAngles(Vec3(0, 0, 90));
    leaf->SetLocalPosition(Vec3(0, 0, 1));

    // From the local values alone, the long way.
    struct FromScratch {
        static Mat4 Matrix(const Node& n) {
            const Mat4 local = glm::translate(Mat4(1.f), n.LocalPosition()) * glm::mat4_cast(n.LocalRotation()) * glm::scale(Mat4(1.f), n.LocalScale());
            return n.Parent() ? Matrix(*n.Parent()) * local : local;
        }
        static Quat Rotation(const Node& n) { return n.Parent() ? glm::normalize(Rotation(*n.Parent()) * n.LocalRotation()) : n.LocalRotation(); }
        static Vec3 Scale(const Node& n) { return n.Parent() ? Scale(*n.Parent()) * n.LocalScale() : n.LocalScale(); }
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on one another and share the nodes: mid goes from top to other and then to
    // no parent, which is why the last turn of top has nothing below it.
    const Step steps[] = {
        {"top moves", [&] { top->SetPosition(Vec3(3, 0, 0)); }},
        {"top turns", [&] { top->SetEulerAngles(Vec3(0, 90, 0)); }},
        {"mid grows", [&] { mid->SetLocalScale(Vec3(2, 1, 3)); }},
        {"mid turns", [&] { mid->SetLocalEulerAngles(Vec3(30, 0, 0)); }},
        {"leaf moves in the world", [&] { leaf->SetPosition(Vec3(1, 1, 1)); }},
        {"top moves again", [&] { top->SetLocalPosition(Vec3(-2, 0, 4)); }},
        {"mid goes under other, keeping its pose", [&] { mid->SetParent(other, true); }},
        {"other turns", [&] { other->SetEulerAngles(Vec3(0, 45, 0)); }},
        {"mid goes to the top, keeping its local pose", [&] { mid->SetParent(nullptr, false); }},
        {"top turns with nothing below it", [&] { top->SetEulerAngles(Vec3(10, 0, 0)); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Read everything first, so that what is kept is what a change must make stale.
        for (Node* n : {top, mid, leaf, other}) {
            n->Position();
            n->Rotation();
            n->LossyScale();
        }
        s.change();
        for (const Node* n : {top, mid, leaf, other}) {
            SCOPED_TRACE(n->Name());
            const Mat4 m = FromScratch::Matrix(*n);
            const Vec3 position = n->Position();  // read before the matrix is made
            // Columns 0 to 2 hold the turned and scaled axes and column 3 the translation, so m[3]
            // below is the expected position.
            for (int c = 0; c < 4; ++c) ExpectNear(Vec3(n->LocalToWorld()[c]), Vec3(m[c]));
            ExpectNear(position, Vec3(m[3]));
            EXPECT_EQ(position, Vec3(n->LocalToWorld()[3]));  // to the last bit
            ExpectNear(n->Rotation() * Vec3(1, 2, 3), FromScratch::Rotation(*n) * Vec3(1, 2, 3));
            ExpectNear(n->LossyScale(), FromScratch::Scale(*n));
        }
    }
}

TEST(Transform, AWatchingComponentHearsOfEveryChangeAboveOrOnItsNodeUntilItStops) {
    struct Watcher : Component {
        int heard = 0;
        void Watch(bool on) { WatchTransform(on); }
        void OnTransformChanged() override { ++heard; }
    };
    World world;
    Node* top = world.CreateNode("top");
    Node* mid = world.CreateNode("mid", top);
    Node* leaf = world.CreateNode("leaf", mid);
    Node* side = world.CreateNode("side", top);
    auto* w = leaf->AddComponent<Watcher>();
    auto* quiet = side->AddComponent<Watcher>();
    quiet->Watch(true);
    leaf->SetPosition(Vec3(1, 0, 0));
    EXPECT_EQ(w->heard, 0);  // not asked yet

    w->Watch(true);
    w->Watch(true);  // once is enough
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"its node moves", [&] { leaf->SetLocalPosition(Vec3(0, 1, 0)); }},
        {"its parent turns", [&] { mid->SetLocalEulerAngles(Vec3(0, 30, 0)); }},
        {"the top grows", [&] { top->SetLocalScale(Vec3(2)); }},
        {"it gets a new parent", [&] { leaf->SetParent(side, true); }},
        {"its new parent moves", [&] { side->SetLocalPosition(Vec3(1, 0, 0)); }},
        {"and moves again, nothing read between", [&] { side->SetLocalPosition(Vec3(2, 0, 0)); }},
        {"the top moves, nothing read since", [&] { top->SetLocalPosition(Vec3(1, 0, 0)); }},
    };
    int expected = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(w->heard, ++expected);
    }
    const int sideHeard = quiet->heard;
    mid->SetLocalPosition(Vec3(5, 0, 0));  // no longer above the leaf
    EXPECT_EQ(w->heard, expected);
    EXPECT_EQ(quiet->heard, sideHeard);
    w->Watch(false);
    leaf->SetLocalPosition(Vec3(0));
    EXPECT_EQ(w->heard, expected);
    EXPECT_EQ(quiet->heard, sideHeard);
}

// Changes that follow each other with nothing read in between may stop early below the changed
// node; whatever is read afterwards, and whenever, must still see every one of them: a stamp read
// before a change differs after it, and the pose is the one the local values make.
TEST(Transform, ChangesInARowReachEveryNodeReadLaterWhateverWasReadBetween) {
    World world;
    Node* top = world.CreateNode("top");
    Node* mid = world.CreateNode("mid", top);
    Node* leaf = world.CreateNode("leaf", mid);
    Node* twig = world.CreateNode("twig", leaf);
    Node* side = world.CreateNode("side", top);
    leaf->SetLocalPosition(Vec3(0, 0, 1));
    twig->SetLocalPosition(Vec3(1, 0, 0));
    const auto fromScratch = [](const Node& n) {
        Vec3 p = n.LocalPosition();
        for (const Node* a = n.Parent(); a; a = a->Parent()) p = a->LocalPosition() + a->LocalRotation() * (a->LocalScale() * p);
        return p;
    };
    enum Read { kNothing, kStamp, kPosition, kMatrix };
    struct Step {
        const char* what;
        std::function<void()> change;
        Node* hit;  // the highest node the change reaches
        Node* read;
        Read how;
    };
    const Step steps[] = {
        {"top moves, twig's stamp read", [&] { top->SetLocalPosition(Vec3(1, 0, 0)); }, top, twig, kStamp},
        {"top moves, nothing read", [&] { top->SetLocalPosition(Vec3(2, 0, 0)); }, top, nullptr, kNothing},
        {"top moves again, leaf's stamp read", [&] { top->SetLocalPosition(Vec3(3, 0, 0)); }, top, leaf, kStamp},
        {"top turns, twig's position read", [&] { top->SetLocalEulerAngles(Vec3(0, 90, 0)); }, top, twig, kPosition},
        {"top moves, twig's stamp read", [&] { top->SetLocalPosition(Vec3(4, 0, 0)); }, top, twig, kStamp},
        {"mid grows, side's matrix read", [&] { mid->SetLocalScale(Vec3(2)); }, mid, side, kMatrix},
        {"top moves, twig's matrix read", [&] { top->SetLocalPosition(Vec3(5, 0, 0)); }, top, twig, kMatrix},
        {"top moves, twig's stamp read", [&] { top->SetLocalPosition(Vec3(6, 0, 0)); }, top, twig, kStamp},
        {"leaf moves under side, twig's stamp read", [&] { leaf->SetParent(side, false); }, leaf, twig, kStamp},
        {"side moves twice, twig's stamp read", [&] { side->SetLocalPosition(Vec3(0, 1, 0)), side->SetLocalPosition(Vec3(0, 2, 0)); }, side, twig, kStamp},
        {"mid moves, no longer above twig", [&] { mid->SetLocalPosition(Vec3(0, 0, 9)); }, mid, twig, kStamp},
    };
    std::map<const Node*, std::uint64_t> seen;  // the stamp each node showed when last read
    std::map<const Node*, bool> changedSince;
    for (Node* n : {top, mid, leaf, twig, side}) seen[n] = n->TransformStamp();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        for (Node* n : {top, mid, leaf, twig, side})
            if (n == s.hit || n->IsDescendantOf(s.hit)) changedSince[n] = true;
        if (!s.read) continue;
        switch (s.how) {
            case kNothing: break;
            case kStamp: {
                const std::uint64_t stamp = s.read->TransformStamp();
                EXPECT_EQ(stamp != seen[s.read], changedSince[s.read]) << s.read->Name();
                seen[s.read] = stamp;
                changedSince[s.read] = false;
                break;
            }
            case kPosition: ExpectNear(s.read->Position(), fromScratch(*s.read)); break;
            case kMatrix: ExpectNear(Vec3(s.read->LocalToWorld()[3]), fromScratch(*s.read)); break;
        }
        ExpectNear(twig->Position(), fromScratch(*twig));
    }
}

// Once a node's children are all marked, further changes skip them; a child that comes in later,
// read or watched, must not be skipped.
TEST(Transform, AChildThatJoinsAMarkedNodeHearsOfTheNextChange) {
    struct Watcher : Component {
        int heard = 0;
        void Watch() { WatchTransform(true); }
        void OnTransformChanged() override { ++heard; }
    };
    World world;
    Node* top = world.CreateNode("top");
    world.CreateNode("old", top);
    top->SetLocalPosition(Vec3(1, 0, 0));
    top->SetLocalPosition(Vec3(2, 0, 0));  // the old child is marked and unread: skipped from now on
    Node* made = world.CreateNode("made", top);
    Node* moved = world.CreateNode("moved");
    moved->LocalToWorld();
    const std::uint64_t movedStamp = moved->TransformStamp();
    moved->SetParent(top, false);
    const std::uint64_t madeStamp = made->TransformStamp();
    const std::uint64_t movedStampBelow = moved->TransformStamp();
    EXPECT_NE(movedStampBelow, movedStamp);
    auto* watcher = world.CreateNode("watched", made)->AddComponent<Watcher>();
    watcher->Watch();
    top->SetLocalPosition(Vec3(3, 0, 0));
    EXPECT_NE(made->TransformStamp(), madeStamp);
    EXPECT_NE(moved->TransformStamp(), movedStampBelow);
    EXPECT_EQ(watcher->heard, 1);
    top->SetLocalPosition(Vec3(4, 0, 0));
    EXPECT_EQ(watcher->heard, 2);
    ExpectNear(moved->Position(), Vec3(4, 0, 0));
}

// Under a parent that is only moved, a world position is set without inverting the parent's matrix;
// what lands in the local position must be the value the inverse gives, to the last bit of every
// non-zero coordinate (a fighter walks this way every frame, and a replay must not drift; a zero may
// come out as -0 where the inverse said +0, which reads the same everywhere), and any other parent
// still takes the long way.
TEST(Transform, SettingAWorldPositionUnderAParentGivesWhatTheInverseMatrixGives) {
    struct Case {
        const char* what;
        Vec3 position, euler, scale;
    };
    const Case parents[] = {
        {"moved only", {-4.f, 0.f, 0.f}, {0, 0, 0}, Vec3(1)},
        {"moved far", {1234.5f, -0.3f, 0.1f}, {0, 0, 0}, Vec3(1)},
        {"turned", {2.f, 0.f, 1.f}, {0, 180, 0}, Vec3(1)},
        {"grown", {2.f, 0.f, 1.f}, {0, 0, 0}, {2, 1, 1}},
    };
    const Vec3 targets[] = {{0.1f, 0.f, 3.3f}, {-4.f, 0.f, 0.f}, {1e-7f, -0.f, 17.123f}, {-1234.5f, 0.3f, -0.1f}};
    World world;
    for (const Case& c : parents) {
        SCOPED_TRACE(c.what);
        Node* parent = world.CreateNode("parent");
        parent->SetLocalPosition(c.position);
        parent->SetLocalEulerAngles(c.euler);
        parent->SetLocalScale(c.scale);
        Node* child = world.CreateNode("child", parent);
        for (const Vec3& t : targets) {
            child->SetPosition(t);
            const Vec3 expected(glm::inverse(parent->LocalToWorld()) * Vec4(t, 1.f));
            for (int i = 0; i < 3; ++i) EXPECT_EQ(child->LocalPosition()[i], expected[i]) << i;  // == is exact, and -0 == +0
            ExpectNear(child->Position(), t, 1e-3f);
        }
    }
}

// A template's build sees its nodes without the parent they will have; what it read must not stay.
TEST(Transform, AnInstantiatedTreeTakesItsWorldPoseFromItsNewParent) {
    World world;
    Node* holder = world.CreateNode("holder");
    holder->SetPosition(Vec3(10, 0, 0));
    holder->SetEulerAngles(Vec3(0, 90, 0));
    holder->SetLocalScale(Vec3(2));
    Template tmpl("T", [](Node& root) {
        Node* kid = root.GetWorld().CreateNode("kid", &root);
        kid->SetLocalPosition(Vec3(0, 0, 1));
        // Read while detached: identity above.
        root.Position();
        root.Rotation();
        root.LossyScale();
        kid->Position();
        kid->Rotation();
        kid->LossyScale();
    });
    for (bool withPose : {false, true}) {
        SCOPED_TRACE(withPose);
        // The holder's scale of 2 applies in both cases, as Instantiate is given no scale. The
        // pose passed in is in world space, and kid lies one local unit ahead, so z = 4 + 2 * 1 =
        // 6. Without a pose the tree takes the holder's, whose forward is +X, so x = 10 + 2 * 1 =
        // 12.
        Node* made = withPose ? world.Instantiate(tmpl, Vec3(10, 0, 4), Quat(1, 0, 0, 0), holder) : world.Instantiate(tmpl, holder);
        Node* kid = made->FindChild("kid");
        ExpectNear(made->LossyScale(), Vec3(2));
        ExpectNear(kid->LossyScale(), Vec3(2));
        if (withPose) {
            ExpectNear(made->Position(), Vec3(10, 0, 4));
            ExpectNear(made->Forward(), Vec3(0, 0, 1));
            ExpectNear(kid->Position(), Vec3(10, 0, 6));  // one local unit ahead, twice the size
        } else {
            ExpectNear(made->Position(), Vec3(10, 0, 0));
            ExpectNear(kid->Forward(), Vec3(1, 0, 0));
            ExpectNear(kid->Position(), Vec3(12, 0, 0));
        }
    }
}

// A fighter's eyes are worked out from its body's pose without reading the eyes' node: the answer
// must be the node's own to the last bit, whether the node's matrix was made or not, under a parent
// that is turned, grown and itself under a moved parent.
TEST(Transform, AChildsPoseReadThroughItsParentIsTheChildsOwnToTheLastBit) {
    struct Case {
        const char* what;
        Vec3 position, euler, scale;
    };
    const Case parents[] = {
        {"moved only", {101.f, 0.f, 37.3f}, {0, 0, 0}, Vec3(1)},
        {"turned about", {2.f, 0.f, 1.f}, {0, 180, 0}, Vec3(1)},
        {"turned askew", {-3.7f, 0.2f, 11.f}, {13, 71, -5}, Vec3(1)},
        {"grown", {2.f, 0.f, 1.f}, {0, 33, 0}, {1.25f, 1.25f, 1.25f}},
    };
    World world;
    Node* top = world.CreateNode("column");
    top->SetLocalPosition({100.f, 0.f, 0.f});
    for (const Case& c : parents) {
        for (bool matrixMade : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (matrixMade ? ", matrix made" : ", matrix stale"));
            Node* parent = world.CreateNode("body", top);
            parent->SetLocalPosition(c.position);
            parent->SetLocalEulerAngles(c.euler);
            parent->SetLocalScale(c.scale);
            Node* eyes = world.CreateNode("eyes", parent);
            eyes->SetLocalPosition({0.f, 1.f, 0.3f});
            eyes->SetLocalEulerAngles({0.f, 7.f, 0.f});
            for (int step = 0; step < 3; ++step) {
                parent->SetPosition(parent->Position() + Vec3(0.f, 0.f, 0.025f));
                if (matrixMade) (void)eyes->LocalToWorld();
                const Vec3 p = parent->ChildPosition(eyes->LocalPosition());
                const Quat q = parent->ChildRotation(eyes->LocalRotation());
                const Vec3 own = eyes->Position();
                const Quat ownTurn = eyes->Rotation();
                for (int i = 0; i < 3; ++i) EXPECT_EQ(p[i], own[i]) << i;
                for (int i = 0; i < 4; ++i) EXPECT_EQ(q[i], ownTurn[i]) << i;
            }
        }
    }
}
