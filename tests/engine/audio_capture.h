// Test helpers that capture what the mixer really outputs: the disk audio
// driver writes every mixed buffer to a file, which the tests read back as
// 16-bit stereo frames, and tiny music files of each format made on the spot.
#pragma once
#include <SDL_mixer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace audiotest {

// Frames a second of the open audio device as SDL really opened it (16-bit
// stereo): the application asks for 22050, but the disk driver over SDL 2
// writes 44100 whatever was asked. 0 while no device is open.
inline size_t openedFramesPerSecond() {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    return Mix_QuerySpec(&frequency, &format, &channels) != 0 ? static_cast<size_t>(frequency) : 0;
}

// Sets the disk driver for the audio device opened within the object's
// lifetime and restores the previous environment afterwards. The driver
// pauses delayMs between buffers of 1024 frames (46 ms of sound), so 2 ms
// runs about twenty times faster than real time.
class DiskAudio {
public:
    explicit DiskAudio(std::string file, int delayMs = 2) : file_(std::move(file)) {
        save("SDL_AUDIODRIVER");
        save("SDL_DISKAUDIOFILE");
        save("SDL_DISKAUDIODELAY");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", std::to_string(delayMs).c_str(), 1);
    }
    ~DiskAudio() {
        for (auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    DiskAudio(const DiskAudio&) = delete;
    DiskAudio& operator=(const DiskAudio&) = delete;

    // Bytes written so far.
    long bytes() const {
        struct stat st;
        return stat(file_.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
    }
    // Frames written so far.
    size_t frames() const { return static_cast<size_t>(bytes()) / 4; }

    // Polls until the output holds at least `frames` frames; false after
    // timeoutMs of real time.
    bool waitForFrames(size_t count, int timeoutMs = 20000) const {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (frames() < count) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Both channels of every frame written, left then right.
    std::vector<int16_t> samples() const {
        std::ifstream in(file_, std::ios::binary);
        std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> s(raw.size() / 2);
        for (size_t i = 0; i < s.size(); ++i) {
            s[i] = static_cast<int16_t>(static_cast<uint8_t>(raw[2 * i]) |
                                        (static_cast<uint8_t>(raw[2 * i + 1]) << 8));
        }
        return s;
    }

private:
    void save(const char* name) {
        const char* v = std::getenv(name);
        saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    std::string file_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Root mean square over `count` frames (both channels) from frame `from`.
inline double rms(const std::vector<int16_t>& s, size_t from, size_t count) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 2 * from; i < 2 * (from + count) && i < s.size(); ++i, ++n) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return n ? std::sqrt(sum / n) : 0.0;
}

// First frame at or after `from` with a non-zero sample, if any.
inline std::optional<size_t> firstSound(const std::vector<int16_t>& s, size_t from = 0) {
    for (size_t i = 2 * from; i < s.size(); ++i) {
        if (s[i] != 0) return i / 2;
    }
    return std::nullopt;
}

// Frame after the last non-zero sample (0 when all is silent).
inline size_t endOfSound(const std::vector<int16_t>& s) {
    for (size_t i = s.size(); i > 0; --i) {
        if (s[i - 1] != 0) return (i - 1) / 2 + 1;
    }
    return 0;
}

// Frames a second of the captured output, from a tone of hz heard over
// s[from, from + count): the mixer runs at the rate it opened, but the disk
// driver over SDL 2 resamples what it writes to 44100. 0 without a tone.
inline size_t capturedFramesPerSecond(const std::vector<int16_t>& s, size_t from, size_t count,
                                      int hz = 440) {
    size_t crossings = 0;
    for (size_t f = from + 1; f < from + count && 2 * f < s.size(); ++f)
        crossings += s[2 * (f - 1)] < 0 && s[2 * f] >= 0;
    if (crossings == 0) return 0;
    // The nearest of the rates devices run at.
    const double measured = double(count) * hz / double(crossings);
    size_t nearest = 0;
    for (size_t rate : {11025, 22050, 32000, 44100, 48000}) {
        if (nearest == 0 || std::fabs(measured - double(rate)) < std::fabs(measured - double(nearest)))
            nearest = rate;
    }
    return nearest;
}

// Makes a sine tone with sox (installed by scripts/setup.sh); the format
// follows the file's extension. Returns false when sox fails.
inline bool makeTone(const std::string& path, double seconds, int hz = 440) {
    const bool wave = path.size() > 4 && path.compare(path.size() - 4, 4, ".wav") == 0;
    std::string cmd = std::string("sox -q -n -r 22050 -c 2 ") + (wave ? "-b 16 '" : "'") + path + "' synth " + std::to_string(seconds) +
                      " sine " + std::to_string(hz) + " vol 0.5 2>/dev/null";
    return std::system(cmd.c_str()) == 0;
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A one-track MIDI file: a church organ holds middle C for four seconds.
inline std::vector<uint8_t> midiTone() {
    const std::vector<uint8_t> track = {
        0x00, 0xC0, 19,               // program: church organ
        0x00, 0x90, 60, 100,          // note on, middle C
        0x86, 0x00, 0x80, 60, 64,     // 768 ticks (4 s at 120 bpm) later, note off
        0x00, 0xFF, 0x2F, 0x00};      // end of track
    std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                              'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(track.size())};
    for (uint8_t b : track) f.push_back(b);
    return f;
}

// A four-channel module: one pattern whose first row starts a looping
// 32-byte square wave; the pattern lasts about 7.7 seconds.
inline std::vector<uint8_t> modTone() {
    std::vector<uint8_t> f(20, 0);  // title
    for (int i = 0; i < 31; ++i) {
        std::vector<uint8_t> sample(30, 0);
        if (i == 0) {
            sample[23] = 16;  // length in words
            sample[25] = 64;  // volume
            sample[29] = 16;  // loop length in words (offset 0)
        } else {
            sample[29] = 1;
        }
        f.insert(f.end(), sample.begin(), sample.end());
    }
    f.push_back(1);    // one position
    f.push_back(127);  // restart byte
    f.resize(f.size() + 128, 0);  // position table: pattern 0
    for (char c : std::string("M.K.")) f.push_back(static_cast<uint8_t>(c));
    std::vector<uint8_t> pattern(64 * 4 * 4, 0);
    const int period = 428;  // C-2
    pattern[0] = static_cast<uint8_t>(period >> 8);  // sample 1: high nibble 0
    pattern[1] = static_cast<uint8_t>(period & 0xFF);
    pattern[2] = 0x10;  // sample 1 low nibble, no effect
    f.insert(f.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < 32; ++i) f.push_back(i < 16 ? 0x40 : 0xC0);
    return f;
}

}  // namespace audiotest
