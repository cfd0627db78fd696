#pragma once
// The persistent string key-value store the game keeps its save record in.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/subsystem.hpp"

namespace engine {

class KeyValueStore : public Subsystem {
public:
    virtual bool Has(std::string_view key) const = 0;
    virtual std::optional<std::string> Get(std::string_view key) const = 0;
    // Durable before it returns. False (with the reason logged) if it could not be stored; what was
    // stored before under the key is then unchanged.
    virtual bool Set(std::string_view key, std::string_view value) = 0;
    virtual bool Delete(std::string_view key) = 0;
    // Every key and value, in key order (the runner's report).
    virtual std::map<std::string, std::string> All() const = 0;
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

}  // namespace engine
