#pragma once
// The engine's log: messages go to stderr, and tests can capture them.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

namespace log {
void Write(LogLevel level, std::string_view message);
inline void Info(std::string_view m) { Write(LogLevel::Info, m); }
inline void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
inline void Error(std::string_view m) { Write(LogLevel::Error, m); }

using Sink = std::function<void(LogLevel, std::string_view)>;
// Replaces where messages go; returns the previous sink. An empty sink restores stderr.
Sink SetSink(Sink sink);
// What Write does without a sink (stderr, with the prefix, Info only when verbose): for a sink that
// keeps messages and still wants them printed.
void WriteToStderr(LogLevel level, std::string_view message);
// Info messages are dropped unless verbose (the runner's --verbose, tests that look for them).
void SetVerbose(bool verbose);
// Messages on stderr start with "PROGRAM: " (the app sets its name; empty by default).
void SetPrefix(std::string_view program);
}  // namespace log

// Captures every message while alive; tests use it to check that a warning names what it should.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::string& Text() const { return text_; }
    bool Contains(std::string_view s) const { return text_.find(s) != std::string::npos; }
    void Clear() { text_.clear(); }

private:
    std::string text_;
    log::Sink previous_;
};

}  // namespace engine
