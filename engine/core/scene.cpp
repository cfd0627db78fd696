/*
 * Switches the world from one scene to another by freeing the roots not marked persistent and then
 * running the new scene's build function. LoadScene does this at once outside a frame; inside one
 * it queues a load that the next AdvanceLoads finishes. LoadSceneAsync spreads the wait over
 * loadFrames frames while its caller polls the shared SceneLoad.
 */
#include "engine/core/scene.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {

void SceneManager::LoadScene(int index) {
    if (index < 0 || index >= SceneCount())
        throw std::out_of_range("SceneManager::LoadScene: no scene at build index " + std::to_string(index) + " (the build list has " +
                                std::to_string(SceneCount()) + ")");
    if (world_.InFrame()) {
        // Replacing the scene under the running phases would free what they are walking.
        pending_ = std::make_shared<SceneLoad>();
        pending_->sceneIndex = index;
        // Starting at the full count makes the next AdvanceLoads switch: with loadFrames 30 the
        // count becomes 31, which is no longer below 30.
        pendingFrames_ = loadFrames;
        return;
    }
    world_.DestroyAllNow(true);
    active_ = index;
    Scene(index).build(world_);
}

std::shared_ptr<const SceneLoad> SceneManager::LoadSceneAsync(int index) {
    if (index < 0 || index >= SceneCount()) {
        log::Error("SceneManager::LoadSceneAsync: no scene at build index " + std::to_string(index));
        auto failed = std::make_shared<SceneLoad>();
        return failed;
    }
    if (pending_) log::Warning("SceneManager::LoadSceneAsync: a load was already under way; the newer one replaces it");
    pending_ = std::make_shared<SceneLoad>();
    pending_->sceneIndex = index;
    pendingFrames_ = 0;
    return pending_;
}

void SceneManager::AdvanceLoads() {
    if (!pending_) return;
    ++pendingFrames_;
    const int frames = std::max(1, loadFrames);
    // Like most engines, a load holds at 0.9 until the scene is switched in.
    pending_->progress = std::min(0.9f, 0.9f * static_cast<float>(pendingFrames_) / static_cast<float>(frames));
    if (pendingFrames_ < frames) return;
    // Taken out of pending_ before the build runs, so a load requested by the build itself is kept
    // for later frames.
    auto load = std::move(pending_);
    pending_.reset();
    world_.DestroyAllNow(true);
    active_ = load->sceneIndex;
    Scene(active_).build(world_);
    load->progress = 1.f;
    load->isDone = true;
}

}  // namespace engine
