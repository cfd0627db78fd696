#pragma once
// Before the fight, a lane with nothing to defend it is shown for what it is, a lost level: while the
// fight can be started (the level not yet fighting, its fight button shown), every lane of the field
// without a car or a post gets a warning sign floating over it and its empty open cells pulse red.
// The first time a player sees it (once per player: the save controller's hints), a short text says
// why. The signs and plates are made from authored templates below this component's node and kept
// for reuse.
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Node;
class Template;
}  // namespace engine

namespace Quarrix::Roadsiege {

class GameField;

class UndefendedLaneWarnings : public engine::Component {
public:
    static constexpr const char* kHintName = "EmptyLane";

    const engine::Template* signTemplate = nullptr;   // authored: floats over a lane
    const engine::Template* plateTemplate = nullptr;  // authored: lies on an empty cell; its renderers pulse
    engine::Ref<engine::Node> hint;                   // authored, may be absent: the first-time text
    float hintSeconds = 5.f;                          // how long the first-time text stays up

    // The lanes warned of this frame, by their index in the field, and whether the text is up.
    const std::vector<int>& WarnedLanes() const { return warned; }
    bool HintShown() const;

protected:
    void LateUpdate() override;

private:
    engine::Node* Take(std::vector<engine::Ref<engine::Node>>& pool, std::size_t i, const engine::Template* tmpl);
    void Show(const GameField* field);

    std::vector<engine::Ref<engine::Node>> signs, plates;
    std::vector<int> warned;
    float pulse = 0.f;
    float hintLeft = 0.f;
};

}  // namespace Quarrix::Roadsiege
