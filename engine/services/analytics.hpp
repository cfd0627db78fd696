#pragma once
// The game analytics service: initialise once, then progression, design and resource events.
#include <filesystem>
#include <string_view>

#include "engine/core/subsystem.hpp"
#include "engine/services/event_lines.hpp"

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };
enum class ResourceFlow { Source, Sink };

std::string_view ToString(ProgressionStatus status);
std::string_view ToString(ResourceFlow flow);

class AnalyticsService : public Subsystem {
public:
    // Later calls do nothing.
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    // progression: the progression's name, such as "Level3".
    virtual void ProgressionEvent(ProgressionStatus status, std::string_view progression) = 0;
    // eventId: colon-separated parts, such as "RevardActivate:Level3:Chest".
    virtual void DesignEvent(std::string_view eventId) = 0;
    virtual void ResourceEvent(ResourceFlow flow, std::string_view currency, float amount, std::string_view itemType,
                               std::string_view itemId) = 0;
};

// Writes each call as a line of analytics.jsonl in the data folder (an empty folder: memory only):
//   {"service":"analytics","event":"initialize"}
//   {"service":"analytics","event":"progression","status":"complete","progression":"Level3"}
//   {"service":"analytics","event":"design","eventId":"..."}
//   {"service":"analytics","event":"resource","flow":"sink","currency":"Money","amount":12.5,"itemType":"...","itemId":"..."}
// An event sent before Initialize is written all the same (with a warning): a real service would
// drop it, and the line shows that the game sent it too early.
class JsonlAnalytics final : public AnalyticsService {
public:
    explicit JsonlAnalytics(const std::filesystem::path& dataFolder);

    void Initialize() override;
    bool IsInitialized() const override { return initialized_; }
    void ProgressionEvent(ProgressionStatus status, std::string_view progression) override;
    void DesignEvent(std::string_view eventId) override;
    void ResourceEvent(ResourceFlow flow, std::string_view currency, float amount, std::string_view itemType,
                       std::string_view itemId) override;

    const EventLines& Lines() const { return lines_; }

private:
    void Send(nlohmann::ordered_json event);
    EventLines lines_;
    bool initialized_ = false;
};

}  // namespace engine
