#include "battle/column/column_fighters.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void ColumnFighters::EndGameFighting(bool isPlayerWin) {
    isEnded = true;
    endedWithPlayerWin = isPlayerWin;
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::ColumnFighters> kColumnFightersType{"ColumnFighters"};
}  // namespace
