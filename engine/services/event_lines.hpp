#pragma once
// The local stand-in for the outside services' transport: each event is one compact JSON object
// on its own line, appended to a file (and kept in memory, for tests and the runner's report).
// Events are a few per level, so keeping them all costs nothing worth counting.
#include <filesystem>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class EventLines {
public:
    // An empty path keeps the events in memory only.
    explicit EventLines(std::filesystem::path file);

    // Opens, appends and closes, so that a crash loses at most the line being written and several
    // services can share one file. A write failure is logged (once per run of failures) and the
    // event is still kept in memory.
    void Append(nlohmann::ordered_json event);

    const std::filesystem::path& File() const { return file_; }
    const std::vector<nlohmann::ordered_json>& Events() const { return events_; }

private:
    std::filesystem::path file_;
    std::vector<nlohmann::ordered_json> events_;
    bool failing_ = false;
};

// A float as the shortest decimal that reads back as the same float (0.1f is written 0.1, not
// 0.10000000149011612).
double ShortestDouble(float value);

}  // namespace engine
