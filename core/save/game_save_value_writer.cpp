// The stored form of the save record: one compact JSON object, members in declaration order.
#include <nlohmann/json.hpp>

#include "core/save/save_load_controller.hpp"

namespace Quarrix {
namespace {

using OrderedJson = nlohmann::ordered_json;

// Keeps the map's own order, because the ordered JSON type does not sort its keys. The names must
// be the ones in the reader's tables, which refuse an unknown name and with it the whole record.
template <class Key>
OrderedJson MapToJson(const InsertionOrderedMap<Key, std::int32_t>& map) {
    OrderedJson object = OrderedJson::object();
    for (const auto& [key, value] : map) {
        const std::string_view name = ToString(key);
        if (name.empty()) continue;  // an unnamed key could not be read back
        object[std::string(name)] = value;
    }
    return object;
}

// No grid is written as null and a grid without columns as [], and the reader keeps the two apart.
// The outer array holds columns, matching At(column, cell).
OrderedJson GridToJson(const std::optional<Roadsiege::SimpleCarGrid>& grid) {
    if (!grid) return nullptr;
    OrderedJson columns = OrderedJson::array();
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        OrderedJson column = OrderedJson::array();
        for (int j = 0; j < grid->CellsPerColumn(); ++j) {
            const Roadsiege::SimpleCar& car = grid->At(i, j);
            OrderedJson cell = OrderedJson::object();
            cell["MergeIndex"] = car.MergeIndex;
            cell["Cost"] = car.Cost;
            column.push_back(std::move(cell));
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

}  // namespace

// The keys must be spelled as in the reader's kMemberNames. A key it does not know is skipped
// without an error, and that member would come back with its initial value.
std::string SaveLoadController::GameSaveValue::ToJson() const {
    OrderedJson j = OrderedJson::object();
    j["Resources"] = MapToJson(Resources);
    j["LevelNumber"] = LevelNumber;
    j["MoneyCount"] = MoneyCount;
    j["GameFieldValues"] = GridToJson(GameFieldValues);
    j["OpenRowsCount"] = OpenRowsCount;
    j["LastOpenCarIndex"] = LastOpenCarIndex;
    j["BuyContentCosts"] = MapToJson(BuyContentCosts);
    j["isOnVibration"] = isOnVibration;
    j["isOnSounds"] = isOnSounds;
    j["isOnBackgroundSound"] = isOnBackgroundSound;
    j["TutorialIndex"] = TutorialIndex;
    return j.dump();
}

}  // namespace Quarrix
