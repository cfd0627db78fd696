#pragma once
// The publisher's SDK: level reports, and what it keeps about the player (an anonymous user id
// with a consent status, and usage statistics), both in memory and in its own files.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/subsystem.hpp"
#include "engine/services/event_lines.hpp"

namespace engine {

// The values are the SDK's own.
enum class LevelResult { Win = 0, Lose = 1 };
enum class ConsentStatus { Unknown, Granted, Denied };

std::string_view ToString(LevelResult result);
std::string_view ToString(ConsentStatus status);
std::optional<ConsentStatus> ConsentStatusFromString(std::string_view text);

struct PublisherUser {
    std::string userId;
    ConsentStatus consent = ConsentStatus::Unknown;
};

struct UsageStats {
    int levelCount = 0;   // levels finished
    int interCount = 0;   // interstitial ads shown
    int rewardCount = 0;  // rewarded ads watched
};

class PublisherSdk : public Subsystem {
public:
    virtual void ReportLevelStart(std::string_view levelId, bool measureFrameRate, std::string_view skin, std::string_view gameType) = 0;
    virtual void ReportLevelFinished(std::string_view levelId, LevelResult result, std::string_view reason, std::string_view enemy,
                                     std::string_view gameType) = 0;

    virtual const PublisherUser& User() const = 0;
    virtual const UsageStats& Stats() const = 0;
    // The SDK's files, read afresh. A file that exists but cannot be read gives none, with an error
    // logged that names the file and what is wrong.
    virtual bool HasUserFile() const = 0;
    virtual std::optional<PublisherUser> ReadUserFile() const = 0;
    virtual bool HasStatsFile() const = 0;
    virtual std::optional<UsageStats> ReadStatsFile() const = 0;

    // The SDK's logger; by default the engine's log, texts unchanged.
    virtual void Log(LogLevel level, std::string_view message) { log::Write(level, message); }
};

// Reports become lines of analytics.jsonl in the data folder:
//   {"service":"publisher","event":"levelStart","levelId":"1","measureFrameRate":true,"skin":"","gameType":"idle"}
//   {"service":"publisher","event":"levelFinished","levelId":"1","result":"win","resultValue":0,"reason":"","enemy":"","gameType":"idle"}
// The user lives in publisher_user.json ({"userId":"...","consent":"Unknown"}), made with a fresh
// random id on first run; the statistics in publisher_stats.json, written after each finished level.
// A file that cannot be read is reported, kept aside as NAME.bad, and started afresh.
// An empty data folder keeps everything in memory and has no files.
class JsonlPublisherSdk final : public PublisherSdk {
public:
    JsonlPublisherSdk(const std::filesystem::path& dataFolder, Random& random);

    void ReportLevelStart(std::string_view levelId, bool measureFrameRate, std::string_view skin, std::string_view gameType) override;
    void ReportLevelFinished(std::string_view levelId, LevelResult result, std::string_view reason, std::string_view enemy,
                             std::string_view gameType) override;

    const PublisherUser& User() const override { return user_; }
    const UsageStats& Stats() const override { return stats_; }
    bool HasUserFile() const override;
    std::optional<PublisherUser> ReadUserFile() const override;
    bool HasStatsFile() const override;
    std::optional<UsageStats> ReadStatsFile() const override;

    const EventLines& Lines() const { return lines_; }
    const std::filesystem::path& UserFile() const { return userFile_; }
    const std::filesystem::path& StatsFile() const { return statsFile_; }

private:
    void WriteStats();

    std::filesystem::path userFile_;
    std::filesystem::path statsFile_;
    EventLines lines_;
    PublisherUser user_;
    UsageStats stats_;
    bool statsWritable_ = true;  // false while an unreadable file could not be moved aside
};

}  // namespace engine
