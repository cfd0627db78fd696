#pragma once
// How a car drives, and how a bought car swoops into its cell.
#include <vector>

#include "engine/core/math.hpp"

struct CarMoveConfig {
    float moveSpeed = 5.f;  // world units per second

    float MoveSpeed() const { return moveSpeed; }
};

struct CarMoveToCellConfig {
    // Seconds the swoop into the cell takes: a time, whatever the name says.
    float moveToCellSpeed = 0.5f;
    // Waypoint offsets from the target cell; only x and z are used.
    std::vector<engine::Vec3> moveToCellPath;

    float MoveToCellSpeed() const { return moveToCellSpeed; }
    const std::vector<engine::Vec3>& MoveToCellPath() const { return moveToCellPath; }
};
