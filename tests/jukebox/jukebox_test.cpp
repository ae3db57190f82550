// Tests of the jukebox: the folder scan, track names and paths, index
// clamping, the skip debounce, the messages, bad and odd files, the one loaded
// track, and what the mixer really outputs on play, stop and at volume 0
// (captured by the disk driver).
#include "jukebox/jukebox.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <set>
#include <thread>

#include "engine/audio_capture.h"
#include "support/app_harness.h"

namespace {

namespace fs = std::filesystem;
using audiotest::DiskAudio;

const char* const kNoMusic = "No music in the jukebox.";
using Message = std::optional<std::string>;

// Every name in folder, in the order readdir gives them.
std::vector<std::string> readdirOrder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    while (dirent* e = readdir(d)) names.push_back(e->d_name);
    closedir(d);
    return names;
}

TEST(ScanJukebox, KeepsMusicNamesInDirectoryOrder) {
    TempDir dir;
    for (const char* name : {"b.ogg", "a.mp3", "notes.txt"}) writeFile(dir.file(name), "x");
    std::vector<std::string> expected;
    for (const std::string& n : readdirOrder(dir.path())) {
        if (n == "b.ogg" || n == "a.mp3") expected.push_back(n);
    }
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_EQ(scanJukebox(dir.path()), expected);
}

TEST(ScanJukebox, MatchesTheExtensionsAnywhereInTheNameAndNothingElse) {
    TempDir dir;
    const std::set<std::string> matching = {"a.mid.txt", "Song One.mp3", "x.oggy", ".mod",
                                            "folder.ogg", "tune.mid", "empty.ogg"};
    const std::set<std::string> other = {"SHOUT.MP3", "mp3", "a_mid", "tune.MIDI",
                                         "x.Ogg", "mod.txt"};
    for (const std::string& n : matching) writeFile(dir.file(n), "");
    for (const std::string& n : other) writeFile(dir.file(n), "");
    fs::remove(dir.file("folder.ogg"));
    fs::create_directory(dir.file("folder.ogg"));  // entry type is not looked at

    std::vector<std::string> found = scanJukebox(dir.path());
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), matching);
    EXPECT_EQ(found.size(), matching.size());
}

TEST(ScanJukebox, UnopenableFoldersGiveAnEmptyListAndBigOnesAllEntries) {
    TempDir dir;
    EXPECT_TRUE(scanJukebox(dir.file("missing")).empty());
    writeFile(dir.file("plain.ogg"), "");
    EXPECT_TRUE(scanJukebox(dir.file("plain.ogg")).empty());  // not a folder
    EXPECT_TRUE(scanJukebox("").empty());

    fs::create_directory(dir.file("many"));
    for (int i = 0; i < 3000; ++i) {
        writeFile(dir.file("many/" + std::to_string(i) + (i % 2 ? ".ogg" : ".wav")), "");
    }
    EXPECT_EQ(scanJukebox(dir.file("many")).size(), 1500u);
}

TEST(TrackResourceName, ReplacesEverySpaceWithAnUnderscore) {
    EXPECT_EQ(trackResourceName("Song One.mp3"), "Song_One.mp3");
    EXPECT_EQ(trackResourceName("  a  b .ogg"), "__a__b_.ogg");
    EXPECT_EQ(trackResourceName("plain.mod"), "plain.mod");
}

// The application's jukebox, resource manager and sound player, with tone
// files in its folder listed by hand (the folder is scanned at start-up,
// before they exist). Each call returns the message the jukebox asks to show.
class JukeboxTest : public ::testing::Test {
protected:
    void addTracks(std::initializer_list<const char*> names, double seconds = 3) {
        std::vector<std::string> tracks = jukebox().tracks();
        for (const char* name : names) {
            ASSERT_TRUE(audiotest::makeTone(h.dir.file(std::string("jukebox/") + name), seconds))
                << "sox could not write " << name;
            tracks.push_back(name);
        }
        jukebox().setTracks(tracks);
    }
    // Lets the skip debounce pass.
    void waitSkip() { h.clock.advance(800); }
    Jukebox& jukebox() { return h.app.jukebox; }
    SoundPlayer& sound() { return *h.app.sound; }
    Message play(bool force = true) { return jukebox().play(h.app.resources, sound(), force); }
    Message stop() { return jukebox().stop(sound()); }
    Message forward() { return jukebox().forward(h.app.resources, sound()); }
    Message backward() { return jukebox().backward(h.app.resources, sound()); }

