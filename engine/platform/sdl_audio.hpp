#pragma once
// Sound through SDL: the mixer's samples are queued on the device from the main thread, a little
// ahead of what it plays, so no callback runs on SDL's audio thread and nothing needs a lock. Without a
// device the mixer is still there and nothing is heard.
#include <vector>

#include "engine/audio/audio.hpp"

namespace engine::platform {

struct SdlAudioOptions {
    // False: the device is opened only by Open. A browser lets a page make sound only once the player
    // has touched it, so the page opens it then.
    bool openNow = true;
    // Seconds of sound queued ahead of the device: small enough to feel instant, large enough to
    // outlast the gap between two turns of the main loop.
    float aheadSeconds = 0.06f;
};

class SdlAudio final : public Audio {
public:
    explicit SdlAudio(SdlAudioOptions options = {});
    ~SdlAudio() override;
    bool HasDevice() const override { return device_ != 0; }
    // Opens the device, the first time only; true when there is one. Without one the game is silent.
    bool Open();
    // Whether Open has been tried (by the constructor or a call).
    bool Tried() const { return tried_; }
    // Tops the device's queue up; call it every time round the main loop.
    void Pump();
    // Paused: the device stops and its queue is dropped, so nothing stale plays on return.
    void SetPaused(bool paused);
    // Seconds of sound handed to the device so far.
    double QueuedSeconds() const;

private:
    SdlAudioOptions options_;
    unsigned device_ = 0;
    bool tried_ = false;
    bool paused_ = false;
    double framesQueued_ = 0.0;
    std::vector<float> buffer_;
};

}  // namespace engine::platform
