/*
 * Builds a shared AnimatorController from a content record, and describes to the reflection layer
 * the fields such a record is read from. The constants at the end map content names to struct
 * members, with required fields and ranges. After a load, the OnLoaded hook calls Build, which
 * replays the fields through the controller's own Add calls and turns a thrown refusal into a
 * returned message.
 */
#include "engine/anim/animator_controller_record.hpp"

#include <stdexcept>

#include "engine/reflect/registry.hpp"

namespace engine {

std::string AnimatorControllerRecord::Build() {
    // Dropped first, so a failed rebuild leaves no stale controller in the record; anyone sharing
    // the old one keeps it alive.
    controller.reset();
    auto built = std::make_shared<AnimatorController>(name);
    try {
        // Parameters, then states, then transitions: each Add call resolves names against what is
        // already there.
        for (const AnimatorParameterDef& p : parameters) {
            switch (p.type) {
                case AnimatorParameterType::Float: built->AddFloat(p.name, p.defaultFloat); break;
                case AnimatorParameterType::Bool: built->AddBool(p.name, p.defaultBool); break;
                case AnimatorParameterType::Trigger: built->AddTrigger(p.name); break;
            }
        }
        for (const AnimatorStateDef& s : states) built->AddState(s);
        // Checked before the transitions, which would otherwise fail first with a message about an
        // unknown state. With no transitions either, the controller would be finished with a
        // default state of -1.
        if (states.empty()) return "a controller needs at least one state";
        for (const AnimatorTransitionDef& t : transitions) built->AddTransition(t);
        for (const AnimatorTransitionDef& t : anyStateTransitions) built->AddAnyStateTransition(t);
        if (!defaultState.empty()) built->SetDefaultState(defaultState);
    } catch (const std::invalid_argument& e) {
        // The half-built controller dies with its local pointer, and the record's own stays null.
        return e.what();
    }
    controller = std::move(built);
    return {};
}

namespace {
// Objects in one source file are initialised from top to bottom, so the enums come before the
// structs whose fields use them, and the record comes last.
const reflect::EnumType<AnimatorParameterType> kParameterType{
    "AnimatorParameterType",
    {{"Float", AnimatorParameterType::Float}, {"Bool", AnimatorParameterType::Bool}, {"Trigger", AnimatorParameterType::Trigger}}};
const reflect::EnumType<AnimatorConditionMode> kConditionMode{"AnimatorConditionMode",
                                                              {{"If", AnimatorConditionMode::If},
                                                               {"IfNot", AnimatorConditionMode::IfNot},
                                                               {"Greater", AnimatorConditionMode::Greater},
                                                               {"Less", AnimatorConditionMode::Less}}};
const reflect::StructType<AnimatorParameterDef> kParameterDef{"AnimatorParameter", [](auto& t) {
    t.Field("name", &AnimatorParameterDef::name).Required()
        .Field("type", &AnimatorParameterDef::type).Required()
        .Field("defaultFloat", &AnimatorParameterDef::defaultFloat)
        .Field("defaultBool", &AnimatorParameterDef::defaultBool);
}};
const reflect::StructType<AnimationEvent> kEvent{"AnimationEvent", [](auto& t) {
    t.Field("time", &AnimationEvent::time).Required().Range(0, 1)
        .Field("functionName", &AnimationEvent::functionName).Required();
}};
const reflect::StructType<AnimatorStateDef> kState{"AnimatorState", [](auto& t) {
    // The minimum length is stricter than AddState's, which takes anything above 0: 0.005 is
    // possible only in code.
    t.Field("name", &AnimatorStateDef::name).Required()
        .Field("length", &AnimatorStateDef::length).Range(0.01, 3600)
        .Field("loop", &AnimatorStateDef::loop)
        .Field("speed", &AnimatorStateDef::speed).Range(0, 100)
        .Field("speedParameter", &AnimatorStateDef::speedParameter)
        .Field("events", &AnimatorStateDef::events);
}};
const reflect::StructType<AnimatorCondition> kCondition{"AnimatorCondition", [](auto& t) {
    t.Field("mode", &AnimatorCondition::mode)
        .Field("parameter", &AnimatorCondition::parameter).Required()
        .Field("threshold", &AnimatorCondition::threshold);
}};
// One description serves both transition lists, so from is not marked required: any-state
// transitions ignore it, and AddTransition refuses an empty one because no state has an empty
// name.
const reflect::StructType<AnimatorTransitionDef> kTransition{"AnimatorTransition", [](auto& t) {
    t.Field("from", &AnimatorTransitionDef::from)
        .Field("to", &AnimatorTransitionDef::to).Required()
        .Field("conditions", &AnimatorTransitionDef::conditions)
        .Field("hasExitTime", &AnimatorTransitionDef::hasExitTime)
        .Field("exitTime", &AnimatorTransitionDef::exitTime).Range(0, 1000)
        .Field("canTransitionToSelf", &AnimatorTransitionDef::canTransitionToSelf);
}};
const reflect::RecordType<AnimatorControllerRecord> kControllerRecord{"AnimatorController", [](auto& t) {
    t.Field("name", &AnimatorControllerRecord::name)
        .Field("parameters", &AnimatorControllerRecord::parameters)
        .Field("states", &AnimatorControllerRecord::states).Required()
        .Field("transitions", &AnimatorControllerRecord::transitions)
        .Field("anyStateTransitions", &AnimatorControllerRecord::anyStateTransitions)
        .Field("defaultState", &AnimatorControllerRecord::defaultState);
    t.OnLoaded([](AnimatorControllerRecord& r) { return r.Build(); });
}};
}  // namespace

}  // namespace engine
