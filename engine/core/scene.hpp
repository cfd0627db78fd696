#pragma once
// The build list: scenes by index, each built by code into the world. Loading in the background
// reports a progress from 0 to 1 polled each frame and replaces the current scene when done; nodes
// marked persistent (World::DontDestroyOnLoad) survive the change.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

struct SceneDef {
    std::string name;
    std::function<void(World&)> build;
};

struct SceneLoad {
    int sceneIndex = -1;
    float progress = 0.f;  // 0 to 1; 1 only once isDone
    bool isDone = false;
};

class SceneManager {
public:
    explicit SceneManager(World& world) : world_(world) {}

    void SetBuildList(std::vector<SceneDef> scenes) { scenes_ = std::move(scenes); }
    int SceneCount() const { return static_cast<int>(scenes_.size()); }
    const SceneDef& Scene(int index) const { return scenes_.at(static_cast<std::size_t>(index)); }
    int ActiveSceneIndex() const { return active_; }

    // Replaces the current scene at once (at start-up, or from tests).
    void LoadScene(int index);
    // Starts a background load; the switch happens at the end of the frame in which it completes.
    std::shared_ptr<const SceneLoad> LoadSceneAsync(int index);
    // How many frames a background load takes (the scene is built in code, so this only paces the bar).
    int loadFrames = 30;

    // Called by the world at the end of every frame.
    void AdvanceLoads();

private:
    World& world_;
    std::vector<SceneDef> scenes_;
    int active_ = -1;
    std::shared_ptr<SceneLoad> pending_;
    int pendingFrames_ = 0;
};

}  // namespace engine
