// The jukebox: lists the music files of one folder and plays them one at a
// time through the resource manager and the sound player, with play, stop,
// backward and forward. A track file goes to the mixer only when it is a
// regular file that starts like its format, and only one track is loaded.
#include "jukebox/jukebox.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/format.h"
#include "engine/report.h"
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

// Reads up to size bytes at offset; the count read.
size_t readAt(int fd, off_t offset, unsigned char* out, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = pread(fd, out + got, size - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    return got;
}

bool startsWith(const unsigned char* bytes, size_t size, const char* text, size_t at = 0) {
    const size_t n = std::strlen(text);
    return size >= at + n && std::memcmp(bytes + at, text, n) == 0;
}

// An MPEG audio frame header: sync, and no reserved version, layer,
// bitrate or sample rate.
bool mpegFrameHeader(const unsigned char* b) {
    return b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && ((b[1] >> 3) & 3) != 1 &&
           ((b[1] >> 1) & 3) != 0 && (b[2] >> 4) != 15 && ((b[2] >> 2) & 3) != 3;
}

// MPEG audio: a frame header at the start, or after any ID3v2 tags and
// the zero padding some taggers leave after them (up to 4 KiB).
bool looksLikeMp3(int fd) {
    off_t offset = 0;
    unsigned char tag[10];
    bool tagged = false;
    for (int tags = 0; tags < 8; ++tags) {
        if (readAt(fd, offset, tag, 10) < 10 || !startsWith(tag, 10, "ID3")) break;
        if (tag[3] == 0xFF || tag[4] == 0xFF) return false;
        if ((tag[6] | tag[7] | tag[8] | tag[9]) & 0x80) return false;
        const off_t size =
            (off_t(tag[6]) << 21) | (off_t(tag[7]) << 14) | (off_t(tag[8]) << 7) | tag[9];
        offset += 10 + size + ((tag[5] & 0x10) ? 10 : 0);  // a footer follows when flagged
        tagged = true;
    }
    unsigned char window[4096 + 3];
    const size_t got = readAt(fd, offset, window, tagged ? sizeof window : 3);
    size_t i = 0;
    if (tagged) {
        while (i < 4096 && i < got && window[i] == 0) ++i;
    }
    return i + 3 <= got && mpegFrameHeader(window + i);
}

// Module signatures at offset 1080 of a 31-sample module.
bool modSignature(const unsigned char* s) {
    static const char* const kSignatures[] = {"M.K.", "M!K!", "M&K!", "N.T.", "FLT4", "FLT8",
                                              "EXO4", "EXO8", "CD81", "OKTA", "OCTA", "FA04",
                                              "FA06", "FA08"};
    for (const char* sig : kSignatures) {
        if (std::memcmp(s, sig, 4) == 0) return true;
    }
    auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    if (digit(s[0]) && std::memcmp(s + 1, "CHN", 3) == 0) return true;  // 6CHN, 8CHN
    if (digit(s[0]) && digit(s[1]) && s[2] == 'C' && (s[3] == 'H' || s[3] == 'N')) return true;
    return std::memcmp(s, "TDZ", 3) == 0 && digit(s[3]);
}

// A module: a 31-sample module's signature, or the other module formats the
// mixer reads under a .mod name (XM, S3M, IT).
bool looksLikeModule(const unsigned char* head, size_t size) {
    return (size >= 1084 && modSignature(head + 1080)) ||
           startsWith(head, size, "Extended Module: ") || startsWith(head, size, "SCRM", 44) ||
           startsWith(head, size, "IMPM");
}

}  // namespace

std::optional<std::string> trackFileProblem(const std::string& path, const std::string& fileName) {
    // Devices are not even opened (opening some has effects); the file is
    // opened without blocking (a FIFO would wait for a writer) and checked
    // again once open, in case it was replaced in between.
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return std::string(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return std::string("not a regular file");
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::string(std::strerror(errno));
    std::optional<std::string> problem;
    if (fstat(fd, &st) != 0) {
        problem = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        problem = "not a regular file";
    } else {
        unsigned char head[1084];
        const size_t size = readAt(fd, 0, head, sizeof head);
        bool fits = false;
        if (fileName.find(".ogg") != std::string::npos) {
            fits = fits || startsWith(head, size, "OggS");
        }
        if (fileName.find(".mid") != std::string::npos) {
            fits = fits || startsWith(head, size, "MThd") ||
                   (startsWith(head, size, "RIFF") && startsWith(head, size, "RMID", 8));
        }
        if (fileName.find(".mod") != std::string::npos) fits = fits || looksLikeModule(head, size);
        if (fileName.find(".mp3") != std::string::npos) fits = fits || looksLikeMp3(fd);
        if (!fits) problem = "does not start like the music its name says";
    }
    close(fd);
    return problem;
}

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
    // Nothing plays now: the track played before is let go.
    if (!loaded_.empty()) resources.freeResource(loaded_, MUSIC, nullptr, "");
    loaded_.clear();

    const std::string& fileName = tracks_[static_cast<size_t>(index_)];
    const std::string name = trackResourceName(fileName);
    const std::string path = folder_ + "/" + fileName;
    const std::string shown = "Now playing: " + fileName;
    resources.freeResource(name, MUSIC, nullptr, "");
    // A file the decoder would hang on or search for long never reaches it;
    // like any file that does not load, it is announced and nothing plays.
    if (std::optional<std::string> problem = trackFileProblem(path, fileName)) {
        reportError("_Can't load music: ", "\"" + path + "\" -> " + *problem);
        return shown;
    }
    resources.loadResource(name, path, MUSIC, 0, nullptr, 0, 0, 0, 0);
    if (resources.musics.count(name) != 0) loaded_ = name;
    sound.fadeInMusic(name, kFadeInMs, 0);
    return shown;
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
