/*
 * Drives one background scene load by stepping the World: progress must start at 0, rise with each
 * step and stay below 1 until the load is done, when the old scene's node is gone and the
 * persistent one remains.
 */
#include <gtest/gtest.h>

#include "engine/core/world.hpp"

using namespace engine;

TEST(Scenes, BackgroundLoadReportsProgressThenReplacesTheSceneKeepingPersistentNodes) {
    World world;
    world.Scenes().SetBuildList({{"Boot", [](World& w) { w.CreateNode("bootNode"); }}, {"Game", [](World& w) { w.CreateNode("gameNode"); }}});
    world.Scenes().LoadScene(0);
    Node* keeper = world.CreateNode("keeper");
    world.DontDestroyOnLoad(keeper);
    Ref<Node> boot(world.Find("bootNode"));
    ASSERT_TRUE(boot);

    world.Scenes().loadFrames = 4;
    auto load = world.Scenes().LoadSceneAsync(1);
    std::vector<float> seen;
    while (!load->isDone) {
        seen.push_back(load->progress);
        world.Step(0.1f);
        // Makes a load that never finishes fail the test instead of looping forever.
        ASSERT_LT(seen.size(), 10u);
    }
    EXPECT_EQ(seen.front(), 0.f);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    EXPECT_LT(seen.back(), 1.f);
    EXPECT_EQ(load->progress, 1.f);
    EXPECT_FALSE(boot);
    EXPECT_NE(world.Find("gameNode"), nullptr);
    EXPECT_NE(world.Find("keeper"), nullptr);
    EXPECT_EQ(world.Scenes().ActiveSceneIndex(), 1);
}
