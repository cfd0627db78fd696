#pragma once
// A store in memory whose reads or writes can be made to fail, as a damaged file or a full disk would
// make them: a failed read says Failed (never "absent"), a failed write leaves the value as it was.
// Both are counted like the real store counts them.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/key_value_store.hpp"

namespace engine::testing {

class FaultyStore final : public KeyValueStore {
public:
    bool failReads = false;
    bool failWrites = false;
    // A batch (Apply) fails at its change of this index (0 the first), -1 never: what the changes before
    // it did is undone, as a store on disk rolls its transaction back.
    int failBatchAt = -1;

    bool Has(std::string_view key) const override {
        if (failReads) {
            CountFailedRead();
            return false;
        }
        return values.count(std::string(key)) > 0;
    }
    std::optional<std::string> Get(std::string_view key) const override {
        ReadResult r = Read(key);
        if (!r.Found()) return std::nullopt;
        return r.value;
    }
    ReadResult Read(std::string_view key) const override {
        ReadResult r;
        ++reads;
        if (failReads) {
            CountFailedRead();
            r.status = ReadResult::Status::Failed;
            r.error = "disk I/O error";
            return r;
        }
        if (auto it = values.find(std::string(key)); it != values.end()) {
            r.status = ReadResult::Status::Found;
            r.value = it->second;
        }
        return r;
    }
    bool Set(std::string_view key, std::string_view value) override {
        ++writeAttempts;
        if (failWrites) {
            CountFailedWrite();
            return false;
        }
        values[std::string(key)] = std::string(value);
        return true;
    }
    bool Delete(std::string_view key) override {
        ++writeAttempts;
        if (failWrites) {
            CountFailedWrite();
            return false;
        }
        return values.erase(std::string(key)) > 0;
    }
    bool Apply(const std::vector<Change>& changes) override {
        if (failWrites || (failBatchAt >= 0 && failBatchAt < static_cast<int>(changes.size()))) {
            ++writeAttempts;
            CountFailedWrite();
            return false;
        }
        for (const Change& change : changes) {
            if (change.value) values[change.key] = *change.value;
            else values.erase(change.key);
        }
        ++writeAttempts;
        return true;
    }
    // A second place with more room (as a browser's IndexedDB beside its local storage), when hasAside:
    // KeepAside keeps the value in `aside` at once; AsideResult answers asideState, which the test moves.
    bool KeepAside(std::string_view prefix, std::string_view value, int kept) override {
        if (!hasAside) return false;
        const std::string p(prefix);
        for (int n = kept - 1; n >= 1; --n)
            if (auto it = aside.find(p + std::to_string(n)); it != aside.end()) aside[p + std::to_string(n + 1)] = it->second;
        aside[p + "1"] = std::string(value);
        return true;
    }
    AsideState AsideResult(std::string& error) const override {
        if (asideState == AsideState::Failed) error = "the other place is full too";
        return asideState;
    }
    std::string AsidePlace() const override { return "the other place"; }
    bool hasAside = false;
    AsideState asideState = AsideState::Pending;
    std::map<std::string, std::string> aside;

    std::map<std::string, std::string> All() const override {
        if (failReads) {
            CountFailedRead();
            return {};
        }
        return values;
    }

    // Straight at the contents, past the switches and the counts.
    std::map<std::string, std::string> values;
    mutable int reads = 0;
    int writeAttempts = 0;
};

}  // namespace engine::testing
