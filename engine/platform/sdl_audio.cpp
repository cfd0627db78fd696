#include "engine/platform/sdl_audio.hpp"

#include <SDL.h>

#include "engine/core/log.hpp"

namespace engine::platform {
namespace {
constexpr int kRate = 44100;
constexpr float kAhead = 0.06f;  // seconds queued ahead of the device: small enough to feel instant
}  // namespace

SdlAudio::SdlAudio() : Audio(kRate) {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        log::Info("audio: no audio system; the game is silent");
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        log::Info(std::string("audio: no audio device (") + SDL_GetError() + "); the game is silent");
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    if (device_) SDL_CloseAudioDevice(device_);
}

void SdlAudio::Pump() {
    if (!device_ || paused_) return;
    const auto queuedFrames = static_cast<int>(SDL_GetQueuedAudioSize(device_) / (2 * sizeof(float)));
    const int target = static_cast<int>(kAhead * static_cast<float>(kRate));
    if (queuedFrames >= target) return;
    const int frames = target - queuedFrames;
    buffer_.resize(static_cast<std::size_t>(frames) * 2);
    GetMixer().Mix(buffer_.data(), static_cast<std::size_t>(frames));
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

void SdlAudio::SetPaused(bool paused) {
    if (!device_ || paused == paused_) return;
    paused_ = paused;
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    if (paused) SDL_ClearQueuedAudio(device_);
}

}  // namespace engine::platform
