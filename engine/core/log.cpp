/*
 * Passes each message to the installed sink, or prints it to stderr when there is none. The sink,
 * prefix and verbose flag are function-local statics, built on first use, so logging also works
 * during static initialization.
 */
#include "engine/core/log.hpp"

#include <cstdio>
#include <string>

namespace engine {
namespace {
log::Sink& CurrentSink() {
    static log::Sink sink;
    return sink;
}
std::string& Prefix() {
    static std::string prefix;
    return prefix;
}
bool& Verbose() {
    static bool verbose = false;
    return verbose;
}
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void log::Write(LogLevel level, std::string_view message) {
    // The verbose filter sits in WriteToStderr, so a sink receives Info messages whatever the flag
    // says.
    if (CurrentSink()) {
        CurrentSink()(level, message);
        return;
    }
    WriteToStderr(level, message);
}

void log::WriteToStderr(LogLevel level, std::string_view message) {
    if (level == LogLevel::Info && !Verbose()) return;
    // A string_view need not end in a null, hence the explicit length.
    if (Prefix().empty()) std::fprintf(stderr, "%s: %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
    else std::fprintf(stderr, "%s: %s: %.*s\n", Prefix().c_str(), LevelName(level), static_cast<int>(message.size()), message.data());
}

log::Sink log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void log::SetVerbose(bool verbose) { Verbose() = verbose; }

void log::SetPrefix(std::string_view program) { Prefix() = std::string(program); }

LogCapture::LogCapture() {
    // The sink holds this object's address. Nested captures must end in reverse order, since each
    // restores the sink it found.
    previous_ = log::SetSink([this](LogLevel level, std::string_view m) {
        text_ += LevelName(level);
        text_ += ": ";
        text_ += m;
        text_ += '\n';
    });
}

LogCapture::~LogCapture() { log::SetSink(std::move(previous_)); }

}  // namespace engine
