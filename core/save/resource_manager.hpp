#pragma once
// The live money totals. Every change is announced on the bus; the totals enter the save record only
// when SaveResourceCount copies them (at the end of a level).
#include <utility>
#include <vector>

#include "core/save/resource_types.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix {
class SaveLoadController;

class ResourceManager : public engine::Component {
public:
    // The live totals, in the order their types were added; created holding Money = 0.
    std::vector<std::pair<ResourceType, int>> resources{{ResourceType::Money, 0}};

    void StartInit();
    void AddResourceCount(ResourceType type, MoneySource moneySource, int value);
    void SetResourceCount(ResourceType type, MoneySource moneySource, int value);
    int GetResourceCount(ResourceType type) const;
    void SaveResourceCount();

private:
    int* Find(ResourceType type);
    engine::Ref<SaveLoadController> mSaveLoad;
};

}  // namespace Quarrix