    AppHarness h;
};

TEST_F(JukeboxTest, EveryButtonShowsNoMusicWithAnEmptyList) {
    ASSERT_TRUE(jukebox().tracks().empty());
    EXPECT_EQ(play(), kNoMusic);
    EXPECT_EQ(stop(), kNoMusic);
    waitSkip();
    EXPECT_EQ(forward(), kNoMusic);
    EXPECT_EQ(jukebox().index(), 1);
    waitSkip();
    EXPECT_EQ(backward(), kNoMusic);
    waitSkip();
    EXPECT_EQ(backward(), kNoMusic);
    EXPECT_EQ(jukebox().index(), -1);
    EXPECT_FALSE(sound().isMusicPlaying());
}

TEST_F(JukeboxTest, TracksLoadFromTheFolderUnderTheirResourceNames) {
    addTracks({"x.mp3", "Song One.mp3"});
    ASSERT_EQ(jukebox().folder(), "./jukebox");
    testing::internal::CaptureStderr();
    EXPECT_EQ(play(), "Now playing: x.mp3");
    EXPECT_NE(h.app.resources.musics.count("x.mp3"), 0u);  // found as ./jukebox/x.mp3
    EXPECT_TRUE(sound().isMusicPlaying());

    jukebox().setIndex(1);
    EXPECT_EQ(play(), "Now playing: Song One.mp3");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(h.app.resources.musics.count("Song_One.mp3"), 0u);
    EXPECT_EQ(h.app.resources.musics.count("Song One.mp3"), 0u);
    EXPECT_TRUE(sound().isMusicPlaying());
}

TEST_F(JukeboxTest, SkippingPastEitherEndClampsAndKeepsAPlayingTrack) {
    addTracks({"a.ogg", "b.ogg"});
    // Nothing playing: backward at the first track starts it.
    waitSkip();
    EXPECT_EQ(backward(), "Now playing: a.ogg");
    EXPECT_EQ(jukebox().index(), 0);
    ASSERT_TRUE(sound().isMusicPlaying());
    Mix_Music* first = h.app.resources.musics.at("a.ogg");

    // Playing: backward at the first track leaves it alone.
    waitSkip();
    EXPECT_EQ(backward(), std::nullopt);
    EXPECT_EQ(jukebox().index(), 0);
    EXPECT_EQ(h.app.resources.musics.at("a.ogg"), first);
    EXPECT_TRUE(sound().isMusicPlaying());

    waitSkip();
    EXPECT_EQ(forward(), "Now playing: b.ogg");
    EXPECT_EQ(jukebox().index(), 1);

    // Playing: forward at the last track leaves it alone.
    waitSkip();
    EXPECT_EQ(forward(), std::nullopt);
    EXPECT_EQ(jukebox().index(), 1);
    EXPECT_TRUE(sound().isMusicPlaying());

    // The last track has ended: forward plays it again.
    sound().haltMusic();
    waitSkip();
    EXPECT_EQ(forward(), "Now playing: b.ogg");
    EXPECT_EQ(jukebox().index(), 1);
    EXPECT_TRUE(sound().isMusicPlaying());

    // An index far out of range comes back to the nearest end.
    sound().haltMusic();
    jukebox().setIndex(-7);
    EXPECT_EQ(play(), "Now playing: a.ogg");
    EXPECT_EQ(jukebox().index(), 0);
}

