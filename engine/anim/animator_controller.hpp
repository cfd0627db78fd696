#pragma once
// The shared description of an animation state machine: parameters, states (clips) with their events,
// and transitions. Built once in code, then shared by every Animator that plays it:
//
//   auto c = std::make_shared<AnimatorController>("Fighter");
//   c->AddBool("Attack").AddFloat("attackSpeed", 1.f).AddTrigger("Death");
//   c->AddState({.name = "Idle"});
//   c->AddState({.name = "Attack", .length = 1.f, .speedParameter = "attackSpeed", .events = {{0.5f, "HitEnemy"}}});
//   c->AddState({.name = "Die", .length = 1.2f, .loop = false});
//   c->AddTransition({.from = "Idle", .to = "Attack", .conditions = {{AnimatorConditionMode::If, "Attack"}}});
//   c->AddAnyStateTransition({.to = "Die", .conditions = {{AnimatorConditionMode::If, "Death"}}});
//
// Add parameters before the states that use them and states before their transitions; the first state
// added is the default one unless SetDefaultState says otherwise. A mistake in the description (an
// unknown name, a duplicate, a condition that does not suit its parameter) throws std::invalid_argument
// naming the controller and the element at fault. Finish building before an Animator uses it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// The id of a parameter name (FNV-1a, 32 bits): the same on every run and platform, so ids may be
// kept in constants. It is never 0, which therefore names no parameter and can serve as a no-op id.
constexpr int AnimatorNameHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h == 0 ? 1u : h);
}

enum class AnimatorParameterType { Float, Bool, Trigger };
// "float", "bool" or "trigger", for messages.
const char* ToString(AnimatorParameterType type);

struct AnimatorParameter {
    std::string name;
    int nameHash = 0;  // Animator::StringToHash(name): the id game code addresses it by
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.f;
    bool defaultBool = false;
};

// A call made while a clip plays: at normalised time 0..1 of each pass through the clip, the node's
// components receive OnMessage(functionName).
struct AnimationEvent {
    float time = 0.f;
    std::string functionName{};
};

struct AnimatorStateDef {
    std::string name{};
    float length = 1.f;  // seconds of clip at speed 1
    bool loop = true;    // a clip that does not loop holds its last pose once it ends
    float speed = 1.f;
    // Optional: a float parameter the speed is multiplied by (negative products count as 0).
    std::string speedParameter{};
    std::vector<AnimationEvent> events{};
};

// If: a bool is true or a trigger is set. IfNot: a bool is false. Greater, Less: a float against threshold.
enum class AnimatorConditionMode { If, IfNot, Greater, Less };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter{};
    float threshold = 0.f;
};

// Taken when every condition holds (and, with an exit time, once the state's normalised time has
// reached it). A trigger in the conditions is consumed when the transition is taken. A transition
// needs at least one condition or an exit time.
struct AnimatorTransitionDef {
    std::string from{};  // ignored by AddAnyStateTransition
    std::string to{};
    std::vector<AnimatorCondition> conditions{};
    bool hasExitTime = false;
    // Normalised time of the source state. Below 1 on a looping state it is reached again on every
    // loop; otherwise it is reached once and stays reached.
    float exitTime = 1.f;
    // Only for transitions from any state: whether it may restart the state it leads to.
    bool canTransitionToSelf = false;
};

class AnimatorController {
public:
    // The compiled form the Animator runs on: names resolved to indexes.
    struct Condition {
        AnimatorConditionMode mode;
        int parameter;
        float threshold;
    };
    struct Transition {
        int from;  // -1: any state
        int to;
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime;
        bool canTransitionToSelf;
    };
    struct Event {
        float time;
        std::string functionName;
        mutable bool warnedUnhandled = false;  // one warning per event, however many animators play it
    };
    struct State {
        std::string name;
        float length;
        bool loop;
        float speed;
        int speedParameter;         // -1: none
        std::vector<Event> events;  // by time
    };

    explicit AnimatorController(std::string name);

    AnimatorController& AddFloat(std::string name, float defaultValue = 0.f);
    AnimatorController& AddBool(std::string name, bool defaultValue = false);
    AnimatorController& AddTrigger(std::string name);
    AnimatorController& AddState(const AnimatorStateDef& state);
    AnimatorController& AddTransition(const AnimatorTransitionDef& transition);
    AnimatorController& AddAnyStateTransition(const AnimatorTransitionDef& transition);
    AnimatorController& SetDefaultState(std::string_view name);

    const std::string& Name() const { return name_; }
    const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
    // The index of the parameter with this id, or -1.
    int ParameterIndex(int nameHash) const;
    const std::vector<State>& States() const { return states_; }
    int StateIndex(std::string_view name) const;
    int DefaultState() const { return defaultState_; }
    // Any-state transitions first, then each state's own, each group in the order added.
    const std::vector<Transition>& AnyStateTransitions() const { return anyTransitions_; }
    const std::vector<Transition>& TransitionsFrom(int state) const { return stateTransitions_[static_cast<std::size_t>(state)]; }
    // Whether a transition that may be taken from the state waits for an exit time: if not, whether
    // one holds changes only with the parameters.
    bool HasTimedTransitions(int state) const { return anyTimed_ || timedFrom_[static_cast<std::size_t>(state)]; }

private:
    AnimatorController& AddParameter(std::string name, AnimatorParameterType type, float f, bool b);
    Transition Compile(const AnimatorTransitionDef& t, int from, std::string_view where) const;
    [[noreturn]] void Fail(const std::string& what) const;

    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::unordered_map<int, int> parameterByHash_;
    std::vector<State> states_;
    std::vector<std::vector<Transition>> stateTransitions_;
    std::vector<Transition> anyTransitions_;
    std::vector<bool> timedFrom_;  // per state: one of its own transitions has an exit time
    bool anyTimed_ = false;        // an any-state transition has one
    int defaultState_ = -1;
};

}  // namespace engine
