#pragma once
// One rising price (a car or a row): loaded from the save record when the UI manager starts (a
// negative stored price counts as none stored), raised by costStep after each purchase (stopping at
// the 32-bit limits), and stored only when a level ends.
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "field/shop/buy_contet_type.hpp"

namespace engine {
class Text;
}

namespace Quarrix {
class SaveLoadController;
}

namespace Quarrix::Roadsiege {

class BuyContentCostController : public engine::Component {
public:
    BuyContetType contentType = BuyContetType::Car;
    std::int32_t startCost = 250;
    std::int32_t costStep = 0;
    engine::Ref<engine::Text> costText;  // may be absent: the price then works unseen

    std::int32_t Cost = 0;
    engine::Ref<SaveLoadController> saveLoad;

    void StartInit();
    void GrowinUpCost();
    void UpdateCostByLevelFinish(bool isWin);
    void UpdateCostText();
    // What a car of that merge level has cost, built from level-0 cars bought in a row at the
    // current price: n * Cost + costStep * n * (n - 1) / 2 with n = 2^carIndex.
    std::int32_t GetPotentialCostForCar(int carIndex) const;
};

}  // namespace Quarrix::Roadsiege
