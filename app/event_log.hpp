#pragma once
// The runner's log of the event bus (--events FILE): every raise as one JSON line,
//   {"frame": 412, "time": 6.866, "id": "FighterDie", "args": ["Grunt"]}
// with the frame and the run's time (seconds, as the report's "time") at the raise. Numbers, flags
// and texts are written as they are, enumerations by name, vectors as arrays, and components by the
// name of their node (null for none).
#include <memory>
#include <string>

#include "core/events/event_manager.hpp"
#include "engine/core/file_output.hpp"
#include "engine/core/subsystem.hpp"

namespace engine {
class World;
}

namespace roadsiege {

// Watches the bus for as long as it lives (one at a time); the world it belongs to gives the times. A
// line that cannot be written (a full disk) is logged once; the file's owner fails the run at its end.
class RaiseLog final : public engine::Subsystem {
public:
    RaiseLog(engine::World& world, std::shared_ptr<engine::OutputFile> out);
    ~RaiseLog() override;
    RaiseLog(const RaiseLog&) = delete;
    RaiseLog& operator=(const RaiseLog&) = delete;

    std::size_t Lines() const { return lines_; }

private:
    static void Observe(void* self, const std::string& id, const Quarrix::EventArg* args, std::size_t count);
    void Write(const std::string& id, const Quarrix::EventArg* args, std::size_t count);

    engine::World& world_;
    std::shared_ptr<engine::OutputFile> out_;
    std::size_t lines_ = 0;
};

// The file, emptied, ready for the log; null, with what went wrong in error, when it cannot be written.
std::shared_ptr<engine::OutputFile> OpenEventsFile(const std::string& path, std::string& error);

}  // namespace roadsiege
