#pragma once
// The look of the player's car at each merge level: a body in the level's paint, a cabin with its
// windows, wheels with hubs, lights and bumpers; the higher the level, the bigger and bolder the car
// (a compact, a sports car, a pickup, a monster truck). The car faces +Z, down its column.
#include <memory>

#include "engine/core/math.hpp"
#include "engine/render/material.hpp"

namespace engine {
class Node;
}

namespace roadsiege::looks {

inline constexpr int kCarLookLevels = 4;

// The paint of each level (the body's material colour).
engine::Vec4 CarPaint(int level);
// The mesh of the body at that level, for the renderer already on the body node.
const char* CarBodyMesh(int level);
// Adds the car's visible parts below `body` (the node with the body's renderer), and points that
// renderer at the level's body mesh.
void AddCarLook(engine::Node& body, int level);

}  // namespace roadsiege::looks
