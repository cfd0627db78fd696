/*
 * Keeps events in memory and appends each to a file as one line of JSON. Append stores the event
 * before it tries the file, so a failed write does not lose it, and failing_ limits the log to the
 * first failure in a row. ShortestDouble prepares floats for such lines.
 */
#include "engine/services/event_lines.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/core/log.hpp"

namespace engine {

EventLines::EventLines(std::filesystem::path file) : file_(std::move(file)) {}

void EventLines::Append(nlohmann::ordered_json event) {
    events_.push_back(std::move(event));
    if (file_.empty()) return;
    std::string reason;
    std::error_code ec;
    // A bare file name has no folder to make.
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    if (ec) {
        reason = "cannot make the folder: " + ec.message();
    } else {
        // Non-finite floats would dump as null; replace() keeps non-UTF-8 text from throwing.
        const std::string line = events_.back().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
        std::ofstream out(file_, std::ios::app | std::ios::binary);
        if (out) out << line << std::flush;
        if (!out) reason = std::strerror(errno);
    }
    if (reason.empty()) {
        // A write that works ends the run of failures, so the next failure is logged again.
        failing_ = false;
        return;
    }
    if (!failing_) log::Error("EventLines: could not append an event to '" + file_.string() + "': " + reason + " (events are kept in memory only until writing works again)");
    failing_ = true;
}

double ShortestDouble(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    char buf[32];
    // Tries the fewest digits first; nine are enough for any finite float. 0.1f matches at six
    // digits, 16777216 only at eight.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        const double d = std::strtod(buf, nullptr);
        if (static_cast<float>(d) == value) return d;
    }
    return static_cast<double>(value);
}

}  // namespace engine
