#pragma once
// The game's state summed up in 64 bits, for a recording's checks: the level, the money, the field's
// cars, every fighter's place and hit points, the cars on the road and how many random numbers have
// been drawn. Two worlds that played the same game have the same checksum after every frame; a replay
// that goes another way shows it at the next check.
#include <cstdint>

namespace engine {
class World;
}

namespace roadsiege {

std::uint64_t WorldChecksum(engine::World& world);

}  // namespace roadsiege
