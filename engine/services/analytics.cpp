/*
 * Records analytics calls as JSON objects and hands them to EventLines. The three event methods
 * build on Event(), add their fields in a fixed order and go through Send, which warns if
 * Initialize has not run but appends all the same. Initialize appends its own line directly, on
 * the first call alone.
 */
#include "engine/services/analytics.hpp"

#include <string>

#include "engine/core/log.hpp"

namespace engine {
namespace {
using nlohmann::ordered_json;

ordered_json Event(const char* name) {
    ordered_json e;
    e["service"] = "analytics";
    e["event"] = name;
    return e;
}

// An empty folder must stay an empty path, which EventLines takes as memory only; joining the name
// would put the file in the working directory.
std::filesystem::path LinesFile(const std::filesystem::path& folder) { return folder.empty() ? folder : folder / "analytics.jsonl"; }
}  // namespace

std::string_view ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "?";
}

std::string_view ToString(ResourceFlow flow) {
    switch (flow) {
        case ResourceFlow::Source: return "source";
        case ResourceFlow::Sink: return "sink";
    }
    return "?";
}

JsonlAnalytics::JsonlAnalytics(const std::filesystem::path& dataFolder) : lines_(LinesFile(dataFolder)) {}

void JsonlAnalytics::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    lines_.Append(Event("initialize"));
}

void JsonlAnalytics::Send(ordered_json event) {
    // The warning reads the event's name, so it has to come before the move below.
    if (!initialized_)
        log::Warning("AnalyticsService: the '" + event["event"].get<std::string>() + "' event was sent before Initialize; call Initialize first");
    lines_.Append(std::move(event));
}

void JsonlAnalytics::ProgressionEvent(ProgressionStatus status, std::string_view progression) {
    ordered_json e = Event("progression");
    e["status"] = ToString(status);
    e["progression"] = progression;
    Send(std::move(e));
}

void JsonlAnalytics::DesignEvent(std::string_view eventId) {
    ordered_json e = Event("design");
    e["eventId"] = eventId;
    Send(std::move(e));
}

void JsonlAnalytics::ResourceEvent(ResourceFlow flow, std::string_view currency, float amount, std::string_view itemType,
                                   std::string_view itemId) {
    ordered_json e = Event("resource");
    e["flow"] = ToString(flow);
    e["currency"] = currency;
    // Stored as a plain double, 12.1f would be written with the extra digits of its binary value.
    e["amount"] = ShortestDouble(amount);
    e["itemType"] = itemType;
    e["itemId"] = itemId;
    Send(std::move(e));
}

}  // namespace engine
