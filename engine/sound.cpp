// The sound player: opens the audio device and plays, fades, pauses and
// sets the volume of music and samples held by the resource manager.
// Built on SDL_mixer; the only code run on the audio thread is onMusicFinished.
#include "engine/sound.h"

#include <SDL_mixer.h>

#include "engine/report.h"

volatile uint8_t SoundPlayer::musicFinished = 0;

namespace {

// Set once fadeOutMusic has installed the music-finished callback.
bool finishedHookInstalled = false;

// Runs on the audio thread when music ends; it only stores the flag.
void onMusicFinished() {
    SoundPlayer::musicFinished = 1;
}

// Only "repeat until stopped" (-1) and "play once" (0) are accepted.
bool acceptedLoops(int16_t loops) {
    return loops == -1 || loops == 0;
}

}  // namespace

std::unique_ptr<SoundPlayer> SoundPlayer::open(ResourceManager& resources, int frequency,
                                               uint16_t format, int channels, int chunkSize,
                                               std::string& error) {
    // Some audio back-ends fail without an error text of their own; never
    // report an older, unrelated one in its place.
    SDL_ClearError();
    if (Mix_OpenAudio(frequency, format, channels, chunkSize) == -1) {
        const char* reason = SDL_GetError();
        error = std::string("_Mix_OpenAudio: ") +
                (reason[0] != '\0' ? reason : "the audio device could not be opened");
        return nullptr;
    }
    return std::unique_ptr<SoundPlayer>(new SoundPlayer(resources));
}

SoundPlayer::~SoundPlayer() {
    Mix_CloseAudio();
}

void SoundPlayer::playMusic(const std::string& name, int16_t loops) {
    if (!acceptedLoops(loops)) return;
    if (Mix_PlayMusic(resources.getMusic(name), loops) == -1) reportSdlError("_Mix_Play_Music: ");
}

void SoundPlayer::fadeInMusic(const std::string& name, uint16_t fadeMs, int16_t loops) {
    if (!acceptedLoops(loops)) return;
    if (Mix_FadeInMusic(resources.getMusic(name), loops, fadeMs) == -1) {
        reportSdlError("_Mix_FadeInMusic: ");
    }
}

void SoundPlayer::playSample(const std::string& name, int16_t loops, int16_t channel) {
    if (!acceptedLoops(loops)) return;
    if (Mix_PlayChannelTimed(channel, resources.getSample(name), loops, -1) == -1) {
        reportSdlError("_Mix_PlayChannel: ");
    }
}

uint16_t SoundPlayer::setSampleVolume(const std::string& name, int16_t volume) {
    Mix_Chunk* chunk = resources.getSample(name);
    if (chunk == nullptr) return 0;
    return static_cast<uint16_t>(Mix_VolumeChunk(chunk, volume));
}

uint16_t SoundPlayer::setChannelVolume(int16_t channel, int16_t volume) {
    return static_cast<uint16_t>(Mix_Volume(channel, volume));
}

uint16_t SoundPlayer::setMusicVolume(int16_t volume) {
    return static_cast<uint16_t>(Mix_VolumeMusic(volume));
}

bool SoundPlayer::isMusicPlaying() {
    return Mix_PlayingMusic() == 1;
}

bool SoundPlayer::isMusicPaused() {
    return Mix_PausedMusic() == 1;
}

void SoundPlayer::togglePause() {
    if (!isMusicPlaying()) return;
    if (isMusicPaused()) {
        Mix_ResumeMusic();
    } else {
        Mix_PauseMusic();
    }
}

void SoundPlayer::fadeOutMusic(uint16_t fadeMs) {
    if (!isMusicPlaying()) return;
    Mix_HookMusicFinished(onMusicFinished);
    finishedHookInstalled = true;
    musicFinished = 0;
    Mix_FadeOutMusic(fadeMs);
}

void SoundPlayer::haltMusic() {
    if (!isMusicPlaying()) return;
    Mix_HaltMusic();
    // The mixer runs the callback only when music ends on the audio thread,
    // not on a halt; a halt ends the music all the same.
    if (finishedHookInstalled) musicFinished = 1;
}

bool SoundPlayer::hasMusicFinished() {
    return musicFinished != 0;
}

void SoundPlayer::markMusicFinished() {
    musicFinished = 1;
}
