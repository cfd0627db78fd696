#pragma once
// The ad-mediation SDK; the game only ever opens its debugging screen.
#include "engine/core/log.hpp"
#include "engine/core/subsystem.hpp"

namespace engine {

class AdMediation : public Subsystem {
public:
    virtual void ShowMediationDebugger() = 0;
};

// No ad network in this build: opening the debugger is only logged and counted.
class LocalAdMediation final : public AdMediation {
public:
    void ShowMediationDebugger() override {
        ++debuggerOpened_;
        log::Info("AdMediation: the mediation debugger would open here (no ad network in this build)");
    }
    int DebuggerOpenCount() const { return debuggerOpened_; }

private:
    int debuggerOpened_ = 0;
};

}  // namespace engine
