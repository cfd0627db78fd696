#pragma once
// Writes the cars standing on the field into the save record at every level end, and stands them back
// in their cells when the next field starts. A stored grid that does not fit the level's field (more
// columns or cells, a merge level the merge list does not have) is loaded as far as it fits; what is
// skipped is logged, the first few cars of each kind by name and the rest as one count.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix {
class SaveLoadController;
}

namespace Quarrix::Roadsiege {

class Column;
class CoreMergeConfig;
class SimpleCarGrid;

class SaveLoadGameFieldComponent : public engine::Component {
public:
    engine::Ref<SaveLoadController> saveLoadController;
    const CoreMergeConfig* coreMergeConfig = nullptr;

    // Takes the save controller and the merge config from the game manager.
    void StartInit();
    void LoadGameField(const std::vector<Column*>& columns);
    void SaveGameField(const std::vector<Column*>& columns);

    // The grid the field holds now: [column][cell], (-1, 0) for a cell without a car.
    static SimpleCarGrid BuildGrid(const std::vector<Column*>& columns);
};

}  // namespace Quarrix::Roadsiege
