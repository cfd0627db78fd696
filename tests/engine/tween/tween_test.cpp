/*
 * Drives tweens by stepping a world with fixed frame times and checks values, positions and
 * callbacks frame by frame. A tween started through the Tweens subsystem reads its start from the
 * target, moves it a little on each step, writes the exact end value on its last frame and then
 * runs its completion callback. The tests cover frame timing and easing, movement along smoothed
 * paths, killing by handle or by target, targets destroyed midway, and callbacks that start or
 * kill tweens. Expected numbers follow from the step count, the duration and the ease.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/tween/path.hpp"
#include "engine/tween/tweens.hpp"

using namespace engine;

namespace {
// A component owning a tweened value, so the tween's target and its setter's object are the same.
class Fill : public Component {
public:
    // Starts at 0, so after a tween to 1 the value equals the eased progress itself.
    float amount = 0.f;
    Vec4 colour{0.f};
};

// The world comes first because the subsystem and the node are both created from it, and members
// initialize in declaration order.
class TweenTest : public ::testing::Test {
protected:
    World world;
    Tweens& tweens = world.AddSubsystem<Tweens>();
    Node* node = world.CreateNode("mover");

    // The lambdas hold a plain pointer to the component. Passing the component as the target as
    // well is what lets the tween end when it is destroyed, before a setter could use a dangling
    // pointer.
    TweenHandle FillTo(Fill* f, float end, float duration) {
        return tweens.To(f, [f] { return f->amount; }, [f](float v) { f->amount = v; }, end, duration);
    }
};

// Angle in degrees between two directions of any nonzero length. The clamp matters because
// rounding can push the dot product of two unit vectors slightly past 1, where acos returns NaN.
float Angle(const Vec3& a, const Vec3& b) {
    return glm::degrees(std::acos(glm::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.f, 1.f)));
}
}  // namespace

// --- timing ----------------------------------------------------------------------------------

struct TimingCase {
    const char* name;
    float duration;
    float dt;
    // Duration divided by dt, and at least 1: 0.5 s at 1/60 s gives 30, while 0.01 s or 0 s at 0.1
    // s still takes one frame.
    int frames;  // the frame on which it completes
    Ease ease;
};
// GoogleTest finds this overload by argument lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

// Adds a parameter to the shared fixture, so each case runs with a fresh world.
class TweenTiming : public TweenTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TweenTiming, CompletesOnItsFrameWithTheExactEndValue) {
    const TimingCase& c = GetParam();
    Fill* f = node->AddComponent<Fill>();
    f->amount = 0.3f;
    int completions = 0;
    TweenHandle h = FillTo(f, 0.7f, c.duration).SetEase(c.ease).OnComplete([&] { ++completions; });
    // Covers the frames before the last one. With frames equal to 1 the loop is skipped and the
    // first step must finish the tween.
    for (int i = 1; i < c.frames; ++i) {
        world.Step(c.dt);
        ASSERT_TRUE(h.IsAlive()) << "frame " << i;
        // Tests for "not equal" rather than "less than" because OutBack passes the end value
        // before settling on it.
        EXPECT_NE(f->amount, 0.7f) << "frame " << i;
    }
    world.Step(c.dt);
    EXPECT_FALSE(h.IsAlive());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(f->amount, 0.7f);  // exactly, whatever the rounding of the eased steps
    // Further frames must neither write the value nor call the callback again.
    world.Run(5, c.dt);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(f->amount, 0.7f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// The lambda turns each case's name into the test's suffix, so names have to be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Tween, TweenTiming,
                         ::testing::Values(TimingCase{"OneSecondAtTenthSteps", 1.f, 0.1f, 10, Ease::Linear},
                                           TimingCase{"HalfSecondAt60Hz", 0.5f, 1.f / 60.f, 30, kDefaultEase},
                                           TimingCase{"ThirdSecondAt30Hz", 1.f / 3.f, 1.f / 30.f, 10, Ease::InOutCubic},
                                           TimingCase{"OvershootingEase", 0.4f, 0.1f, 4, Ease::OutBack},
                                           TimingCase{"ShorterThanAFrame", 0.01f, 0.1f, 1, kDefaultEase},
                                           TimingCase{"ZeroDuration", 0.f, 0.1f, 1, kDefaultEase}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, DefaultEaseIsOutQuadAndLinearIsLinear) {
    Fill* f = node->AddComponent<Fill>();
    FillTo(f, 1.f, 1.f);
    // Five steps of 0.1 s are half of the one-second duration.
    world.Run(5, 0.1f);
    EXPECT_NEAR(f->amount, 0.75f, 1e-4f);  // 1 - (1 - 0.5)^2

    Fill* g = world.CreateNode("other")->AddComponent<Fill>();
    FillTo(g, 1.f, 1.f).SetEase(Ease::Linear);
    // The linear tween has only had these three steps, so 0.3 s of 1 s gives 0.3; time that passed
    // before it started does not count.
    world.Run(3, 0.1f);
    EXPECT_NEAR(g->amount, 0.3f, 1e-4f);
}

TEST_F(TweenTest, VectorAndColourTweensReachTheirEnds) {
    Fill* f = node->AddComponent<Fill>();
    f->colour = Vec4(1.f, 0.f, 0.f, 1.f);
    const Vec4 flash(255.f, 255.f, 255.f, 1.f);  // far above 1: colours are not clamped
    tweens.To(f, [f] { return f->colour; }, [f](const Vec4& c) { f->colour = c; }, flash, 0.3f);
    Node* child = world.CreateNode("child", node);
    node->SetPosition({10.f, 0.f, 0.f});
    // Works in the parent's space: the child ends at local (0, 2, 0), and the parent's offset of
    // 10 on X shows only in its world position.
    tweens.MoveLocalTo(child, {0.f, 2.f, 0.f}, 0.3f);
    world.Run(2, 0.1f);
    // Two thirds of the way, the default ease gives 1 - (1/3)^2 = 0.889, so green is near 227.
    EXPECT_GT(f->colour.y, 1.f);  // green
    world.Step(0.1f);
    EXPECT_EQ(f->colour, flash);
    EXPECT_EQ(child->LocalPosition(), Vec3(0.f, 2.f, 0.f));
    EXPECT_EQ(child->Position(), Vec3(10.f, 2.f, 0.f));
}

TEST_F(TweenTest, ImageFillAndRendererColourTweensWriteTheirTargetsAndDieWithThem) {
    auto* bar = world.CreateNode("bar")->AddComponent<Image>();
    bar->SetFillAmount(0.f);
    tweens.FillAmountTo(bar, 1.f, 0.4f).SetEase(Ease::Linear);

    // Both renderers share this material, so a tween that wrote to it directly would recolour the
    // second one too.
    auto paint = std::make_shared<Material>(Material{"paint", Vec4(1.f, 0.f, 0.f, 1.f)});
    auto* first = world.CreateNode("first")->AddComponent<MeshRenderer>(std::vector<std::shared_ptr<Material>>{paint});
    auto* second = world.CreateNode("second")->AddComponent<MeshRenderer>(std::vector<std::shared_ptr<Material>>{paint});
    tweens.ColorTo(first, Vec4(0.f, 0.f, 1.f, 1.f), 0.4f);

    world.Run(2, 0.1f);
    EXPECT_NEAR(bar->FillAmount(), 0.5f, 1e-4f);
    world.Run(2, 0.1f);
    EXPECT_EQ(bar->FillAmount(), 1.f);
    // The tween has given the first renderer a material of its own to write to; the shared one and
    // the second renderer are untouched.
    EXPECT_EQ(first->material()->color, Vec4(0.f, 0.f, 1.f, 1.f));
    EXPECT_EQ(paint->color, Vec4(1.f, 0.f, 0.f, 1.f)) << "the shared material keeps its colour";
    EXPECT_FALSE(second->HasOwnMaterial(0));

    tweens.ColorTo(second, Vec4(0.f, 1.f, 0.f, 1.f), 1.f);
    world.Destroy(second->GetNode());
    world.Run(3, 0.1f);
    // The earlier tweens have finished and this one had 0.7 s left, so a count of zero can only
    // come from the destroyed target.
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    // Starting on a null target gives a handle that tests false instead of failing.
    EXPECT_FALSE(tweens.FillAmountTo(nullptr, 1.f, 1.f));
    EXPECT_FALSE(tweens.ColorTo(world.CreateNode("bare")->AddComponent<MeshRenderer>(), Vec4(1.f), 1.f)) << "no material, no tween";
}

TEST_F(TweenTest, TimeScaleZeroFreezesThenTheRestOfTheTweenRuns) {
    tweens.MoveTo(node, {0.f, 0.f, 10.f}, 1.f).SetEase(Ease::Linear);
    int completions = 0;
    // Finishes on frame 4, just before the freeze, while the tween on the first node is still
    // under way.
    tweens.MoveTo(world.CreateNode("b"), {1.f, 0.f, 0.f}, 0.4f).OnComplete([&] { ++completions; });
    world.Run(4, 0.1f);
    EXPECT_EQ(completions, 1);
    const Vec3 frozenAt = node->Position();
    EXPECT_NEAR(frozenAt.z, 4.f, 1e-4f);

    world.time.timeScale = 0.f;
    // Three seconds of frames at scale 0 add no tween time. Had they counted, the one-second move
    // would be over.
    world.Run(30, 0.1f);
    EXPECT_EQ(node->Position(), frozenAt);
    world.time.timeScale = 1.f;
    // Four frames before the freeze and five after it make 0.9 s, hence z = 9; the next step
    // completes the move.
    world.Run(5, 0.1f);
    EXPECT_NEAR(node->Position().z, 9.f, 1e-4f);
    world.Step(0.1f);
    EXPECT_EQ(node->Position(), Vec3(0.f, 0.f, 10.f));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// --- paths -----------------------------------------------------------------------------------

TEST(TweenPathCurve, PassesThroughEveryPointAndEndsAlongItsLastSegment) {
    const std::vector<Vec3> points{{0.f, 0.f, 0.f}, {0.f, 0.f, 4.f}, {0.f, 0.f, 4.f}, {3.f, 1.f, 6.f}, {8.f, 1.f, 6.f}};
    CatmullRomPath path(points, 10);
    const auto& s = path.Samples();
    // The repeated point is dropped: 3 segments of 10 samples after the first.
    ASSERT_EQ(s.size(), 31u);
    // With the repeat gone, original point 3 ends the second segment at sample 20, and point 4
    // ends the third at sample 30.
    EXPECT_EQ(s[0], points[0]);
    EXPECT_EQ(s[10], points[1]);
    EXPECT_EQ(s[20], points[3]);
    EXPECT_EQ(s[30], points[4]);
    EXPECT_EQ(path.PointAt(path.Length()), points[4]);
    // Distances before the start are held at the first point, unlike those past the end.
    EXPECT_EQ(path.PointAt(-1.f), points[0]);
    // Past the end it goes straight on the way it arrived (+X, from the reflected end tangent).
    const Vec3 beyond = path.PointAt(path.Length() + 2.f) - points[4];
    EXPECT_NEAR(glm::length(beyond), 2.f, 1e-4f);
    EXPECT_LT(Angle(beyond, kRight), 3.f);
    // Longer than the straight line, shorter than a wild detour.
    const float chord = 4.f + glm::distance(points[1], points[3]) + 5.f;
    EXPECT_GE(path.Length(), chord - 1e-3f);
    EXPECT_LT(path.Length(), chord * 1.2f);
}

TEST_F(TweenTest, PathTweenEndsOnItsLastPointLookingAlongThePath) {
    node->SetPosition({0.f, 1.f, 0.f});
    // The node's current position is the start of the path and is not listed here.
    const std::vector<Vec3> points{{0.f, 1.f, 5.f}, {5.f, 1.f, 5.f}};
    int completions = 0;
    PathOptions o;
    o.duration = 1.f;
    o.lookAhead = 0.01f;
    tweens.MovePath(node, points, o).OnComplete([&] { ++completions; });

    std::vector<Vec3> positions{node->Position()};
    std::vector<Vec3> forwards{node->Forward()};
    // 49 steps of 0.02 s reach 0.98 s, one frame short of the end, so the arrival can be checked
    // separately.
    for (int i = 1; i <= 49; ++i) {
        world.Step(0.02f);
        positions.push_back(node->Position());
        forwards.push_back(node->Forward());
        EXPECT_NEAR(positions.back().y, 1.f, 1e-5f);
    }
    // Looking ahead along the path: the facing is close to the way the node moves there.
    for (std::size_t i = 1; i + 1 < positions.size(); ++i)
        EXPECT_LT(Angle(forwards[i], positions[i + 1] - positions[i - 1]), 10.f) << "frame " << i;
    EXPECT_EQ(completions, 0);
    world.Step(0.02f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(node->Position(), Vec3(5.f, 1.f, 5.f));
    EXPECT_LT(Angle(node->Forward(), kRight), 1.f);  // arrived along the last segment, +X
    // Turning to face the path must not roll the node.
    EXPECT_NEAR(node->Up().y, 1.f, 1e-3f);
}

TEST_F(TweenTest, PathWithoutLookAheadLeavesRotationAlone) {
    // A rotation other than the default shows a tween that resets the facing as well as one that
    // turns it.
    node->SetRotation(QuatFromEuler({0.f, 30.f, 0.f}));
    const Quat turned = node->Rotation();
    PathOptions o;
    o.duration = 0.5f;
    tweens.MovePath(node, {{0.f, 0.f, 5.f}, {5.f, 0.f, 5.f}}, o);
    world.Run(3, 0.1f);
    EXPECT_EQ(node->Rotation(), turned);
    world.Run(2, 0.1f);
    EXPECT_EQ(node->Position(), Vec3(5.f, 0.f, 5.f));
    EXPECT_EQ(node->Rotation(), turned);
}

TEST_F(TweenTest, LinearPathRunsAtConstantSpeedOverUnevenSegments) {
    // One long and two short segments: following the curve parameter would crawl on the short ones.
    PathOptions o;
    o.duration = 4.f;
    o.ease = Ease::Linear;
    // The straight pieces are about 20, 3.6 and 3.2 units long. Giving each a third of the time
    // would move the node about 1.5 units a frame on the first and under 0.3 on the others.
    tweens.MovePath(node, {{0.f, 0.f, 20.f}, {3.f, 0.f, 22.f}, {4.f, 0.f, 25.f}}, o);
    std::vector<float> steps;
    Vec3 before = node->Position();
    for (int i = 0; i < 40; ++i) {
        world.Step(0.1f);
        steps.push_back(glm::distance(before, node->Position()));
        before = node->Position();
    }
    // 40 steps of 0.1 s cover the whole tween, so the mean is roughly path length / 40, near 0.67
    // units. The 5% margin allows for measuring straight lines between points on a curve.
    const float mean = std::accumulate(steps.begin(), steps.end(), 0.f) / static_cast<float>(steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], mean, mean * 0.05f) << "frame " << i + 1;
}

TEST_F(TweenTest, SpeedBasedPathTakesLengthOverSpeed) {
    node->SetPosition({2.f, 0.f, 0.f});
    PathOptions o;
    // With speedBased set, this field is read as a speed: 10 units at 4 per second last 2.5 s.
    o.duration = 4.f;  // units per second
    o.speedBased = true;
    o.ease = Ease::Linear;
    o.lookAhead = 0.01f;
    // Evenly spaced points on a line: the curve is the line, 10 units long.
    int completions = 0;
    TweenHandle h = tweens.MovePath(node, {{2.f, 0.f, 5.f}, {2.f, 0.f, 10.f}}, o).OnComplete([&] { ++completions; });
    EXPECT_NEAR(h.Duration(), 2.5f, 1e-4f);
    world.Run(10, 0.1f);
    EXPECT_NEAR(node->Position().z, 4.f, 1e-3f);
    // Frame 24 is at 2.4 s, still short of the end; the 25th completes it.
    world.Run(14, 0.1f);
    EXPECT_EQ(completions, 0);
    world.Step(0.1f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(node->Position(), Vec3(2.f, 0.f, 10.f));
    EXPECT_LT(Angle(node->Forward(), kForward), 0.5f);
}

// --- killing ---------------------------------------------------------------------------------

TEST_F(TweenTest, KillWithoutCompletionStopsWhereItIsAndSkipsTheCallback) {
    int completions = 0;
    TweenHandle h = tweens.MoveTo(node, {0.f, 0.f, 10.f}, 1.f).OnComplete([&] { ++completions; });
    world.Run(3, 0.1f);
    const Vec3 at = node->Position();
    // Kill without an argument leaves the target where it is and drops the callback.
    h.Kill();
    EXPECT_FALSE(h.IsAlive());
    world.Run(20, 0.1f);
    EXPECT_EQ(node->Position(), at);
    EXPECT_EQ(completions, 0);
    h.Kill(true);  // already dead: nothing more happens
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(node->Position(), at);
}

TEST_F(TweenTest, KillWithCompletionJumpsToTheEndAndRunsTheCallbackOnce) {
    int completions = 0;
    TweenHandle h = tweens.MoveTo(node, {0.f, 0.f, 10.f}, 1.f).OnComplete([&] { ++completions; });
    world.Run(3, 0.1f);
    // The end value and the callback both take effect inside this call, without another step.
    h.Kill(true);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(node->Position(), Vec3(0.f, 0.f, 10.f));
    EXPECT_FALSE(h.IsAlive());
    world.Run(20, 0.1f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillingATargetKillsOnlyItsTweens) {
    Fill* f = node->AddComponent<Fill>();
    Node* other = world.CreateNode("other");
    int completions = 0;
    auto count = [&] { ++completions; };
    TweenHandle a = tweens.MoveTo(node, {1.f, 0.f, 0.f}, 1.f).OnComplete(count);
    TweenHandle b = tweens.MoveLocalTo(node, {2.f, 0.f, 0.f}, 1.f).OnComplete(count);
    TweenHandle onComponent = FillTo(f, 1.f, 1.f).OnComplete(count);
    TweenHandle c = tweens.MoveTo(other, {3.f, 0.f, 0.f}, 1.f).OnComplete(count);
    world.Step(0.1f);
    // Returns how many tweens it ended: the two on the node itself.
    EXPECT_EQ(tweens.Kill(*node), 2);
    EXPECT_FALSE(a.IsAlive());
    EXPECT_FALSE(b.IsAlive());
    EXPECT_TRUE(onComponent.IsAlive());  // the component is a target of its own
    EXPECT_TRUE(c.IsAlive());
    world.Run(9, 0.1f);
    // Only the tween on the component and the one on the other node ran to their end.
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(other->Position(), Vec3(3.f, 0.f, 0.f));
}

TEST_F(TweenTest, TargetDestroyedMidTweenEndsItSilently) {
    Fill* f = node->AddComponent<Fill>();
    int completions = 0;
    TweenHandle value = FillTo(f, 1.f, 1.f).OnComplete([&] { ++completions; });
    TweenHandle move = tweens.MoveTo(node, {0.f, 0.f, 5.f}, 1.f).OnComplete([&] { ++completions; });
    Node* other = world.CreateNode("other");
    Fill* g = other->AddComponent<Fill>();
    // A Ref becomes null when its object is destroyed, so it can be tested later where the plain
    // pointer would dangle.
    Ref<Fill> gone(g);
    TweenHandle onRemoved = FillTo(g, 1.f, 1.f).OnComplete([&] { ++completions; });
    world.Run(5, 0.1f);
    world.Destroy(node);
    world.Destroy(g);  // the component alone; its node stays
    // Destroy is deferred, so the step is needed before the handles can be expected to be dead.
    world.Step(0.1f);  // freed at the end of this frame
    EXPECT_FALSE(value.IsAlive());
    EXPECT_FALSE(move.IsAlive());
    EXPECT_FALSE(onRemoved.IsAlive());
    world.Run(10, 0.1f);  // the setters would write into freed memory (caught by ASan)
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    // A tween on a target already gone never starts, and never reads its getter.
    Fill* freed = gone.Get();
    EXPECT_EQ(freed, nullptr);
    // Both lambdas would dereference a null Ref, so passing depends on the dead target being
    // noticed before the getter is called.
    TweenHandle late = tweens.To(gone, [&gone] { return gone->amount; }, [&gone](float v) { gone->amount = v; }, 1.f, 1.f);
    EXPECT_FALSE(late.IsAlive());
}

// --- callbacks -------------------------------------------------------------------------------

// The tutorial pointer: glide from one point to another, and on arrival jump back and glide again.
class Glide : public Component {
public:
    Vec3 first{0.f, 0.f, 0.f};
    Vec3 second{0.f, 0.f, 1.f};
    TweenHandle tween;
    int loops = 0;
    // Resets the position first, so the new tween starts from the first point and not from where
    // the last one ended. It is called again from its own completion callback, which replaces the
    // handle while the finished tween is still being handled.
    void StartAnimation() {
        GetNode()->SetPosition(first);
        tween = GetWorld().Require<Tweens>().MoveTo(GetNode(), second, 1.f).OnComplete([this] {
            ++loops;
            StartAnimation();
        });
    }
};

TEST_F(TweenTest, CompletionCallbackRestartingItsTweenLoopsWithAFixedPeriod) {
    Glide* g = node->AddComponent<Glide>();
    g->StartAnimation();
    world.Run(9, 0.1f);
    // After nine of ten frames the eased position is 1 - 0.1^2 = 0.99.
    EXPECT_GT(node->Position().z, 0.9f);
    world.Step(0.1f);  // arrives at the second point and at once starts again from the first
    EXPECT_EQ(g->loops, 1);
    // The restarted tween gets no time from the frame that started it, otherwise the node would
    // already have left the first point.
    EXPECT_EQ(node->Position(), g->first);
    EXPECT_TRUE(g->tween.IsAlive());
    world.Run(5, 0.1f);
    EXPECT_NEAR(node->Position().z, 0.75f, 1e-4f);
    world.Run(5, 0.1f);
    EXPECT_EQ(g->loops, 2);
    world.Run(80, 0.1f);
    // 100 frames in all give exactly ten loops, so no frame is lost or gained at a restart.
    EXPECT_EQ(g->loops, 10);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
}

TEST_F(TweenTest, CallbacksMayKillOtherTweensAndThemselves) {
    int laterCompleted = 0;
    // Declared ahead of the tweens because the callbacks capture the handles by reference and use
    // them after they have been assigned.
    TweenHandle later;
    TweenHandle self;
    // Both end on frame 5; the first one's callback kills the second before its turn.
    self = tweens.MoveTo(node, Vec3(1.f), 0.5f).OnComplete([&] {
        later.Kill();
        self.Kill(true);  // its own handle: over already, nothing happens
        // Asks for completion of everything on the node from within a completion. The finishing
        // tween must already count as over, or its callback would call itself without end.
        tweens.Kill(*node, true);
    });
    later = tweens.MoveTo(world.CreateNode("b"), Vec3(2.f), 0.5f).OnComplete([&] { ++laterCompleted; });
    // A setter that kills its own tween with completion: the callback runs once, not twice.
    Fill* f = world.CreateNode("c")->AddComponent<Fill>();
    int fillCompleted = 0;
    TweenHandle fill;
    fill = tweens.To(f, [f] { return f->amount; }, [&, f](float v) {
                         f->amount = v;
                         // First true on frame 3, where the eased value is 1 - 0.7^2 = 0.51.
                         // Completing writes the end value through this same setter, which calls
                         // Kill again from inside; that inner call must not complete it a second
                         // time. The assignment comes first so that the outer call does not
                         // overwrite the final 1.
                         if (v > 0.5f) fill.Kill(true);
                     }, 1.f, 1.f).OnComplete([&] { ++fillCompleted; });
    world.Run(5, 0.1f);
    EXPECT_EQ(laterCompleted, 0);
    EXPECT_FALSE(later.IsAlive());
    EXPECT_EQ(fillCompleted, 1);
    // Already 1 after five of the ten frames the duration would need, because the kill jumped to
    // the end.
    EXPECT_EQ(f->amount, 1.f);
    world.Run(10, 0.1f);
    EXPECT_EQ(fillCompleted, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, TweenStartedByACallbackWaitsForTheNextFrame) {
    Node* b = world.CreateNode("b");
    TweenHandle second;
    tweens.MoveTo(node, Vec3(1.f), 0.1f).OnComplete([&] { second = tweens.MoveTo(b, {0.f, 0.f, 1.f}, 0.2f).SetEase(Ease::Linear); });
    world.Step(0.1f);
    EXPECT_TRUE(second.IsAlive());
    // Still at its start: the second tween does not use any of the frame in which it was created.
    // The next step then gives it 0.1 of 0.2 s, which is halfway.
    EXPECT_EQ(b->Position(), Vec3(0.f));
    world.Step(0.1f);
    EXPECT_NEAR(b->Position().z, 0.5f, 1e-5f);
}
