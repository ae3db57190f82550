// The sound player: audio device, music and samples by resource name, looked
// up in the resource manager it is given.
#pragma once
#include <SDL.h>
#include <cstdint>
#include <memory>
#include <string>
#include "engine/resources.h"

class SoundPlayer {
public:
    // Opens the audio device; resources must outlive the player's calls that
    // take a name. Null when the device cannot be opened: error is then the
    // one line to report ("_Mix_OpenAudio: " and the reason).
    static std::unique_ptr<SoundPlayer> open(ResourceManager& resources, int frequency,
                                             uint16_t format, int channels, int chunkSize,
                                             std::string& error);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    void playMusic(const std::string& name, int16_t loops);
    void fadeInMusic(const std::string& name, uint16_t fadeMs, int16_t loops);
    void playSample(const std::string& name, int16_t loops, int16_t channel);
    uint16_t setSampleVolume(const std::string& name, int16_t volume);
    uint16_t setChannelVolume(int16_t channel, int16_t volume);
    uint16_t setMusicVolume(int16_t volume);
    bool isMusicPlaying();
    bool isMusicPaused();
    void togglePause();
    void fadeOutMusic(uint16_t fadeMs);
    void haltMusic();
    bool hasMusicFinished();
    void markMusicFinished();

    ResourceManager& resources;
    // Set on the audio thread by the mixer's music-finished hook, which
    // takes no argument to find a player by: one flag for the process, as
    // there is one mixer.
    static volatile uint8_t musicFinished;

private:
    explicit SoundPlayer(ResourceManager& resourcesArg) : resources(resourcesArg) {}
};
