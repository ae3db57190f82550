// TEMPORARY stubs, replaced by the real sound player and jukebox.
#include <SDL_mixer.h>
#include <cstdlib>
#include "engine/report.h"
#include "engine/sound.h"
#include "jukebox/jukebox.h"
// Opens the audio device in the constructor and closes it in the destructor, while each playback,
// volume and state call does nothing or returns 0 or false. Only the shared musicFinished flag is
// kept: markMusicFinished sets it and hasMusicFinished reads it. The jukebox finds no tracks and
// uses each file name unchanged as its resource name.
volatile uint8_t SoundPlayer::musicFinished = 0;
// If the device cannot be opened, this reports the SDL error, shuts SDL down and ends the process
// with status 1.
SoundPlayer::SoundPlayer(int f, uint16_t fmt, int c, int cs) { if (Mix_OpenAudio(f, fmt, c, cs) == -1) { reportSdlError("_Mix_OpenAudio: "); SDL_Quit(); std::exit(1); } }
SoundPlayer::~SoundPlayer() { Mix_CloseAudio(); }
void SoundPlayer::playMusic(const std::string&, int16_t) {}
void SoundPlayer::fadeInMusic(const std::string&, uint16_t, int16_t) {}
void SoundPlayer::playSample(const std::string&, int16_t, int16_t) {}
uint16_t SoundPlayer::setSampleVolume(const std::string&, int16_t) { return 0; }
uint16_t SoundPlayer::setChannelVolume(int16_t, int16_t) { return 0; }
uint16_t SoundPlayer::setMusicVolume(int16_t) { return 0; }
bool SoundPlayer::isMusicPlaying() { return false; }
bool SoundPlayer::isMusicPaused() { return false; }
void SoundPlayer::togglePause() {}
void SoundPlayer::fadeOutMusic(uint16_t) {}
void SoundPlayer::haltMusic() {}
bool SoundPlayer::hasMusicFinished() { return musicFinished; }
void SoundPlayer::markMusicFinished() { musicFinished = 1; }
std::vector<std::string> scanJukebox(const std::string&) { return {}; }
std::string trackResourceName(const std::string& f) { return f; }
void playTrack(Application&, bool) {}
void stopJukebox(Application&) {}
void jukeboxBackward(Application&) {}
void jukeboxForward(Application&) {}
