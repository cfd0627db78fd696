#pragma once
// Touches as the game reads them: the active fingers of this frame, each with its phase and its
// screen position in pixels (origin bottom-left). A source feeds them: scripted (tests and the
// headless runner) or the platform's (the windowed build).
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/subsystem.hpp"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

std::string_view ToString(TouchPhase phase);
std::optional<TouchPhase> TouchPhaseFromString(std::string_view text);

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.f};
};

class TouchSource {
public:
    virtual ~TouchSource() = default;
    // The touches of the frame about to run, in the order the fingers went down.
    virtual void Poll(std::vector<Touch>& out) = 0;
};

// Touches said ahead of time. Each call takes effect in the next polled frame; a finger that is down
// and was not moved reads as stationary; an ended or cancelled finger is reported once, then gone.
class ScriptedTouchSource final : public TouchSource {
public:
    void Begin(int fingerId, Vec2 position);
    void Move(int fingerId, Vec2 position);
    void End(int fingerId, Vec2 position);
    void End(int fingerId);  // at its last position
    void Cancel(int fingerId);
    // Sets a phase straight away (the runner's "touch PHASE X Y").
    void Set(int fingerId, TouchPhase phase, Vec2 position);
    bool IsDown(int fingerId) const;

    void Poll(std::vector<Touch>& out) override;

private:
    struct Finger {
        int id;
        Vec2 position;
        std::optional<TouchPhase> next;  // said for the coming frame
        bool over = false;               // ended or cancelled: reported once more, then dropped
    };
    Finger* Find(int id);
    const Finger* Find(int id) const;
    std::vector<Finger> fingers_;
};

// Told every frame's touches as the game will read them (a recording of the play).
class TouchObserver {
public:
    virtual ~TouchObserver() = default;
    virtual void OnTouches(std::uint64_t frame, const std::vector<Touch>& touches) = 0;
};

// The input subsystem: polls its source once at the start of every frame (the input phase).
class Input final : public Subsystem {
public:
    std::uint32_t Phases() const override { return static_cast<std::uint32_t>(Phase::Input); }
    void Run(Phase phase, World& world) override;

    void SetSource(TouchSource* source) { source_ = source; }
    void SetObserver(TouchObserver* observer) { observer_ = observer; }
    const std::vector<Touch>& Touches() const { return touches_; }
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }

private:
    TouchSource* source_ = nullptr;
    TouchObserver* observer_ = nullptr;
    std::vector<Touch> touches_;
};

}  // namespace engine
