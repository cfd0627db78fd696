#pragma once
// Forwards level ends to the publisher's SDK, with the 1-based number of the level that was running
// when "StartNewLevel" last came (0 before any). Without the SDK in the world the reports are skipped.
#include <string>

#include "engine/core/component.hpp"
#include "engine/services/publisher_sdk.hpp"

namespace Quarrix::Roadsiege {

class AnalyticsManager : public engine::Component {
public:
    int current_id = 0;

    void OnStartNewLevel();
    void OnLevelFinish(bool isWin);
    void SendEnd(const std::string& level_id, engine::LevelResult result);
    void SendStart(const std::string& level_id);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Quarrix::Roadsiege
