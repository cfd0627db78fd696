// The pulse of the fight button, on its own and on the real gameplay screen, and the billboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "config/loop_scale_config.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/button.hpp"
#include "field/shop/button_start_fight.hpp"
#include "field/shop/ui_button_buy_cell_content.hpp"
#include "tests/ui/game_session.hpp"
#include "ui/feedback/billboard.hpp"
#include "ui/feedback/loop_scale_effect.hpp"

using namespace uitest;

namespace {
// Adds nothing to the session fixture. It gives the test on the real screen its own suite name,
// while the other tests here build a bare world.
class FightPulseTest : public UiSessionTest {};
}  // namespace

TEST(LoopScaleEffect, PulsesXAndYAroundTheRestScaleAndSnapsBackWhenStopped) {
    engine::World world;
    LoopScaleConfig config{0.1f, 5.f};
    engine::Node* n = world.CreateNode("FightButton");
    auto* pulse = n->AddComponent<LoopScaleEffect>();
    pulse->scalePlatformConfig = &config;
    const float dt = 0.01f;
    // The config is already set during these ten frames, so they show that having one does not
    // start the pulse.
    world.Run(10, dt);
    EXPECT_EQ(n->LocalScale(), engine::Vec3(1.f)) << "at rest until told to pulse";

    pulse->SetIsAnimated(true);
    // Both start outside the range of the pulse, on the wrong side, so the first sample replaces
    // them.
    float lo = 2.f, hi = 0.f;
    std::vector<float> xs;
    // 300 frames of 10 ms are 3 s, more than two full swings, so both extremes are passed. The
    // phase moves 0.05 rad a frame, so some sample falls within 0.025 rad of each peak, far closer
    // than the 0.001 tolerance needs.
    for (int i = 0; i < 300; ++i) {
        world.Step(dt);
        const engine::Vec3 s = n->LocalScale();
        EXPECT_FLOAT_EQ(s.x, s.y);
        EXPECT_FLOAT_EQ(s.z, 1.f) << "z never pulses";
        lo = std::min(lo, s.x);
        hi = std::max(hi, s.x);
        xs.push_back(s.x);
    }
    EXPECT_NEAR(lo, 0.9f, 1e-3f);
    EXPECT_NEAR(hi, 1.1f, 1e-3f);
    // sin(5 t): one swing every 2 pi / 5 = 1.2566 s, about 126 frames of 10 ms.
    const int period = static_cast<int>(std::lround(2.0 * 3.141592653589793 / 5.0 / dt));
    // A whole period of 126 frames overshoots the true 125.66 by about 0.0034 s, or 0.017 rad,
    // which shifts the scale by at most 0.0017. The stride of 37 frames compares five different
    // phases of the swing.
    for (int i = 0; i + period < static_cast<int>(xs.size()); i += 37) EXPECT_NEAR(xs[static_cast<std::size_t>(i)], xs[static_cast<std::size_t>(i + period)], 4e-3f);

    pulse->SetIsAnimated(false);
    // Checked before another step, so the reset has to happen inside SetIsAnimated itself. The 20
    // frames that follow show that no later update moves the scale again.
    EXPECT_EQ(n->LocalScale(), engine::Vec3(1.f)) << "snaps to rest at once";
    world.Run(20, dt);
    EXPECT_EQ(n->LocalScale(), engine::Vec3(1.f));
}

TEST_F(FightPulseTest, TheFightButtonPulsesExactlyWhileTheBuyCarButtonCannotBeUsed) {
    // The second level's five columns: free cells remain once the money is spent.
    saved.Record({{"LevelNumber", 1}, {"TutorialIndex", 4}, {"Resources", {{"Money", 450}}}});
    GameSession s(saved);
    s.Start();
    auto* buy = s.Ui().GamePlayScreen()->BuyCellContentButton();
    auto* pulse = s.Ui().GamePlayScreen()->ButtonStartFight()->loopScaleEffect.Get();
    ASSERT_NE(pulse, nullptr);
    // Compares the two states at four stages of the test, and the trace names the stage that
    // failed. Each call is paired with a direct check of the pulse, so the expected side is pinned
    // as well as the opposition.
    auto expectPulseIsTheOppositeOfBuying = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(pulse->IsAnimated(), !buy->Button()->IsInteractableInHierarchy());
    };
    expectPulseIsTheOppositeOfBuying("start with money for a car");
    EXPECT_FALSE(pulse->IsAnimated());
    ASSERT_TRUE(s.Press("BuyCarButton"));
    ASSERT_TRUE(s.Press("BuyCarButton"));
    expectPulseIsTheOppositeOfBuying("money spent");
    EXPECT_TRUE(pulse->IsAnimated());
    s.Frames(30);
    EXPECT_NE(s.At("Canvas/GamePlayScreen/FightButton")->LocalScale(), engine::Vec3(1.f)) << "it really pulses";
    // Credits the money directly and checks without running a frame, so the button and the pulse
    // have to react to the change of the balance itself.
    s.Game().ResourceManager()->AddResourceCount(Quarrix::ResourceType::Money, Quarrix::MoneySource::EnemyDie, 10000);
    expectPulseIsTheOppositeOfBuying("money earned");
    EXPECT_FALSE(pulse->IsAnimated());
    EXPECT_EQ(s.At("Canvas/GamePlayScreen/FightButton")->LocalScale(), engine::Vec3(1.f));
    // With the two cars bought earlier this makes five, one for each column, so now it is the full
    // field that blocks buying, not the money.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(s.Press("BuyCarButton"));
    expectPulseIsTheOppositeOfBuying("every open cell taken");
    EXPECT_TRUE(pulse->IsAnimated());
}

TEST(Billboard, TurnsItsNodeTheWayTheCameraLooksAfterTheFramesUpdates) {
    engine::World world;
    engine::Node* eye = world.CreateNode("Camera");
    eye->SetPosition({3.f, 10.f, -8.f});
    eye->SetEulerAngles({49.f, 20.f, 0.f});
    eye->AddComponent<engine::Camera>(true);
    engine::Node* other = world.CreateNode("OtherCamera");
    // Faces away from the main camera's view: the two forward vectors have a dot product of about
    // -0.62, so a billboard that followed the wrong camera would fail clearly.
    other->SetEulerAngles({0.f, 180.f, 0.f});
    auto* otherCamera = other->AddComponent<engine::Camera>(false);

    engine::Node* label = world.CreateNode("Label");
    // Placed off the camera's line of sight, so turning towards the camera's position would give a
    // different direction from copying its view.
    label->SetPosition({-4.f, 1.f, 12.f});
    label->AddComponent<Billboard>();
    engine::Node* bar = world.CreateNode("Bar");
    bar->AddComponent<Billboard>()->Camera = otherCamera;
    world.Step(0.1f);
    EXPECT_NEAR(glm::dot(label->Forward(), eye->Forward()), 1.f, 1e-5f) << "the main camera when none is set";
    // Forward alone would leave the roll about the view axis free; matching up as well fixes the
    // whole orientation.
    EXPECT_NEAR(glm::dot(label->Up(), eye->Up()), 1.f, 1e-5f);
    EXPECT_NEAR(glm::dot(bar->Forward(), other->Forward()), 1.f, 1e-5f);

    eye->SetEulerAngles({30.f, -45.f, 0.f});
    world.Step(0.1f);
    EXPECT_NEAR(glm::dot(label->Forward(), eye->Forward()), 1.f, 1e-5f) << "and keeps turning with it";
}
