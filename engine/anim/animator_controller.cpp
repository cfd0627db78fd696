/*
 * Turns authored parameters, states and transitions into index-based tables, checking each one as
 * it is added. Names are resolved during the call that mentions them, which is why a parameter has
 * to precede the states and conditions naming it, and a state its transitions. states_,
 * stateTransitions_ and timedFrom_ grow by one entry together and share the state's index.
 * Refusals go through Fail, which throws before the call has changed a table, so the controller
 * keeps what it held before.
 */
#include "engine/anim/animator_controller.hpp"

#include <algorithm>
#include <stdexcept>

namespace engine {

const char* ToString(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

namespace {

// Bools go with If and IfNot, floats with Greater and Less; a trigger takes If alone, so no
// condition can wait for a trigger to be unset.
bool Suits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
        case AnimatorConditionMode::If: return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        case AnimatorConditionMode::IfNot: return type == AnimatorParameterType::Bool;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less: return type == AnimatorParameterType::Float;
    }
    return false;
}
}  // namespace

AnimatorController::AnimatorController(std::string name) : name_(std::move(name)) {}

void AnimatorController::Fail(const std::string& what) const {
    throw std::invalid_argument("AnimatorController '" + name_ + "': " + what);
}

AnimatorController& AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float f, bool b) {
    if (name.empty()) Fail("a parameter has an empty name");
    const int hash = AnimatorNameHash(name);
    // Lookups go by hash alone, so two different names with one hash could not be told apart
    // later; both cases are refused, each with its own message.
    if (auto it = parameterByHash_.find(hash); it != parameterByHash_.end()) {
        const std::string& other = parameters_[static_cast<std::size_t>(it->second)].name;
        if (other == name) Fail("parameter '" + name + "' is declared twice");
        Fail("parameters '" + other + "' and '" + name + "' have the same id; rename one");
    }
    // The size before the push is the new parameter's index: the third one added gets 2.
    parameterByHash_[hash] = static_cast<int>(parameters_.size());
    parameters_.push_back({std::move(name), hash, type, f, b});
    return *this;
}

AnimatorController& AnimatorController::AddFloat(std::string name, float defaultValue) {
    return AddParameter(std::move(name), AnimatorParameterType::Float, defaultValue, false);
}

AnimatorController& AnimatorController::AddBool(std::string name, bool defaultValue) {
    return AddParameter(std::move(name), AnimatorParameterType::Bool, 0.f, defaultValue);
}

AnimatorController& AnimatorController::AddTrigger(std::string name) {
    return AddParameter(std::move(name), AnimatorParameterType::Trigger, 0.f, false);
}

int AnimatorController::ParameterIndex(int nameHash) const {
    auto it = parameterByHash_.find(nameHash);
    return it == parameterByHash_.end() ? -1 : it->second;
}

// An empty name gives -1, since AddState lets no state have one.
int AnimatorController::StateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

AnimatorController& AnimatorController::AddState(const AnimatorStateDef& def) {
    const std::string where = "state '" + def.name + "'";
    if (def.name.empty()) Fail("a state has an empty name");
    if (StateIndex(def.name) >= 0) Fail(where + " is declared twice");
    // Negated so that a NaN length, for which the comparison is false, is refused as well.
    if (!(def.length > 0.f)) Fail(where + ": length must be above 0 seconds, not " + std::to_string(def.length));
    State s{def.name, def.length, def.loop, def.speed, -1, {}};
    if (!def.speedParameter.empty()) {
        s.speedParameter = ParameterIndex(AnimatorNameHash(def.speedParameter));
        if (s.speedParameter < 0) Fail(where + ": speedParameter '" + def.speedParameter + "' is not a parameter; add it first");
        if (parameters_[static_cast<std::size_t>(s.speedParameter)].type != AnimatorParameterType::Float)
            Fail(where + ": speedParameter '" + def.speedParameter + "' must be a float parameter");
    }
    for (const AnimationEvent& e : def.events) {
        if (!(e.time >= 0.f && e.time <= 1.f))
            Fail(where + ": event '" + e.functionName + "' has time " + std::to_string(e.time) + ", outside 0..1");
        if (e.functionName.empty()) Fail(where + ": an event has an empty functionName");
        s.events.push_back({e.time, e.functionName});
    }
    // Stable, so events at equal times keep their authored order: A at 0.5, B at 0.2 and C at 0.5
    // become B, A, C.
    std::stable_sort(s.events.begin(), s.events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
    states_.push_back(std::move(s));
    stateTransitions_.emplace_back();
    timedFrom_.push_back(false);
    // Only the first state finds -1 here, so a later AddState never overrides SetDefaultState.
    if (defaultState_ < 0) defaultState_ = 0;
    return *this;
}

// Resolves the target and parameter names to indexes, leaving storage to the caller. The from
// index is taken as given and t.from is not read, so -1 can mark any state; where only begins the
// error messages.
AnimatorController::Transition AnimatorController::Compile(const AnimatorTransitionDef& t, int from, std::string_view where) const {
    const std::string at = std::string(where) + " to '" + t.to + "'";
    Transition out{from, StateIndex(t.to), {}, t.hasExitTime, t.exitTime, t.canTransitionToSelf};
    if (out.to < 0) Fail(at + ": no state '" + t.to + "'; add the state first");
    // With neither, nothing would hold the transition back.
    if (t.conditions.empty() && !t.hasExitTime) Fail(at + ": needs a condition or an exit time");
    // Refuses NaN too. Values above 1 are allowed: 2.5 falls in the middle of a looping clip's
    // third pass.
    if (t.hasExitTime && !(t.exitTime >= 0.f)) Fail(at + ": exitTime must be 0 or more");
    for (const AnimatorCondition& c : t.conditions) {
        const int p = ParameterIndex(AnimatorNameHash(c.parameter));
        if (p < 0) Fail(at + ": condition on '" + c.parameter + "', which is not a parameter");
        const AnimatorParameterType type = parameters_[static_cast<std::size_t>(p)].type;
        if (!Suits(c.mode, type)) Fail(at + ": the condition on '" + c.parameter + "' does not suit a " + ToString(type) + " parameter");
        out.conditions.push_back({c.mode, p, c.threshold});
    }
    return out;
}

AnimatorController& AnimatorController::AddTransition(const AnimatorTransitionDef& t) {
    const int from = StateIndex(t.from);
    if (from < 0) Fail("transition from '" + t.from + "': no such state; add the state first");
    Transition compiled = Compile(t, from, "transition from '" + t.from + "'");
    // Set only once Compile has accepted the transition, and read before compiled is moved from.
    // Without the flag, HasTimedTransitions could report that only parameters matter for this
    // state.
    if (compiled.hasExitTime) timedFrom_[static_cast<std::size_t>(from)] = true;
    stateTransitions_[static_cast<std::size_t>(from)].push_back(std::move(compiled));
    return *this;
}

AnimatorController& AnimatorController::AddAnyStateTransition(const AnimatorTransitionDef& t) {
    anyTransitions_.push_back(Compile(t, -1, "transition from any state"));
    if (anyTransitions_.back().hasExitTime) anyTimed_ = true;
    return *this;
}

AnimatorController& AnimatorController::SetDefaultState(std::string_view name) {
    const int i = StateIndex(name);
    if (i < 0) Fail("default state '" + std::string(name) + "': no such state");
    defaultState_ = i;
    return *this;
}

}  // namespace engine
