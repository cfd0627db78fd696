#pragma once
// Marks the point where a spawner's fighters appear (position and rotation of its node).
#include "engine/core/component.hpp"

class SpawnTransform : public engine::Component {};
