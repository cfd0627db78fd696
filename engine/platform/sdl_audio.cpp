/*
 * Feeds SDL's audio queue from the mixer, as much as is needed each time. Open gets the device,
 * Pump measures what is still queued and mixes only the shortfall, and SetPaused stops the flow. A
 * device_ of zero means there is none, and Pump then does nothing.
 */
#include "engine/platform/sdl_audio.hpp"

#include <SDL.h>

#include "engine/core/log.hpp"

namespace engine::platform {
namespace {
constexpr int kRate = 44100;
}  // namespace

SdlAudio::SdlAudio(SdlAudioOptions options) : Audio(kRate), options_(options) {
    if (options_.openNow) Open();
}

SdlAudio::~SdlAudio() {
    if (device_) SDL_CloseAudioDevice(device_);
}

bool SdlAudio::Open() {
    if (tried_) return device_ != 0;
    // Set before the attempt, so a failure counts too and later calls return false without trying
    // again.
    tried_ = true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        log::Info("audio: no audio system; the game is silent");
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    SDL_AudioSpec have{};
    // The final 0 allows no change of format: SDL converts if it must, and Pump can count on
    // stereo floats at kRate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        log::Info(std::string("audio: no audio device (") + SDL_GetError() + "); the game is silent");
        return false;
    }
    // SDL opens a device paused, so it has to be started here, unless SetPaused(true) came before
    // Open.
    SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
    return true;
}

void SdlAudio::Pump() {
    if (!device_ || paused_) return;
    const auto queuedFrames = static_cast<int>(SDL_GetQueuedAudioSize(device_) / (2 * sizeof(float)));
    const int target = static_cast<int>(options_.aheadSeconds * static_cast<float>(kRate));
    if (queuedFrames >= target) return;
    // With 0.06 s ahead the target is about 2646 frames; if 2000 are queued, 646 are mixed, which
    // is 1292 floats.
    const int frames = target - queuedFrames;
    buffer_.resize(static_cast<std::size_t>(frames) * 2);
    GetMixer().Mix(buffer_.data(), static_cast<std::size_t>(frames));
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
    framesQueued_ += frames;
}

void SdlAudio::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (!device_) return;
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    if (paused) SDL_ClearQueuedAudio(device_);
}

// Frames that a pause cleared from the queue stay in this count.
double SdlAudio::QueuedSeconds() const { return framesQueued_ / kRate; }

}  // namespace engine::platform
