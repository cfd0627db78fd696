#pragma once
// The persistent string key-value store the game keeps its save record in.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/subsystem.hpp"

namespace engine {

class KeyValueStore : public Subsystem {
public:
    // What a read found. A failed read (a damaged file, an I/O error) says nothing about the key: the
    // value may well be there, so it must never be taken for "absent".
    struct ReadResult {
        enum class Status { Found, Absent, Failed };
        Status status = Status::Absent;
        std::string value;  // the stored bytes, when Found
        std::string error;  // the reason, when Failed

        bool Found() const { return status == Status::Found; }
        bool Failed() const { return status == Status::Failed; }
    };

    virtual bool Has(std::string_view key) const = 0;
    // The value, or none when the key is absent or could not be read; Read tells the two apart.
    virtual std::optional<std::string> Get(std::string_view key) const = 0;
    // A store that can fail to read overrides this; the default never fails.
    virtual ReadResult Read(std::string_view key) const {
        ReadResult result;
        if (std::optional<std::string> value = Get(key)) {
            result.status = ReadResult::Status::Found;
            result.value = std::move(*value);
        }
        return result;
    }
    // Durable before it returns. False (with the reason logged) if it could not be stored; what was
    // stored before under the key is then unchanged.
    virtual bool Set(std::string_view key, std::string_view value) = 0;
    virtual bool Delete(std::string_view key) = 0;

    // One change of a batch: the key's new value, or none to remove the key.
    struct Change {
        std::string key;
        std::optional<std::string> value;
    };
    // Every change of the batch or none of them, in order, durable before it returns: a crash part way
    // leaves the store as it was before the batch or as it is after it. False (with the reason logged)
    // if the batch could not be stored; every key then holds what it held before. Removing an absent
    // key is no failure. This default undoes what it had done when a change fails, which makes it whole
    // for stores that cannot fail part way on their own (memory); a store on disk overrides it with one
    // transaction.
    virtual bool Apply(const std::vector<Change>& changes);

    // A store that has a second place with far more room beside it (the browser's IndexedDB beside its
    // local storage) can keep there a value too large for the store itself: under prefix + "1", the
    // ones kept there before moved to prefix + "2" and so on up to prefix + `kept`, all at once. It
    // works in the background: false when the store has no such place (or could not start), else
    // AsideResult tells how it went, and AsidePlace names the place for messages.
    enum class AsideState { Pending, Kept, Failed };
    virtual bool KeepAside(std::string_view prefix, std::string_view value, int kept) {
        (void)prefix, (void)value, (void)kept;
        return false;
    }
    virtual AsideState AsideResult(std::string& error) const {
        error = "this store has no other place to keep a value";
        return AsideState::Failed;
    }
    virtual std::string AsidePlace() const { return std::string(); }

    // Every key and value, in key order (the runner's report).
    virtual std::map<std::string, std::string> All() const = 0;

    // Reads (Has, Get, Read, All) and writes (Set, Delete) that failed since the store was made, as
    // counted by the implementation. The runner stops at the first failed read and ends with exit
    // code 1 when a write failed.
    int FailedReads() const { return failedReads_; }
    int FailedWrites() const { return failedWrites_; }

protected:
    void CountFailedRead() const { ++failedReads_; }
    void CountFailedWrite() { ++failedWrites_; }

private:
    mutable int failedReads_ = 0;
    int failedWrites_ = 0;
};

// For unit tests: the same behaviour, nothing on disk.
class MemoryStore final : public KeyValueStore {
public:
    bool Has(std::string_view key) const override { return values_.find(std::string(key)) != values_.end(); }
    std::optional<std::string> Get(std::string_view key) const override {
        auto it = values_.find(std::string(key));
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    bool Set(std::string_view key, std::string_view value) override {
        ++writes_;
        values_[std::string(key)] = std::string(value);
        return true;
    }
    bool Delete(std::string_view key) override { return values_.erase(std::string(key)) > 0; }
    std::map<std::string, std::string> All() const override { return values_; }
    int Writes() const { return writes_; }

private:
    std::map<std::string, std::string> values_;
    int writes_ = 0;
};

inline bool KeyValueStore::Apply(const std::vector<Change>& changes) {
    std::vector<std::pair<const Change*, ReadResult>> done;
    done.reserve(changes.size());
    bool ok = true;
    for (const Change& change : changes) {
        ReadResult before = Read(change.key);
        if (before.Failed()) {
            ok = false;
            break;
        }
        bool applied = true;
        if (change.value) {
            applied = Set(change.key, *change.value);
        } else if (!Delete(change.key)) {
            // False for an absent key too: only a key that is still there is a failure.
            const ReadResult after = Read(change.key);
            applied = !after.Found() && !after.Failed();
        }
        if (!applied) {
            ok = false;
            break;
        }
        done.emplace_back(&change, std::move(before));
    }
    if (ok) return true;
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        if (it->second.Found()) Set(it->first->key, it->second.value);
        else Delete(it->first->key);
    }
    return false;
}

}  // namespace engine
