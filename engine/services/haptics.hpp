#pragma once
// The platform's haptics: short preset vibration patterns.
#include <memory>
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

// Keeps every pattern played, in order (the runner's report, tests), and passes each on to the
// device's haptics when there is one.
class RecordingHaptics final : public Haptics {
public:
    explicit RecordingHaptics(std::unique_ptr<Haptics> device = nullptr) : device_(std::move(device)) {}
    void Play(HapticPattern pattern) override {
        played_.push_back(pattern);
        if (device_) device_->Play(pattern);
    }
    const std::vector<HapticPattern>& Played() const { return played_; }
    void Clear() { played_.clear(); }
    // The device's own frame work (a pattern's later pulses) goes on as if it were the world's.
    std::uint32_t Phases() const override { return device_ ? device_->Phases() : 0; }
    void Run(Phase phase, World& world) override {
        if (device_) device_->Run(phase, world);
    }

private:
    std::unique_ptr<Haptics> device_;
    std::vector<HapticPattern> played_;
};

}  // namespace engine
