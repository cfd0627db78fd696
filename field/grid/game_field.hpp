#pragma once
// A level's field of columns and cells. Before its first frame it initialises the columns, opens the
// saved rows and places the saved cars; afterwards it collects the columns' results and ends the level
// ("LevelFinish") when every column is won or at the first loss, after saving the field.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix::Roadsiege {

class Column;
class DragCellsManager;
class SaveLoadGameFieldComponent;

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

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    std::vector<Column*> LiveColumns() const;
    void SaveField();

    // The level ends once: reports that arrive after the decision change nothing.
    bool isLevelFinished = false;
};

}  // namespace Quarrix::Roadsiege
