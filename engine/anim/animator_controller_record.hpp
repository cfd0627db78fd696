#pragma once
// An animation state machine authored in a content file: the same description AnimatorController is
// built from in code, read field by field and built once, when the load finishes. An Animator names it
// in its "controller" field; every Animator made from the same record shares the one controller.
//
//   {"type": "AnimatorController", "name": "Fighter",
//    "parameters": [{"name": "Attack", "type": "Bool"}, {"name": "attackSpeed", "type": "Float", "defaultFloat": 1}],
//    "states": [{"name": "Idle"},
//               {"name": "Attack", "length": 1, "speedParameter": "attackSpeed",
//                "events": [{"time": 0.5, "functionName": "HitEnemy"}]}],
//    "transitions": [{"from": "Idle", "to": "Attack", "conditions": [{"mode": "If", "parameter": "Attack"}]}],
//    "anyStateTransitions": [...], "defaultState": "Idle"}
//
// A description the controller refuses (an unknown name, a duplicate, a condition that does not suit
// its parameter) fails the load with the controller's own message, naming the element at fault.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.hpp"

namespace engine {

// One parameter as authored: bools take defaultBool, floats defaultFloat, triggers neither.
struct AnimatorParameterDef {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.f;
    bool defaultBool = false;
};

struct AnimatorControllerRecord {
    std::string name = "Controller";
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> transitions;
    std::vector<AnimatorTransitionDef> anyStateTransitions;
    std::string defaultState;  // empty: the first state

    // Built from the fields above when the load finishes; none before, or when they were refused.
    std::shared_ptr<const AnimatorController> controller;

    // Builds controller from the description: empty when it is sound, else what is wrong with it.
    std::string Build();
};

}  // namespace engine
