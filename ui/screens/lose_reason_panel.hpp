#pragma once
// The lose screen's account of the level: why it was lost (which lane, what came through it, and
// whether that lane was left with nothing to defend it), what to try next, and what the level paid.
// Written each time the screen is shown, from the current level's field and the level's money.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Text;
}

namespace Quarrix::Roadsiege {

struct LoseReason;

// The reason as the panel words it: a headline of two lines and a tip for the retry.
struct LoseReasonWords {
    std::string headline;
    std::string tip;
};
LoseReasonWords WordLoseReason(const LoseReason& reason);

// A row of small tiles, one per lane of the field as the player sees them: the lost lane red with a
// warning sign, won lanes green, the others grey. Its tiles are made below its node, sized and
// spaced as authored, each time the lose screen is shown (the field's width changes between levels).
class LaneMap : public engine::Component {
public:
    engine::Vec2 tileSize{56.f, 76.f};
    float spacing = 14.f;

protected:
    void OnEnable() override;
};

class LoseReasonPanel : public engine::Component {
public:
    engine::Ref<engine::Text> reasonText;  // authored, each may be absent
    engine::Ref<engine::Text> tipText;
    engine::Ref<engine::Text> earnedText;

protected:
    void OnEnable() override;
};

}  // namespace Quarrix::Roadsiege
