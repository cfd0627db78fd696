#pragma once

namespace Quarrix {

// Which position of the level list plays level number levelIndex: the list once in order, then
// cycling from cycleLevelOffset for ever. Needs listLength > cycleLevelOffset >= 0 (the game manager
// refuses a negative offset at start-up); a shorter list plays its last level for every number beyond it.
int LevelTemplatePosition(int levelIndex, int listLength, int cycleLevelOffset);
// levelIndex modulo the list length (the plain remainder, for per-level tables).
int ClampLevelIndex(int levelIndex, int listLength);

}  // namespace Quarrix
