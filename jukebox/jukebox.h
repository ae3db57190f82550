// The jukebox: the music folder, the track list and its controls.
#pragma once
#include <string>
#include <vector>

struct Application;

// File names in folder that contain ".mp3", ".ogg", ".mod" or ".mid", in
// directory order; empty when the folder cannot be opened.
std::vector<std::string> scanJukebox(const std::string& folder);
// The file name with every space replaced by "_".
std::string trackResourceName(const std::string& fileName);
void playTrack(Application& app, bool force);
void stopJukebox(Application& app);
void jukeboxBackward(Application& app);
void jukeboxForward(Application& app);
