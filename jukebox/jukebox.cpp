// The jukebox: lists the music files of one folder and plays them one at a
// time through the resource manager and the sound player, with play, stop,
// backward and forward.
#include "jukebox/jukebox.h"

#include <dirent.h>

#include "app/application.h"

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

void skip(Application& app, int step) {
    if (app.skipTimer.elapsed() < kSkipDebounceMs) return;
    app.skipTimer.reset();
    app.jukeboxIndex += step;
    playTrack(app, true);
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

void playTrack(Application& app, bool force) {
    if (app.playlist.empty()) {
        app.showStatus(kNoMusic);
        return;
    }
    const int last = static_cast<int>(app.playlist.size()) - 1;
    if (app.jukeboxIndex < 0) {
        app.jukeboxIndex = 0;
        playTrack(app, false);
        return;
    }
    if (app.jukeboxIndex > last) {
        app.jukeboxIndex = last;
        playTrack(app, false);
        return;
    }
    if (app.sound->isMusicPlaying() && !force) return;
    if (force) app.sound->haltMusic();

    const std::string& fileName = app.playlist[app.jukeboxIndex];
    const std::string name = trackResourceName(fileName);
    app.resources.freeResource(name, MUSIC, nullptr, "");
    app.resources.loadResource(name, app.jukeboxFolder + "/" + fileName, MUSIC, 0, nullptr, 0, 0,
                               0, 0);
    app.sound->fadeInMusic(name, kFadeInMs, 0);
    app.showStatus("Now playing: " + fileName);
}

void stopJukebox(Application& app) {
    if (app.playlist.empty()) {
        app.showStatus(kNoMusic);
        return;
    }
    if (!app.sound->isMusicPlaying()) return;
    app.sound->fadeOutMusic(kFadeOutMs);
    app.showStatus("Music stopped");
}

void jukeboxBackward(Application& app) {
    skip(app, -1);
}

void jukeboxForward(Application& app) {
    skip(app, +1);
}
