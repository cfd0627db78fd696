#pragma once
// Marks a node whose collider stops a driving car at once.
#include "engine/core/component.hpp"

class CarObstacle : public engine::Component {};
