#pragma once
// An animation controller on a node: the parameters of a shared AnimatorController, and the state
// machine playing it. The Animation subsystem advances it once a frame on scaled time; clip events
// call OnMessage(functionName) on the node's active and enabled components.
//
// Parameters are addressed by id (StringToHash of the name, which may be kept in a constant) or by
// name. An unknown id or name, or one of the wrong type, is ignored with a warning; id 0, which no
// name hashes to, is ignored silently.
//
// Each frame the Animation subsystem, for every active and enabled Animator:
//   1. takes at most one transition whose conditions hold (any-state transitions first, then the
//      current state's own, each in the order added); a transition's triggers are consumed, and the
//      new state starts at normalised time 0;
//   2. advances the current state's time by the frame's scaled delta times its speed, and fires the
//      clip events passed on the way: each at most once per pass through the clip, as many times as
//      the clip looped within the frame, in time order. Events at time 0 fire as the state starts.
// An event handler may deactivate, disable or destroy anything: the Animator stops firing events as
// soon as it is no longer active and enabled, is sent to another state, or it or its node is destroyed.
// Unlike most components, a destroyed Animator stops at once rather than at the end of the frame: a
// fighter destroyed in its Update must not land one more blow from its attack clip.
//
// An Animator enabled during a frame first advances in the next one. Re-enabled, it starts again from
// the default state; parameter values are kept (a pooled object comes back with the settings it had).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.hpp"
#include "engine/core/component.hpp"

namespace engine {

class Animation;
struct AnimatorControllerRecord;

class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    ~Animator() override;

    static constexpr int StringToHash(std::string_view name) { return AnimatorNameHash(name); }

    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value);
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value);
    // A trigger stays set until a transition consumes it or it is reset.
    void SetTrigger(int id);
    void SetTrigger(std::string_view name);
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name);
    // Of a bool, or of a trigger (whether it is set). False for an unknown parameter.
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const;
    // 0 for an unknown parameter.
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const;
    // Every parameter of the controller with its type and id (empty without a controller).
    const std::vector<AnimatorParameter>& parameters() const;

    const AnimatorController* Controller() const { return controller_.get(); }
    // Gives the animator its controller, with every parameter at its default and the default state.
    // For templates: an Animator already playing keeps what it has (the change is refused with a warning).
    void SetController(std::shared_ptr<const AnimatorController> controller);
    // The controller an authored record built (content files name the record in "controller").
    void SetControllerRecord(const AnimatorControllerRecord* record);
    // The state playing now ("" without a controller).
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view name) const { return CurrentStateName() == name; }
    // Time in the current state in clip lengths: the whole part counts the loops played.
    double NormalizedTime() const { return time_; }
    // Jumps to a state at once; no transition is involved and no trigger consumed.
    void Play(std::string_view state, float normalizedTime = 0.f);

    // Playback speed of the whole animator, on top of each state's own speed and speed parameter
    // (0 holds the pose; negative counts as 0). Kept across disabling, like the parameters.
    float speed = 1.f;

    // One frame of the state machine, dt in scaled seconds; does nothing unless active and enabled
    // and not destroyed.
    // The Animation subsystem calls it.
    void Advance(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Animation;

    int Find(int id, std::string_view name, AnimatorParameterType type, const char* operation, bool triggerToo = false) const;
    // A parameter of index i takes value.
    void Write(int i, float value) {
        if (i < 0) return;
        values_[static_cast<std::size_t>(i)] = value;
        settled_ = false;
    }
    void Enter(int state);
    bool TakeTransition();
    bool Holds(const AnimatorController::Transition& t) const;
    bool ExitTimeReached(float exitTime) const;
    void FireEvents(double t0, double t1, bool fromStart);
    std::string Where() const;

    std::shared_ptr<const AnimatorController> controller_;
    // What every frame's advance reads comes next, ahead of the parameters: thousands of animators
    // are out of the caches by their next frame, and each further line read is a wait.
    std::uint64_t startFrame_ = 0;
    int state_ = -1;
    bool fresh_ = true;  // no time has passed in this state yet (events at 0 are due)
    // The last look found no transition to take, and neither the parameters nor the state have
    // changed since: nothing can hold now unless one of the state's transitions waits for a time.
    bool settled_ = false;
    double time_ = 0.0;      // normalised, since entering the state
    double prevTime_ = 0.0;  // before the last advance: exit times are crossings of (prevTime_, time_]
    // Per parameter; bools and triggers as 0 or 1. Held in the animator itself up to a dozen (a
    // fighter's controller has eight): every frame reads the playing state's speed from it, and a
    // separate block would be one more cache miss for each of thousands of animators.
    class Values {
    public:
        void clear() {
            heap_.clear();
            size_ = 0;
        }
        void push_back(float v) {
            if (size_ < kInline) inline_[size_] = v;
            else heap_.push_back(v);
            ++size_;
        }
        std::size_t size() const { return size_; }
        float& operator[](std::size_t i) { return i < kInline ? inline_[i] : heap_[i - kInline]; }
        float operator[](std::size_t i) const { return i < kInline ? inline_[i] : heap_[i - kInline]; }

    private:
        static constexpr std::size_t kInline = 12;
        float inline_[kInline] = {};
        std::size_t size_ = 0;
        std::vector<float> heap_;  // beyond the first kInline
    };
    Values values_;
    std::uint64_t entries_ = 0;  // grows on every state entry, so event firing can tell it was sent away
    bool everEnabled_ = false;
    bool warnedNoSystem_ = false;

    Animation* system_ = nullptr;  // while registered
    std::size_t slot_ = 0;
};

}  // namespace engine