TEST_F(JukeboxTest, SkipsWithin800MillisecondsCountOnce) {
    addTracks({"a.ogg", "b.ogg", "c.ogg"});
    waitSkip();
    EXPECT_EQ(forward(), "Now playing: b.ogg");
    EXPECT_EQ(jukebox().index(), 1);
    h.clock.advance(799);
    EXPECT_EQ(forward(), std::nullopt);
    EXPECT_EQ(backward(), std::nullopt);
    EXPECT_EQ(jukebox().index(), 1);
    h.clock.advance(1);
    EXPECT_EQ(forward(), "Now playing: c.ogg");
    EXPECT_EQ(jukebox().index(), 2);
}

TEST_F(JukeboxTest, PlayRestartsAndStopFadesOnlyPlayingMusic) {
    addTracks({"a.ogg"});
    EXPECT_EQ(stop(), std::nullopt);  // nothing playing: nothing happens

    EXPECT_EQ(play(), "Now playing: a.ogg");
    ASSERT_TRUE(sound().isMusicPlaying());
    EXPECT_EQ(play(false), std::nullopt);  // playing and not forced: goes on
    EXPECT_EQ(play(true), "Now playing: a.ogg");  // forced: restarts

    // How long the fade-out lasts depends on how far the fade-in has come on
    // the audio thread; the captured-output tests measure it.
    EXPECT_EQ(stop(), "Music stopped");
}

// Files refused before the mixer get one line; a file that starts right but
// does not decode gets the mixer's lines. Either way it is announced and
// nothing plays.
TEST_F(JukeboxTest, BadFilesAreAnnouncedButNothingPlays) {
    writeFile(h.dir.file("jukebox/empty.ogg"), "");
    writeFile(h.dir.file("jukebox/junk.mod"), "junk");
    writeFile(h.dir.file("jukebox/broken.ogg"), "OggS and then no stream at all");
    jukebox().setTracks({"empty.ogg", "junk.mod", "missing.mid", "broken.ogg"});
    const char* const reasons[] = {"does not start like the music its name says",
                                   "does not start like the music its name says",
                                   "No such file or directory", nullptr};
    for (int i = 0; i < 4; ++i) {
        const std::string name = jukebox().tracks()[static_cast<size_t>(i)];
        SCOPED_TRACE(name);
        jukebox().setIndex(i);
        testing::internal::CaptureStderr();
        const Message shown = play();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(shown, "Now playing: " + name);
        if (reasons[i]) {
            EXPECT_EQ(err, "_Can't load music: \"./jukebox/" + name + "\" -> " + reasons[i] + "\n");
        } else {
            EXPECT_EQ(err.rfind("_Mix_LoadMUS: ", 0), 0u) << err;
            EXPECT_NE(err.find("\n_Unknown resource MUSIC: \"" + name + "\"\n_Mix_FadeInMusic: "),
                      std::string::npos)
                << err;
        }
        EXPECT_FALSE(sound().isMusicPlaying());
        EXPECT_EQ(h.app.resources.musics.count(name), 0u);
    }
}

