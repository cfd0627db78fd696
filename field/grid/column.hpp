#pragma once
// One lane of the field, from the player's end to the prison station. Owns its cells (in template
// order), its coloring line, its two fighter managers and its prison station, and reports the end of
// its battle through FinishColumn.
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "core/util/notification.hpp"

namespace Quarrix::Roadsiege {

class Cell;
class ColumnColoringLine;
class EnemyColumnSpawnersManager;
class PlayerColumnFightersManager;
class PrisonStation;

// How a column's battle went, as the field accepted it: the column that lost the level is Lost, the
// ones still undecided then stay Playing.
enum class ColumnOutcome { Playing, Won, Lost };

class Column : public engine::Component {
public:
    std::vector<engine::Ref<Cell>> cells;  // every cell below the column node, in template order
    engine::Ref<ColumnColoringLine> columnColoringLine;
    // (this column, isPlayerWin), raised when the column's battle is decided; subscription order.
    Notification<Column*, bool> FinishColumn;

    int Length() const { return static_cast<int>(cells.size()); }
    // The cell at index, or none when index >= Length.
    Cell* GetCell(int index) const;

    Roadsiege::PlayerColumnFightersManager* PlayerColumnFightersManager() const { return playerColumnFightersManager.Get(); }
    EnemyColumnSpawnersManager* EnemySpawnersManager() const { return enemySpawnersManager.Get(); }
    Roadsiege::PrisonStation* PrisonStation() const { return prisonStation.Get(); }
    bool IsColumnDone() const { return isColumnDone; }
    ColumnOutcome Outcome() const { return outcome; }
    void SetOutcome(ColumnOutcome value) { outcome = value; }

    // Whether anything in the column's cells sends player fighters down it: a car, or an authored post
    // with a fighter spawner. A column without one is lost as soon as its first enemy walks through.
    bool HasDefender() const;
    // The kind of enemy that reached the player's end (its node's name, which is its template's), set
    // by the loss trigger before it reports the loss; empty until then.
    const std::string& Breakthrough() const { return breakthrough; }
    void RecordBreakthrough(std::string enemyKind) { breakthrough = std::move(enemyKind); }

    // Tells every cell its column (snapping authored contents) and wires the coloring line.
    void StartInit();
    // Raises FinishColumn, if anyone listens. Called by the finish triggers.
    void FinishWithCallAction(bool isPlayerWin);
    // Ends the column's battle on both sides.
    void Finish(bool isPlayerWin);
    void FinishRowColoring(bool isPlayerWin);

protected:
    void Awake() override;

private:
    engine::Ref<Roadsiege::PlayerColumnFightersManager> playerColumnFightersManager;
    engine::Ref<EnemyColumnSpawnersManager> enemySpawnersManager;
    engine::Ref<Roadsiege::PrisonStation> prisonStation;
    bool isColumnDone = false;
    ColumnOutcome outcome = ColumnOutcome::Playing;
    std::string breakthrough;
};

}  // namespace Quarrix::Roadsiege
