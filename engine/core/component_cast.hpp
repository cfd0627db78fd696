#pragma once
// ComponentAs<T>(c): the component as a T, or none; what dynamic_cast answers, for code that asks
// it of every component of the scene in every frame (gathering what to draw and what to paint).
// dynamic_cast walks the component's class tree and compares type names each time it fails, which
// is most of the time; the answer depends only on the component's class, so it is worked out once
// per class and kept (cached_cast.hpp).
#include "engine/core/cached_cast.hpp"
#include "engine/core/component.hpp"

namespace engine {

template <class T>
const T* ComponentAs(const Component* c) {
    return CachedCast<const T>(c);
}

}  // namespace engine
