#pragma once
// A level's field of columns and cells. Before its first frame it initialises the columns, opens the
// saved rows and places the saved cars; afterwards it collects the columns' results and ends the level
// ("LevelFinish") when every column is won or at the first loss, after saving the field.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix::Roadsiege {

class Column;
class DragCellsManager;
class SaveLoadGameFieldComponent;

// Why a level was lost, for the lose screen and the runner's report.
struct LoseReason {
    int column = -1;          // the column whose loss ended the level, its index in GameField::columns
    std::string enemy;        // what reached the player's end (Column::Breakthrough); empty if nothing did
    bool undefended = false;  // that column had no defender when the fight began
};

class GameField : public engine::Component {
public:
    std::vector<engine::Ref<Column>> columns;  // all columns below the field node, in template order
    int winRowsCount = 0;
    engine::Ref<Roadsiege::DragCellsManager> dragCellsManager;
    engine::Ref<SaveLoadGameFieldComponent> saveLoadComponent;

    Roadsiege::DragCellsManager* DragCellsManager() const { return dragCellsManager.Get(); }

    void OnFinishRow(Column* column, bool isWin);
    void FinishWin();
    void FinishLose();

    bool IsLevelFinished() const { return isLevelFinished; }
    // The columns without a defender (Column::HasDefender), and the open empty cells they have.
    int UndefendedColumns() const;
    int FreeCellsOfUndefendedColumns() const;
    // Set by the loss that ends the level; none before it and for a won level.
    const std::optional<Roadsiege::LoseReason>& LoseReason() const { return loseReason; }
    // Whether column i had a defender when the fight began (true before the fight).
    bool DefendedAtFight(std::size_t column) const { return column >= defendedAtFight.size() || defendedAtFight[column]; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    std::vector<Column*> LiveColumns() const;
    void OnStartFight();
    void SaveField();

    // The level ends once: reports that arrive after the decision change nothing.
    bool isLevelFinished = false;
    std::optional<Roadsiege::LoseReason> loseReason;
    std::vector<bool> defendedAtFight;
};

}  // namespace Quarrix::Roadsiege
