// The jukebox: lists the music files of one folder and plays them one at a
// time through the resource manager and the sound player, with play, stop,
// backward and forward.
#include "jukebox/jukebox.h"

#include <dirent.h>

#include "engine/format.h"
#include "engine/resources.h"
#include "engine/sound.h"

namespace {

const char* const kNoMusic = "No music in the jukebox.";
const uint16_t kFadeInMs = 3000;
const uint16_t kFadeOutMs = 3000;
const int32_t kSkipDebounceMs = 800;

bool looksLikeMusic(const std::string& name) {
    for (const char* ext : {".mp3", ".ogg", ".mod", ".mid"}) {
        if (name.find(ext) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> scanJukebox(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (looksLikeMusic(name)) names.push_back(name);
    }
    closedir(dir);
    return names;
}

std::string trackResourceName(const std::string& fileName) {
    std::string name = fileName;
    for (char& c : name) {
        if (c == ' ') c = '_';
    }
    return name;
}

void Jukebox::open(const std::string& folder) {
    folder_ = folder;
    index_ = 0;
    tracks_ = scanJukebox(folder);
}

std::optional<std::string> Jukebox::play(ResourceManager& resources, SoundPlayer& sound,
                                         bool force) {
    if (tracks_.empty()) return kNoMusic;
    const int last = static_cast<int>(tracks_.size()) - 1;
    if (index_ < 0) {
        index_ = 0;
        return play(resources, sound, false);
    }
    if (index_ > last) {
        index_ = last;
        return play(resources, sound, false);
    }
    if (sound.isMusicPlaying() && !force) return std::nullopt;
    if (force) sound.haltMusic();

    const std::string& fileName = tracks_[static_cast<size_t>(index_)];
    const std::string name = trackResourceName(fileName);
    resources.freeResource(name, MUSIC, nullptr, "");
    resources.loadResource(name, folder_ + "/" + fileName, MUSIC, 0, nullptr, 0, 0, 0, 0);
    sound.fadeInMusic(name, kFadeInMs, 0);
    return "Now playing: " + fileName;
}

std::optional<std::string> Jukebox::stop(SoundPlayer& sound) {
    if (tracks_.empty()) return kNoMusic;
    if (!sound.isMusicPlaying()) return std::nullopt;
    sound.fadeOutMusic(kFadeOutMs);
    return "Music stopped";
}

std::optional<std::string> Jukebox::skip(ResourceManager& resources, SoundPlayer& sound,
                                         int step) {
    if (skipTimer_.elapsed() < kSkipDebounceMs) return std::nullopt;
    skipTimer_.reset();
    index_ += step;
    return play(resources, sound, true);
}

std::optional<std::string> Jukebox::backward(ResourceManager& resources, SoundPlayer& sound) {
    return skip(resources, sound, -1);
}

std::optional<std::string> Jukebox::forward(ResourceManager& resources, SoundPlayer& sound) {
    return skip(resources, sound, +1);
}

std::string Jukebox::stepVolume(int step, SoundPlayer* sound) {
    if (step > 0 && volume_ < 100) volume_ += 1;
    if (step < 0 && volume_ > 0) volume_ -= 1;
    if (sound) sound->setMusicVolume(static_cast<int16_t>(volume_));
    return "Music volume: " + toString(volume_);
}
