#pragma once
// Sound through SDL: the mixer's samples are queued on the device from the main thread, a little
// ahead of what it plays, so no callback runs on SDL's audio thread and nothing needs a lock. Without a
// device the mixer is still there and nothing is heard.
#include <vector>

#include "engine/audio/audio.hpp"

namespace engine::platform {

class SdlAudio final : public Audio {
public:
    SdlAudio();
    ~SdlAudio() override;
    bool HasDevice() const override { return device_ != 0; }
    // Tops the device's queue up; call it every time round the main loop.
    void Pump();
    // Paused: the device stops and its queue is dropped, so nothing stale plays on return.
    void SetPaused(bool paused);

private:
    unsigned device_ = 0;
    bool paused_ = false;
    std::vector<float> buffer_;
};

}  // namespace engine::platform