// Which files may go to the mixer: regular files that start like a format
// their name says. Generated tones of each format pass.
TEST(TrackFiles, OnlyRegularFilesThatStartLikeTheirFormat) {
    TempDir dir;
    const auto at = [&](const char* name) { return dir.file(name); };
    ASSERT_TRUE(audiotest::makeTone(at("tone.ogg"), 0.2));
    ASSERT_TRUE(audiotest::makeTone(at("tone.mp3"), 0.2));
    audiotest::writeBytes(at("tone.mid"), audiotest::midiTone());
    audiotest::writeBytes(at("tone.mod"), audiotest::modTone());
    fs::copy_file(at("tone.mid"), at("a.mid.txt"));
    fs::copy_file(at("tone.ogg"), at("ogg-inside.mp3"));
    // An ID3 tag of 100 bytes, then a frame header, or then only zeros.
    std::string tag("ID3\x04\x00\x00\x00\x00\x00\x64", 10);
    tag += std::string(100, '\0');
    const std::string frame("\xFF\xFB\x90\x64", 4);
    writeFile(at("tagged.mp3"), tag + std::string(300, '\0') + frame + std::string(500, '\0'));
    writeFile(at("tagged-junk.mp3"), tag + "junk" + frame + std::string(500, '\0'));
    writeFile(at("tagged-zeros.mp3"), tag + std::string(8192, '\0'));
    // Half-downloaded: 4 GiB of zeros, sparse.
    writeFile(at("zeros.mp3"), "");
    fs::resize_file(at("zeros.mp3"), 4ull << 30);
    std::string xm = "Extended Module: tune";
    xm.resize(400, '\0');
    writeFile(at("tune.xm.mod"), xm);
    std::string s3m(48, '\0');
    s3m.replace(44, 4, "SCRM");
    writeFile(at("tune.s3m.mod"), s3m);
    std::vector<uint8_t> chn = audiotest::modTone();
    std::memcpy(chn.data() + 1080, "8CHN", 4);
    audiotest::writeBytes(at("eight.mod"), chn);
    writeFile(at("short.mod"), std::string(1000, 'M'));
    writeFile(at("text.mid"), "MTh");
    // MIDI inside a RIFF file: "RMID" at offset 8; a RIFF of another kind is none.
    std::string rmid("RIFF\x20\x00\x00\x00RMIDdata", 16);
    rmid += std::string(16, '\0');
    writeFile(at("riff.mid"), rmid);
    std::string wave = rmid;
    wave.replace(8, 4, "WAVE");
    writeFile(at("riff-wave.mid"), wave);
    // An Impulse Tracker module.
    std::string it = "IMPMtune";
    it.resize(400, '\0');
    writeFile(at("tune.it.mod"), it);
    // An ID3 tag flagged as followed by a 10-byte footer, then the frame.
    std::string footed("ID3\x04\x00\x10\x00\x00\x00\x64", 10);
    footed += std::string(100, '\0') + "3DI" + std::string(7, '\0');
    writeFile(at("footer.mp3"), footed + std::string(7, '\0') + frame + std::string(500, '\0'));
    // Every 31-sample module signature, and one that is none.
    const char* const modSignatures[] = {"M.K.", "M!K!", "M&K!", "N.T.", "FLT4", "FLT8", "EXO4",
                                         "EXO8", "CD81", "OKTA", "OCTA", "FA04", "FA06", "FA08",
                                         "6CHN", "16CH", "32CN", "TDZ4", "M.K!"};
    for (const char* sig : modSignatures) {
        std::memcpy(chn.data() + 1080, sig, 4);
        audiotest::writeBytes(at((std::string("sig-") + sig + ".mod").c_str()), chn);
    }
    ASSERT_EQ(mkfifo(at("pipe.mp3").c_str(), 0600), 0);
    fs::create_directory(at("folder.ogg"));
    fs::create_symlink("/dev/zero", at("zero.mp3"));

    const std::string fits = "";
    const std::string notMusic = "does not start like the music its name says";
    const std::string notFile = "not a regular file";
    const std::pair<const char*, std::string> cases[] = {
        {"tone.ogg", fits},           {"tone.mp3", fits},
        {"tone.mid", fits},           {"tone.mod", fits},
        {"a.mid.txt", fits},          {"tagged.mp3", fits},
        {"tune.xm.mod", fits},        {"tune.s3m.mod", fits},
        {"eight.mod", fits},          {"ogg-inside.mp3", notMusic},
        {"tagged-zeros.mp3", notMusic}, {"zeros.mp3", notMusic},
        {"tagged-junk.mp3", notMusic},
        {"short.mod", notMusic},      {"text.mid", notMusic},
        {"pipe.mp3", notFile},        {"folder.ogg", notFile},
        {"zero.mp3", notFile},        {"missing.ogg", "No such file or directory"},
        {"riff.mid", fits},           {"riff-wave.mid", notMusic},
        {"tune.it.mod", fits},        {"footer.mp3", fits},
        {"sig-M.K..mod", fits},       {"sig-M!K!.mod", fits},
        {"sig-M&K!.mod", fits},       {"sig-N.T..mod", fits},
        {"sig-FLT4.mod", fits},       {"sig-FLT8.mod", fits},
        {"sig-EXO4.mod", fits},       {"sig-EXO8.mod", fits},
        {"sig-CD81.mod", fits},       {"sig-OKTA.mod", fits},
        {"sig-OCTA.mod", fits},       {"sig-FA04.mod", fits},
        {"sig-FA06.mod", fits},       {"sig-FA08.mod", fits},
        {"sig-6CHN.mod", fits},       {"sig-16CH.mod", fits},
        {"sig-32CN.mod", fits},       {"sig-TDZ4.mod", fits},
        {"sig-M.K!.mod", notMusic},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        const std::optional<std::string> problem = trackFileProblem(at(name), name);
        EXPECT_EQ(problem.value_or(""), expected);
    }
}

