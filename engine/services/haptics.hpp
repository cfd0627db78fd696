#pragma once
// The platform's haptics: short preset vibration patterns.
#include <string_view>
#include <vector>

#include "engine/core/subsystem.hpp"

namespace engine {

enum class HapticPattern { Success, Failure, MediumImpact };

std::string_view ToString(HapticPattern pattern);

class Haptics : public Subsystem {
public:
    virtual void Play(HapticPattern pattern) = 0;
};

// For devices without a vibration motor, and the headless runner.
class NullHaptics final : public Haptics {
public:
    void Play(HapticPattern) override {}
};

// For tests: keeps every pattern played, in order.
class RecordingHaptics final : public Haptics {
public:
    void Play(HapticPattern pattern) override { played_.push_back(pattern); }
    const std::vector<HapticPattern>& Played() const { return played_; }
    void Clear() { played_.clear(); }

private:
    std::vector<HapticPattern> played_;
};

}  // namespace engine
