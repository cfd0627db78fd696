#include "app/game_install.hpp"

#include <functional>
#include <stdexcept>

#include "analytics/custom_console_commands.hpp"
#include "app/content_hash.hpp"
#include "config/campaign_checks.hpp"
#include "config/difficulty.hpp"
#include "core/util/game_layers.hpp"
#include "engine/anim/animation.hpp"
#include "engine/core/log.hpp"
#include "engine/core/subsystem.hpp"
#include "engine/core/world.hpp"
#include "engine/render/screen.hpp"
#include "engine/services/ad_mediation.hpp"
#include "engine/services/analytics.hpp"
#include "engine/services/debug_console.hpp"
#include "engine/services/haptics.hpp"
#include "engine/services/publisher_sdk.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/ui.hpp"

namespace roadsiege {
namespace {

constexpr const char* kBootScene = "scenes/boot";
constexpr const char* kGameScene = "scenes/game";

// Keeps the content alive as long as the world that builds from it: the world frees its nodes, whose
// components point into the content, before its subsystems.
class ContentHolder final : public engine::Subsystem {
public:
    ContentHolder(std::shared_ptr<const engine::content::ContentStore> c, std::function<void(engine::World&)> hook)
        : content(std::move(c)), beforeGameSceneWakes(std::move(hook)) {}
    std::shared_ptr<const engine::content::ContentStore> content;
    std::function<void(engine::World&)> beforeGameSceneWakes;
};

void SetBuildList(engine::World& world, const ContentHolder& holder) {
    std::shared_ptr<const engine::content::ContentStore> content = holder.content;
    auto boot = [content](engine::World& w) { content->BuildScene(kBootScene, w); };
    auto game = [content, hook = holder.beforeGameSceneWakes](engine::World& w) { content->BuildScene(kGameScene, w, hook); };
    world.Scenes().SetBuildList({{"Boot", boot}, {"Game", game}});
}

// The outside services the game talks to, each only when the program has not put in its own first
// (a windowed build its device's haptics, a test its recorders).
void InstallServices(engine::World& world, const std::string& dataDir) {
    if (!world.GetSubsystem<engine::Haptics>()) world.AdoptSubsystem<engine::Haptics>(std::make_unique<engine::NullHaptics>());
    if (!world.GetSubsystem<engine::AdMediation>()) world.AdoptSubsystem<engine::AdMediation>(std::make_unique<engine::LocalAdMediation>());
    if (!dataDir.empty() && !world.GetSubsystem<engine::PublisherSdk>()) {
        // The SDK's anonymous user id comes from a source of its own, so that making one on a first
        // run does not shift the game's seeded random sequence; it is the same for the same folder.
        engine::Random idSource(std::hash<std::string>{}(dataDir));
        world.AdoptSubsystem<engine::PublisherSdk>(std::make_unique<engine::JsonlPublisherSdk>(dataDir, idSource));
    }
    engine::DebugConsole* console = world.GetSubsystem<engine::DebugConsole>();
    if (!console) console = &world.AddSubsystem<engine::DebugConsole>();
    CustomConsoleCommands::Register(*console);
}

}  // namespace

std::filesystem::path DefaultContentDir() {
#ifndef __EMSCRIPTEN__
    // An installed game (cmake --install) has its content beside it: PREFIX/bin and PREFIX/share.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "roadsiege" / "content";
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
#endif
    return ROADSIEGE_DEFAULT_CONTENT_DIR;
}

std::shared_ptr<const engine::content::ContentStore> LoadGameContent(const std::filesystem::path& dir,
                                                                     std::vector<engine::content::LoadError>& errors, double difficulty) {
    std::unique_ptr<engine::content::ContentStore> loaded = engine::content::ContentStore::Load(dir, errors);
    if (!loaded) return nullptr;
    const std::size_t before = errors.size();
    Quarrix::Roadsiege::ApplyDifficulty(*loaded, difficulty, errors);
    std::shared_ptr<const engine::content::ContentStore> content = std::move(loaded);
    // What the game itself needs of the content, beyond each file being sound.
    for (const char* scene : {kBootScene, kGameScene})
        if (!content->HasScene(scene)) errors.push_back({std::string(scene) + ".json", "", "the game needs this scene (a \"Scene\" item)"});
    Quarrix::Roadsiege::CheckCampaign(*content, errors);
    if (errors.size() != before) return nullptr;
    return content;
}

std::shared_ptr<const engine::content::ContentStore> BuiltInContent() {
    static const std::shared_ptr<const engine::content::ContentStore> content = [] {
        std::vector<engine::content::LoadError> errors;
        auto loaded = LoadGameContent(DefaultContentDir(), errors);
        for (const auto& e : errors) engine::log::Error("content: " + e.ToString());
        return loaded;
    }();
    return content;
}

std::string BuiltInContentHash() {
    static const std::string hash = [] {
        std::string error;
        std::string h = ContentHash(DefaultContentDir(), error);
        if (h.empty()) engine::log::Error("content: " + error);
        return h;
    }();
    return hash;
}

void InstallGame(engine::World& world, const std::string& dataDir, GameSetup setup) {
    if (!world.GetSubsystem<engine::Screen>()) world.AddSubsystem<engine::Screen>();
    if (!world.GetSubsystem<engine::UI>()) world.AddSubsystem<engine::UI>(world);
    if (!world.GetSubsystem<engine::Tweens>()) world.AddSubsystem<engine::Tweens>();
    if (!world.GetSubsystem<engine::Animation>()) world.AddSubsystem<engine::Animation>();
    Quarrix::ConfigureGameLayerCollisions(world);
    if (!dataDir.empty() && !world.GetSubsystem<engine::AnalyticsService>())
        world.AdoptSubsystem<engine::AnalyticsService>(std::make_unique<engine::JsonlAnalytics>(dataDir));
    InstallServices(world, dataDir);
    std::shared_ptr<const engine::content::ContentStore> content = setup.content;
    if (!content) throw std::logic_error("InstallGame: no content; load it first (LoadGameContent) and stop on its faults");
    SetBuildList(world, world.AdoptSubsystem<ContentHolder>(std::make_unique<ContentHolder>(content, std::move(setup.beforeGameSceneWakes))));
}

void ReloadGameContent(engine::World& world, std::shared_ptr<const engine::content::ContentStore> content) {
    ContentHolder& holder = world.Require<ContentHolder>();
    // Everything built from the old content goes first; the old content itself only then.
    world.Clear();
    holder.content = std::move(content);
    SetBuildList(world, holder);
    world.Scenes().LoadScene(1);
}

}  // namespace roadsiege