// A FIFO (its open would wait for a writer for ever) and a sparse 4 GiB
// .mp3 of zeros (the decoder would search it) are skipped at once.
TEST_F(JukeboxTest, AFifoOrAZeroFilledMp3IsSkippedAtOnce) {
    const std::string fifo = h.dir.file("jukebox/pipe.mp3");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    writeFile(h.dir.file("jukebox/zeros.mp3"), "");
    fs::resize_file(h.dir.file("jukebox/zeros.mp3"), 4ull << 30);
    jukebox().setTracks({"pipe.mp3", "zeros.mp3"});
    for (int i = 0; i < 2; ++i) {
        const std::string name = jukebox().tracks()[static_cast<size_t>(i)];
        SCOPED_TRACE(name);
        jukebox().setIndex(i);
        testing::internal::CaptureStderr();
        auto playing = std::async(std::launch::async, [&] { return play(); });
        if (playing.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            writeFile(fifo, "");  // lets a blocked open return
            playing.wait();
            testing::internal::GetCapturedStderr();
            FAIL() << "play did not return";
        }
        EXPECT_EQ(playing.get(), "Now playing: " + name);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind("_Can't load music: \"./jukebox/" + name + "\" -> ", 0), 0u) << err;
        EXPECT_FALSE(sound().isMusicPlaying());
    }
}

// Only the track that plays stays loaded, however many were played: each
// would keep an open file and its decoder's memory.
TEST_F(JukeboxTest, OnlyThePlayingTrackStaysLoaded) {
    addTracks({"t0.ogg"}, 1);
    std::vector<std::string> names = jukebox().tracks();
    for (int i = 1; i < 24; ++i) {
        const std::string name = "t" + std::to_string(i) + (i == 1 ? ".mid" : ".ogg");
        if (i == 1) {
            audiotest::writeBytes(h.dir.file("jukebox/" + name), audiotest::midiTone());
        } else {
            fs::copy_file(h.dir.file("jukebox/t0.ogg"), h.dir.file("jukebox/" + name));
        }
        names.push_back(name);
    }
    jukebox().setTracks(names);
    const auto openFiles = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
    };
    ASSERT_EQ(play(), "Now playing: t0.ogg");
    long filesWithOneTrack = 0;  // once both decoders have been used
    for (size_t i = 1; i < names.size(); ++i) {
        waitSkip();
        ASSERT_EQ(forward(), "Now playing: " + names[i]);
        ASSERT_TRUE(sound().isMusicPlaying()) << names[i];
        ASSERT_EQ(h.app.resources.musics.size(), 1u) << names[i];
        ASSERT_EQ(h.app.resources.musics.count(trackResourceName(names[i])), 1u);
        if (i == 2) filesWithOneTrack = openFiles();
    }
    EXPECT_EQ(openFiles(), filesWithOneTrack);

    // A track that ended is let go when the next one starts by itself, and
    // a replayed track is loaded once.
    sound().haltMusic();
    jukebox().setIndex(0);
    EXPECT_EQ(play(false), "Now playing: t0.ogg");
    EXPECT_EQ(play(true), "Now playing: t0.ogg");
    EXPECT_EQ(h.app.resources.musics.size(), 1u);
    EXPECT_EQ(h.app.resources.musics.count("t0.ogg"), 1u);
}

