// The jukebox: the music folder, the track list and its controls. It plays
// through the resource manager and the sound player it is handed, and
// returns the message to show instead of showing it.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/timer.h"

class ResourceManager;
class SoundPlayer;

// File names in folder that contain ".mp3", ".ogg", ".mod" or ".mid", in
// directory order; empty when the folder cannot be opened.
std::vector<std::string> scanJukebox(const std::string& folder);
// The file name with every space replaced by "_".
std::string trackResourceName(const std::string& fileName);
// Why the track file at path cannot go to the mixer, if it cannot: it is no
// regular file (a FIFO, a device, a folder), or it does not start like any
// format its name says (".mp3": an MPEG audio frame, after any ID3 tags;
// ".ogg": "OggS"; ".mid": "MThd"; ".mod": a module signature). Never blocks.
std::optional<std::string> trackFileProblem(const std::string& path, const std::string& fileName);

class Jukebox {
public:
    // Lists the music files of folder and goes back to the first track.
    void open(const std::string& folder);
    // Starts the skip debounce afresh.
    void restartSkipTimer() { skipTimer_.reset(); }

    // Plays the current track (the index brought back into the list first);
    // a track already playing goes on unless force. Only the track that
    // plays stays loaded: the one it replaces is freed once stopped.
    std::optional<std::string> play(ResourceManager& resources, SoundPlayer& sound, bool force);
    // Fades the music out when some is playing.
    std::optional<std::string> stop(SoundPlayer& sound);
    // The previous or next track, at most once every 800 ms.
    std::optional<std::string> backward(ResourceManager& resources, SoundPlayer& sound);
    std::optional<std::string> forward(ResourceManager& resources, SoundPlayer& sound);
    // The music volume one up (step 1) or down (step -1), within 0..100.
    std::string stepVolume(int step, SoundPlayer* sound);

    const std::string& folder() const { return folder_; }
    const std::vector<std::string>& tracks() const { return tracks_; }
    void setTracks(std::vector<std::string> tracks) { tracks_ = std::move(tracks); }
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }
    int volume() const { return volume_; }

private:
    std::optional<std::string> skip(ResourceManager& resources, SoundPlayer& sound, int step);

    std::string folder_ = "./jukebox";  // where the tracks are
    std::vector<std::string> tracks_;   // file names in the folder
    int index_ = 0;                     // the current track; may lie outside the list until played
    Timer skipTimer_;                   // the 800 ms skip debounce
    int volume_ = 100;                  // music volume, 0..100
    std::string loaded_;                // resource name of the loaded track, if any
};
