/*
 * Turns each raise on the event bus into one JSON line of an output file. The constructor hands
 * the bus a static function and this object's address; Observe casts the address back and calls
 * Write, which builds the line and writes it before the raise goes on. The bus holds a bare
 * pointer, so the destructor must take it back.
 */
#include "app/event_log.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/runner/report.hpp"
#include "engine/services/event_lines.hpp"

namespace roadsiege {

RaiseLog::RaiseLog(engine::World& world, std::shared_ptr<engine::OutputFile> out) : world_(world), out_(std::move(out)) {
    Quarrix::EventManager::SetRaiseObserver(&RaiseLog::Observe, this);
}

RaiseLog::~RaiseLog() {
    Quarrix::EventManager::SetRaiseObserver(nullptr, nullptr);
}

void RaiseLog::Observe(void* self, const std::string& id, const Quarrix::EventArg* args, std::size_t count) {
    static_cast<RaiseLog*>(self)->Write(id, args, count);
}

void RaiseLog::Write(const std::string& id, const Quarrix::EventArg* args, std::size_t count) {
    // Without a file nothing is written, and after a failed write later raises stop here, which
    // keeps the error below to one message.
    if (!out_ || out_->Failed()) return;
    nlohmann::ordered_json line;
    line["frame"] = world_.time.frameCount;
    line["time"] = world_.time.unscaledTime;
    line["id"] = id;
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < count; ++i) {
        const Quarrix::EventArg& a = args[i];
        switch (a.kind) {
            case Quarrix::EventArg::Kind::Bool: values.push_back(a.b); break;
            case Quarrix::EventArg::Kind::Int: values.push_back(a.i); break;
            case Quarrix::EventArg::Kind::Float: values.push_back(engine::ShortestDouble(static_cast<float>(a.f))); break;
            case Quarrix::EventArg::Kind::Text: values.push_back(std::string(a.text)); break;
            case Quarrix::EventArg::Kind::Vec3:
                values.push_back({engine::ShortestDouble(a.v.x), engine::ShortestDouble(a.v.y), engine::ShortestDouble(a.v.z)});
                break;
            case Quarrix::EventArg::Kind::Object: {
                // A null component and a component without a node both give null in the list, so
                // an argument keeps its position in args.
                const engine::Node* node = a.object ? a.object->GetNode() : nullptr;
                values.push_back(node ? nlohmann::ordered_json(node->Name()) : nlohmann::ordered_json(nullptr));
                break;
            }
            case Quarrix::EventArg::Kind::Other: values.push_back("<" + std::string(a.text) + ">"); break;
        }
    }
    line["args"] = std::move(values);
    // This must come before dump(), which by default throws on text that is not valid UTF-8.
    engine::ShowInvalidBytes(line);
    // Each line is out as it happens, so whoever follows the file (tail -f, a test driving the window
    // from outside) sees the game's events while it runs.
    if (!out_->Write(line.dump() + '\n')) {
        engine::log::Error(out_->Error() + "; the events from frame " + std::to_string(world_.time.frameCount) + " on are not in it");
        return;
    }
    // Counts written lines only; a failed write has returned above.
    ++lines_;
}

std::shared_ptr<engine::OutputFile> OpenEventsFile(const std::string& path, std::string& error) {
    return engine::OutputFile::Open(path, "the events file", error);
}

}  // namespace roadsiege