// The toolbar's jukebox buttons show the jukebox's messages on the status line.
TEST_F(JukeboxTest, ToolbarButtonsShowTheMessages) {
    addTracks({"a.ogg"});
    h.clickAt(220, 230);  // play
    h.app.pointer.pressed = false;
    EXPECT_EQ(h.app.status.text, "Now playing: a.ogg");
    h.app.showStatus("marker");
    h.clickAt(220, 230);  // forced again: restarts
    h.app.pointer.pressed = false;
    EXPECT_EQ(h.app.status.text, "Now playing: a.ogg");
    h.app.showStatus("marker");
    waitSkip();
    h.clickAt(235, 220);  // forward at the last track while playing: nothing to show
    h.app.pointer.pressed = false;
    EXPECT_EQ(h.app.status.text, "marker");
    h.clickAt(235, 230);  // stop
    EXPECT_EQ(h.app.status.text, "Music stopped");
}

// Real output: each test captures what the mixer writes, at about three
// times real time: fast, yet a 90-second track outlasts a test thread that
// a busy machine holds back for half a minute (at twenty times real time it
// ran out under the address checker on a loaded machine).
class JukeboxAudioTest : public ::testing::Test {
protected:
    JukeboxAudioTest() : capture(out.file("out.raw"), 15), h(std::make_unique<AppHarness>()) {
        rate = audiotest::openedFramesPerSecond();
        half = rate / 2;
    }

