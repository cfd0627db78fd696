#pragma once
// A small map that remembers the order its keys were first added in. The save record's maps are
// written in that order, and they hold one or two entries, so a vector searched in order is both the
// simplest and the fastest choice.
#include <cstddef>
#include <utility>
#include <vector>

namespace Quarrix {

template <class Key, class Value>
class InsertionOrderedMap {
public:
    using Entry = std::pair<Key, Value>;

    bool Contains(const Key& key) const { return Find(key) != nullptr; }
    Value* Find(const Key& key) {
        for (auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    const Value* Find(const Key& key) const {
        for (const auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    // Replacing a value keeps the entry where it was; a new key goes to the end.
    Value& Set(const Key& key, Value value) {
        if (Value* v = Find(key)) return *v = std::move(value);
        return entries_.emplace_back(key, std::move(value)).second;
    }
    // The entry for key, added at the end holding `value` if it is missing.
    Value& GetOrAdd(const Key& key, Value value) {
        if (Value* v = Find(key)) return *v;
        return entries_.emplace_back(key, std::move(value)).second;
    }
    void Clear() { entries_.clear(); }

    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    // Order matters: two maps with the same entries in another order are written differently.
    bool operator==(const InsertionOrderedMap&) const = default;

private:
    std::vector<Entry> entries_;
};

}  // namespace Quarrix
