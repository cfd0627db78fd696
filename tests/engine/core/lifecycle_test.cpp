#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.hpp"

using namespace engine;

namespace {
std::vector<std::string>* g_calls = nullptr;

class Probe : public Component {
public:
    explicit Probe(std::string tag) : tag_(std::move(tag)) {}
    std::string tag_;

protected:
    void Awake() override { Log("awake"); }
    void OnEnable() override { Log("enable"); }
    void Start() override { Log("start"); }
    void Update() override { Log("update"); }
    void LateUpdate() override { Log("late"); }
    void OnDisable() override { Log("disable"); }
    void OnDestroy() override { Log("destroy"); }

private:
    void Log(const char* what) {
        if (g_calls) g_calls->push_back(tag_ + ":" + what);
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    std::vector<std::string> calls;
    World world;
};
}  // namespace

TEST_F(LifecycleTest, ComponentOnLiveNodeIsCreatedAndEnabledAtOnceThenStartsNextFrame) {
    Node* n = world.CreateNode("a");
    n->AddComponent<Probe>("p");
    EXPECT_EQ(Take(), (std::vector<std::string>{"p:awake", "p:enable"}));
    world.Step(0.1f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"p:start", "p:update", "p:late"}));
    world.Step(0.1f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"p:update", "p:late"}));
}
