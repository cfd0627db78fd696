#pragma once
// CachedCast<T>(s): what dynamic_cast<T*>(s) answers, looked up in a table. Finding a component by
// type, an interface on a node (a fighter's ray asks the node it hit for its IFightable every frame)
// or the life cell behind an interface pointer all ask it of objects whose class answers the same
// every time; dynamic_cast walks the class tree and compares type names each time, most of all when
// the answer is no. Here the answer, an offset from the S to its T or "none", is worked out once per
// class (by dynamic_cast) and kept in a small open-addressed table keyed by the class's type_info, one
// table per (T, S) pair, on the main thread like everything of the game.
//
// S must occur once in every class it is asked of (true of Component, Tracked and the game's
// interfaces), so that the offset depends on the class alone.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {
namespace cast_detail {

class Table {
public:
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;

    // The offset kept for the class, or false when the class has not been asked of yet.
    bool Find(const std::type_info* type, std::ptrdiff_t& offset) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Hash(type) & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (s.type == type) {
                offset = s.offset;
                return true;
            }
            if (!s.type) return false;
        }
    }
    void Add(const std::type_info* type, std::ptrdiff_t offset) {
        if (2 * (used_ + 1) > slots_.size()) Grow();
        Put(type, offset);
        ++used_;
    }

private:
    struct Slot {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
    };
    static std::size_t Hash(const std::type_info* type) {
        const auto bits = reinterpret_cast<std::uintptr_t>(type);
        return static_cast<std::size_t>((bits >> 4) ^ (bits >> 12));
    }
    void Put(const std::type_info* type, std::ptrdiff_t offset) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = Hash(type) & mask;
        while (slots_[i].type) i = (i + 1) & mask;
        slots_[i] = {type, offset};
    }
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.size() * 2, Slot{});
        for (const Slot& s : old)
            if (s.type) Put(s.type, s.offset);
    }

    std::vector<Slot> slots_ = std::vector<Slot>(32);
    std::size_t used_ = 0;
};

}  // namespace cast_detail

template <class T, class S>
T* CachedCast(S* s) {
    static_assert(std::is_polymorphic_v<S>, "CachedCast needs a polymorphic source, as dynamic_cast does");
    if (!s) return nullptr;
    using Byte = std::conditional_t<std::is_const_v<S>, const char, char>;
    static cast_detail::Table table;
    const std::type_info* type = &typeid(*s);
    std::ptrdiff_t offset = 0;
    if (!table.Find(type, offset)) {
        T* t = dynamic_cast<T*>(s);
        offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(s) : cast_detail::Table::kNone;
        table.Add(type, offset);
    }
    if (offset == cast_detail::Table::kNone) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(s) + offset);
}

}  // namespace engine
