/*
 * Plays the states of an AnimatorController. Each frame Animation::Run calls Advance, which takes
 * at most one transition, moves the clip time on and sends the clip events it passed to the node.
 * Time counts clip lengths, not seconds: 2.25 is a quarter of the way into the third pass of a
 * loop. Parameters of all types are held as floats in values_, in the controller's parameter
 * order, and both setters and transitions work on them. Event handlers may disable, destroy or
 * redirect the animator, so state is checked again after each one.
 */
#include "engine/anim/animator.hpp"
#include "engine/reflect/registry.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation.hpp"
#include "engine/anim/animator_controller_record.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {
// Returned by reference when there is no controller or no state, so they have to outlive the call.
const std::vector<AnimatorParameter> kNoParameters;
const std::string kNoState;

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }

// Allowed only before the first OnEnable. FireEvents holds references into the controller while
// handlers run, and replacing it there could free what is being read.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    if (everEnabled_) {
        log::Warning(Where() + ": SetController: the animator has already played; give it its controller before its node goes live");
        return;
    }
    controller_ = std::move(controller);
    // One value per parameter the controller has at this moment, bools and triggers as 1 or 0.
    // Find refuses an index beyond this size.
    values_.clear();
    state_ = -1;
    settled_ = false;
    if (!controller_) return;
    for (const AnimatorParameter& p : controller_->Parameters())
        values_.push_back(p.type == AnimatorParameterType::Float ? p.defaultFloat : (p.defaultBool ? 1.f : 0.f));
    state_ = controller_->DefaultState();
}

void Animator::SetControllerRecord(const AnimatorControllerRecord* record) { SetController(record ? record->controller : nullptr); }

Animator::~Animator() {
    // system_ is null after OnDisable, and also when the Animation subsystem was destroyed first,
    // so the slot is given up only once.
    if (system_) system_->Unregister(*this);
}

std::string Animator::Where() const {
    std::string s = "Animator on '" + (GetNode() ? GetNode()->Name() : std::string("?")) + "'";
    if (controller_) s += " (controller '" + controller_->Name() + "')";
    return s;
}

// --- parameters ------------------------------------------------------------------------------

int Animator::Find(int id, std::string_view name, AnimatorParameterType type, const char* operation, bool triggerToo) const {
    // Setters and getters turn an id into an index into values_ here, or -1 if refused. Id 0 and a
    // missing controller are refused silently; the other refusals log a warning.
    if (id == 0 || !controller_) return -1;
    const int i = controller_->ParameterIndex(id);
    const auto what = [&] { return name.empty() ? "id " + std::to_string(id) : "'" + std::string(name) + "'"; };
    if (i < 0) {
        log::Warning(Where() + ": " + operation + ": no parameter " + what());
        return -1;
    }
    if (static_cast<std::size_t>(i) >= values_.size()) {
        log::Warning(Where() + ": " + operation + ": parameter " + what() + " was added to the controller after this Animator was made; finish the controller first");
        return -1;
    }
    const AnimatorParameterType actual = controller_->Parameters()[static_cast<std::size_t>(i)].type;
    // Only GetBool passes triggerToo: a pending trigger can be read as a bool, but SetBool on a
    // trigger is refused.
    if (actual != type && !(triggerToo && actual == AnimatorParameterType::Trigger)) {
        log::Warning(Where() + ": " + operation + ": parameter " + what() + " is a " + ToString(actual) + ", not a " + ToString(type));
        return -1;
    }
    return i;
}

