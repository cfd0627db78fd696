#pragma once
// Bullet's memory. Its broadphase trees are made of 56-byte nodes and 88-byte proxies, allocated one by
// one; through malloc they lie 96 and 128 bytes apart and mostly straddle two cache lines, and a ray
// cast reads about thirty of them. Installed, every Bullet block of up to 128 bytes comes from slots
// of 64 or 128 bytes aligned on cache lines, packed in chunks; larger blocks still come from malloc.
//
// The hook is global to the process and not thread-safe (Bullet runs on the game's one thread), slots
// are reused but chunks are never given back. Builds with AddressSanitizer keep Bullet's own
// allocator, so that every block stays visible to it.
namespace engine {

// Routes Bullet's allocations through the pools from now on; later calls do nothing. Blocks Bullet
// made before are freed as before.
void InstallBulletMemory();

}  // namespace engine
