#pragma once
// The long-lived wrapper around the game analytics service. It survives scene changes; a second one
// destroys its own node. Without a service registered in the world every call is skipped.
#include <string>

#include "engine/core/component.hpp"

class GAManager : public engine::Component {
public:
    static GAManager* Instance();

    void Init();
    void OnFinishLevel(int id);
    void OnFailedLevel(int id);
    void OnStartLevel(int id);
    void OnFirstStartGame();
    void OnStartGame();
    void OnPurchaseUpgrade(const std::string& itemName, float count, int levelID);
    void RevardActivate(int levelID, const std::string& rewardName);
    void EventActivate(int levelID, const std::string& rewardName);

    bool IsInit() const { return isInit; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool isInit = false;
};
