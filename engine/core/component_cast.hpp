#pragma once
// ComponentAs<T>(c): the component as a T, or none; what dynamic_cast answers, for code that asks
// it of every component of the scene in every frame (gathering what to draw and what to paint).
// dynamic_cast walks the component's class tree and compares type names each time it fails, which
// is most of the time; the answer depends only on the component's class, so it is worked out once
// per class and kept. One table per T, on the main thread like everything of the game.
#include <typeinfo>
#include <unordered_map>

#include "engine/core/component.hpp"

namespace engine {

template <class T>
const T* ComponentAs(const Component* c) {
    if (!c) return nullptr;
    // By the class's type_info: one object per class (two where a class's code sits in two shared
    // libraries, which only costs a second entry).
    static std::unordered_map<const std::type_info*, bool> isA;
    const std::type_info* type = &typeid(*c);
    auto it = isA.find(type);
    if (it == isA.end()) it = isA.emplace(type, dynamic_cast<const T*>(c) != nullptr).first;
    return it->second ? static_cast<const T*>(c) : nullptr;
}

}  // namespace engine