void Animator::SetBool(int id, bool value) { Write(Find(id, {}, AnimatorParameterType::Bool, "SetBool"), value ? 1.f : 0.f); }
void Animator::SetBool(std::string_view name, bool value) {
    Write(Find(StringToHash(name), name, AnimatorParameterType::Bool, "SetBool"), value ? 1.f : 0.f);
}
void Animator::SetFloat(int id, float value) { Write(Find(id, {}, AnimatorParameterType::Float, "SetFloat"), value); }
void Animator::SetFloat(std::string_view name, float value) { Write(Find(StringToHash(name), name, AnimatorParameterType::Float, "SetFloat"), value); }
// A trigger stays set across frames until a transition that tests it is taken or ResetTrigger
// clears it. Entering a state through Play does not use it up.
void Animator::SetTrigger(int id) { Write(Find(id, {}, AnimatorParameterType::Trigger, "SetTrigger"), 1.f); }
void Animator::SetTrigger(std::string_view name) { Write(Find(StringToHash(name), name, AnimatorParameterType::Trigger, "SetTrigger"), 1.f); }
void Animator::ResetTrigger(int id) { Write(Find(id, {}, AnimatorParameterType::Trigger, "ResetTrigger"), 0.f); }
void Animator::ResetTrigger(std::string_view name) { Write(Find(StringToHash(name), name, AnimatorParameterType::Trigger, "ResetTrigger"), 0.f); }
bool Animator::GetBool(int id) const {
    const int i = Find(id, {}, AnimatorParameterType::Bool, "GetBool", true);
    return i >= 0 && values_[static_cast<std::size_t>(i)] != 0.f;
}
bool Animator::GetBool(std::string_view name) const {
    const int i = Find(StringToHash(name), name, AnimatorParameterType::Bool, "GetBool", true);
    return i >= 0 && values_[static_cast<std::size_t>(i)] != 0.f;
}
float Animator::GetFloat(int id) const {
    const int i = Find(id, {}, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? values_[static_cast<std::size_t>(i)] : 0.f;
}
float Animator::GetFloat(std::string_view name) const {
    const int i = Find(StringToHash(name), name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? values_[static_cast<std::size_t>(i)] : 0.f;
}

const std::vector<AnimatorParameter>& Animator::parameters() const {
    return controller_ ? controller_->Parameters() : kNoParameters;
}

// --- states ----------------------------------------------------------------------------------

const std::string& Animator::CurrentStateName() const {
    return state_ >= 0 ? controller_->States()[static_cast<std::size_t>(state_)].name : kNoState;
}

// Entering the current state again also restarts it. The new entries_ value tells a running
// FireEvents that its events are out of date, and fresh_ makes an event at time 0 due.
void Animator::Enter(int state) {
    state_ = state;
    settled_ = false;
    time_ = 0.0;
    prevTime_ = 0.0;
    fresh_ = true;
    ++entries_;
}

void Animator::Play(std::string_view state, float normalizedTime) {
    const int i = controller_ ? controller_->StateIndex(state) : -1;
    if (i < 0) {
        log::Warning(Where() + ": Play: no state '" + std::string(state) + "'");
        return;
    }
    Enter(i);
    // Both times are set, so nothing before the starting point counts as passed. Play at 0.5 does
    // not fire an event at exactly 0.5, while a start at 0 does fire one at 0.
    time_ = prevTime_ = std::max(0.0, static_cast<double>(normalizedTime));
    fresh_ = normalizedTime <= 0.f;
}

bool Animator::ExitTimeReached(float exitTime) const {
    if (exitTime <= 0.f) return true;
    const auto& s = controller_->States()[static_cast<std::size_t>(state_)];
    // An exit time of 1 or more counts passes from entry: 2.5 is reached halfway through the third
    // pass and stays reached. Below 1 on a loop, the moment comes round once per pass.
    if (!s.loop || exitTime >= 1.f) return time_ >= static_cast<double>(exitTime);
    // On a loop, only a pass over exitTime in the last advance counts (exitTime + k for a whole k).
    const double e = static_cast<double>(exitTime);
    // With exitTime 0.75 and an advance from 1.7 to 1.8, k is 1 and 1.75 lies past 1.7, so it
    // counts. From 1.8 to 1.9 it no longer does, and a transition whose conditions failed waits
    // for the next pass.
    const double k = std::floor(time_ - e);
    return k >= 0.0 && e + k > prevTime_;
}

// All conditions must hold together; a transition with neither conditions nor exit time holds at
// once. Greater and Less are strict, so a value equal to the threshold meets neither.
bool Animator::Holds(const AnimatorController::Transition& t) const {
    if (t.hasExitTime && !ExitTimeReached(t.exitTime)) return false;
    for (const auto& c : t.conditions) {
        const float v = values_[static_cast<std::size_t>(c.parameter)];
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v != 0.f; break;
            case AnimatorConditionMode::IfNot: ok = v == 0.f; break;
            case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
            case AnimatorConditionMode::Less: ok = v < c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::TakeTransition() {
    if (settled_) return false;
    const AnimatorController::Transition* taken = nullptr;
    for (const auto& t : controller_->AnyStateTransitions()) {
        // Without this, a bool that stays true would enter the same state again every frame and
        // its clip would never get past the start.
        if (t.to == state_ && !t.canTransitionToSelf) continue;
        if (Holds(t)) {
            taken = &t;
            break;
        }
    }
    if (!taken) {
        for (const auto& t : controller_->TransitionsFrom(state_)) {
            if (Holds(t)) {
                taken = &t;
                break;
            }
        }
    }
    if (!taken) {
        // Nothing held, and without timed transitions only a parameter change can alter that, so
        // later frames skip the search. Whatever changes values_ must also clear settled_, or the
        // change goes unnoticed.
        settled_ = !controller_->HasTimedTransitions(state_);
        return false;
    }
    // Only the triggers this transition tested are used up; others stay pending for a later one.
    for (const auto& c : taken->conditions)
        if (controller_->Parameters()[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
            values_[static_cast<std::size_t>(c.parameter)] = 0.f;
    Enter(taken->to);
    return true;
}

void Animator::Advance(float dt) {
    if (state_ < 0 || !(dt > 0.f) || !IsActiveAndEnabled() || IsDestroyed()) return;
    // Comes before the state is looked up, since it may change state_. Exit times are therefore
    // judged on the previous advance, and a newly entered state already receives this frame's
    // time.
    TakeTransition();
    const auto& s = controller_->States()[static_cast<std::size_t>(state_)];
    // Playing backwards is not supported: a negative factor holds the pose (two must not cancel out).
    float rate = s.speed;
    if (s.speedParameter >= 0) rate *= values_[static_cast<std::size_t>(s.speedParameter)];
    rate = std::max(rate, 0.f) * std::max(speed, 0.f);
    // A float parameter can hold infinity or NaN, which would stay in time_ until the next state
    // is entered; the pose is held instead.
    if (!std::isfinite(rate)) rate = 0.f;
    prevTime_ = time_;
    // For example, 0.1 seconds at rate 2 on a clip of length 0.5 adds 0.4.
    time_ += static_cast<double>(dt) * static_cast<double>(rate) / static_cast<double>(s.length);
    // If time stood still, fresh_ is kept, so an event at time 0 still fires on the first real
    // step.
    if (time_ <= prevTime_) return;
    const bool fromStart = fresh_;
    fresh_ = false;
    FireEvents(prevTime_, time_, fromStart);
}

void Animator::FireEvents(double t0, double t1, bool fromStart) {
    const auto& s = controller_->States()[static_cast<std::size_t>(state_)];
    if (s.events.empty()) return;
    Ref<Animator> self(this);
    const std::uint64_t entry = entries_;
    // However fast a loop plays, a frame fires at most one pass of its events: the last pass it reaches,
    // (t1 - 1, t1]. A blow a frame is what a fighter can land; thousands would stall the frame, and a
    // speed that no double can count passes of would never end it.
    if (s.loop && t1 - t0 > 1.0) {
        // From 0.2 to 3.5 the span becomes 2.5 to 3.5, so events at 0.4 and 0.9 fire once each,
        // 0.9 first. The start is left out because an event there falls due again at t1.
        t0 = t1 - 1.0;
        fromStart = false;
    }
    // A clip that does not loop plays once: its events lie in the first pass only.
    const double end = s.loop ? t1 : std::min(t1, 1.0);
    // For a clip that does not loop, any span starting at 1 or later is past pass 0 and fires
    // nothing.
    const double lastPass = s.loop ? std::floor(t1) : 0.0;
    // (t0, t1] now spans at most two passes.
    for (int k = 0; k < 2; ++k) {
        const double pass = std::floor(t0) + k;
        if (pass > lastPass) return;
        for (const auto& e : s.events) {
            const double at = pass + static_cast<double>(e.time);
            if (at > end) return;  // events are sorted by time, and passes follow each other
            if (at < t0 || (at == t0 && !fromStart)) continue;
            const bool handled = GetNode()->SendMessage(e.functionName);
            // self is tested first because the handler may have freed this object. entries_ is
            // compared rather than state_, so that a restart of the same state is noticed too; the
            // frame's remaining events are then dropped.
            if (!self || !IsActiveAndEnabled() || IsDestroyed() || entries_ != entry) return;  // the handler changed things
            if (!handled && !e.warnedUnhandled) {
                // The flag sits on the controller's event, so animators sharing a controller log
                // this once between them.
                e.warnedUnhandled = true;
                log::Warning(Where() + ": clip event '" + e.functionName + "' of state '" + s.name +
                             "' has no receiver; give a component on the node an OnMessage that handles it");
            }
        }
    }
}

// --- lifecycle -------------------------------------------------------------------------------

void Animator::OnEnable() {
    // Enabling again restarts at the default state but keeps the parameter values. The first
    // enable skips this, so a Play made beforehand stands.
    if (everEnabled_ && controller_) Enter(controller_->DefaultState());
    everEnabled_ = true;
    World& world = GetWorld();
    // Enabled in frame 10, it first advances in frame 11, whether or not frame 10's animation
    // phase has already run.
    startFrame_ = world.time.frameCount + 1;
    if (Animation* system = world.GetSubsystem<Animation>()) {
        system->Register(*this);
    } else if (!warnedNoSystem_) {
        warnedNoSystem_ = true;
        log::Warning(Where() + " will not play: the world has no Animation subsystem; add it with world.AddSubsystem<engine::Animation>()");
    }
    if (!controller_) log::Warning(Where() + " has no controller and plays nothing");
}

void Animator::OnDisable() {
    if (system_) system_->Unregister(*this);
}

namespace {
// The range binds content files only; code may set speed to anything, and Advance treats a
// negative value as 0.
const reflect::ComponentType<Animator> kAnimator{"Animator", [](auto& t) {
    t.Field("speed", &Animator::speed).Range(0, 100).Property("controller", &Animator::SetControllerRecord);
}};
}  // namespace

}  // namespace engine