    void addTrack(const std::string& name, double seconds) {
        ASSERT_TRUE(audiotest::makeTone(h->dir.file("jukebox/" + name), seconds));
        std::vector<std::string> tracks = h->app.jukebox.tracks();
        tracks.push_back(name);
        h->app.jukebox.setTracks(tracks);
    }
    // Polls the output until fn() holds; false after 20 s of real time.
    template <typename F>
    bool waitUntil(F fn) {
        for (int i = 0; i < 20000 && !fn(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return fn();
    }

    TempDir out;
    DiskAudio capture;
    std::unique_ptr<AppHarness> h;
    size_t rate = 0;  // frames a second, as the device was opened
    size_t half = 0;  // frames in half a second
};

TEST_F(JukeboxAudioTest, PlayFadesInOverThreeSecondsAndStopFadesOutToSilence) {
    // Long enough that the output, which runs far faster than real time,
    // cannot reach its end while a slow test thread looks at it.
    addTrack("tone.ogg", 90);
    const size_t start = capture.frames();
    h->app.jukebox.play(h->app.resources, *h->app.sound, true);
    ASSERT_TRUE(h->app.sound->isMusicPlaying());
    // The output runs on while the track loads, so the stop is timed from
    // the first sound rather than from the call.
    std::optional<size_t> heard;
    ASSERT_TRUE(waitUntil([&] { return (heard = audiotest::firstSound(capture.samples(), start)).has_value(); }));
    // Half a second at the rate the mixer opened is at least that long of
    // the output; the tone tells the output's own rate, counted a second
    // into the fade-in, where it is loud enough for every wave to show.
    ASSERT_TRUE(capture.waitForFrames(*heard + 3 * half));
    rate = audiotest::capturedFramesPerSecond(capture.samples(), *heard + 2 * half, half);
    ASSERT_GE(rate, audiotest::openedFramesPerSecond());
    half = rate / 2;
    ASSERT_TRUE(capture.waitForFrames(*heard + 9 * half));
    EXPECT_EQ(h->app.jukebox.stop(*h->app.sound), "Music stopped");
    const size_t stop = capture.frames();
    EXPECT_FALSE(h->app.sound->hasMusicFinished());
    ASSERT_TRUE(waitUntil([&] { return h->app.sound->hasMusicFinished(); }));
    EXPECT_FALSE(h->app.sound->isMusicPlaying());
    ASSERT_TRUE(capture.waitForFrames(capture.frames() + rate));
    h.reset();  // closes audio

    std::vector<int16_t> s = capture.samples();
    std::optional<size_t> onset = audiotest::firstSound(s, start);
    ASSERT_TRUE(onset.has_value());
    std::vector<double> level;
    for (size_t w = 0; w < 8; ++w) level.push_back(audiotest::rms(s, *onset + w * half, half));
    std::string figures;
    for (double v : level) figures += std::to_string(static_cast<int>(v)) + " ";
    std::printf("fade-in RMS per half second: %s\n", figures.c_str());
    for (size_t w = 0; w + 1 < 6; ++w) EXPECT_LT(level[w], level[w + 1]) << figures;
    EXPECT_LT(level[0], 0.2 * level[7]) << figures;
    EXPECT_NEAR(level[6], level[7], 0.05 * level[7]) << figures;
    EXPECT_GT(level[7], 5000) << figures;

    // The fade-out lasts three seconds from the stop and leaves silence.
    const size_t end = audiotest::endOfSound(s);
    const double fadeSeconds = static_cast<double>(end - stop) / rate;
    const double before = audiotest::rms(s, stop - half, half);
    const double early = audiotest::rms(s, stop, half);
    const double late = audiotest::rms(s, end - half, half);
    std::printf("fade-out: %.2f s, RMS %.0f before, %.0f first and %.0f last half second\n",
                fadeSeconds, before, early, late);
    EXPECT_NEAR(fadeSeconds, 3.0, 0.3);
    EXPECT_GT(before, early);
    EXPECT_GT(early, 3 * late);
    EXPECT_GE(s.size() / 2 - end, rate);  // silent to the end
}

TEST_F(JukeboxAudioTest, AtVolumeZeroThePlayingTrackIsSilent) {
    addTrack("tone.ogg", 8);
    // X enters volume mode; VOL- a hundred times brings the volume to 0.
    h->pressJoy(14);
    for (int i = 0; i < 100; ++i) {
        h->pressJoy(17);
        h->pass();  // SDL's event queue holds only 128 events
    }
    ASSERT_EQ(h->app.jukebox.volume(), 0);
    ASSERT_EQ(h->app.status.text, "Music volume: 0");
    const size_t start = capture.frames();
    h->app.jukebox.play(h->app.resources, *h->app.sound, true);
    ASSERT_TRUE(capture.waitForFrames(start + 4 * rate));
    EXPECT_TRUE(h->app.sound->isMusicPlaying());
    h->app.sound->setMusicVolume(MIX_MAX_VOLUME);
    const size_t loud = capture.frames();
    ASSERT_TRUE(capture.waitForFrames(loud + rate));
    h.reset();

    std::vector<int16_t> s = capture.samples();
    std::optional<size_t> sound = audiotest::firstSound(s, start);
    ASSERT_TRUE(sound.has_value());  // the track was there all along
    EXPECT_GE(*sound, start + 4 * rate);
}

TEST_F(JukeboxAudioTest, TextInAnMp3FileIsAnnouncedButSilent) {
    writeFile(h->dir.file("jukebox/text.mp3"), "this is not music\n");
    h->app.jukebox.setTracks({"text.mp3"});
    const size_t start = capture.frames();
    EXPECT_EQ(h->app.jukebox.play(h->app.resources, *h->app.sound, true),
              "Now playing: text.mp3");
    ASSERT_TRUE(capture.waitForFrames(start + rate));
    EXPECT_FALSE(h->app.sound->isMusicPlaying());
    h.reset();
    EXPECT_FALSE(audiotest::firstSound(capture.samples(), start).has_value());
}

}  // namespace
