// Tests of the sound player: the loop-count rule, failure reports, music
// state, volumes, the music-finished flag, and real playback of each music
// format captured through the disk audio driver.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/audio_capture.h"
#include "engine/resources.h"
#include "engine/sound.h"
#include "support/test_support.h"

namespace {

using audiotest::DiskAudio;

// Each test opens its own player. TearDown frees the loaded resources while the player still
// exists, then drops the player and shuts down SDL audio, so the next test opens the device
// afresh.
class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { useHeadlessDrivers(); }
    void TearDown() override {
        rm.freeAllResources();
        player.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    void open() {
        std::string error;
        // 22050 Hz, signed 16-bit little-endian samples, two channels and a 1024-sample buffer. On
        // failure, error holds the reason, which the assertion prints.
        player = SoundPlayer::open(rm, 22050, AUDIO_S16LSB, 2, 1024, error);
        ASSERT_NE(player, nullptr) << error;
    }
    // Registers a sox-made tone under name; the format follows the extension.
    void loadTone(const std::string& name, uint16_t kind, double seconds) {
        ASSERT_TRUE(audiotest::makeTone(dir.file(name), seconds)) << "sox could not write " << name;
        rm.loadResource(name, dir.file(name), kind, 0, nullptr, 0, 0, 0, 0);
    }

    TempDir dir;
    ResourceManager rm;
    std::unique_ptr<SoundPlayer> player;
};

// Only -1 and 0 are accepted as loop counts. Any other count is dropped before the name is even
// looked up, so nothing plays and nothing is printed, not even for unknown names.
TEST_F(SoundPlayerTest, LoopCountsOtherThanMinusOneAndZeroDoNothing) {
    open();
    loadTone("tone.ogg", MUSIC, 5);
    loadTone("tone.wav", SAMPLE, 1);
    // Both ends of the int16 range are included.
    const int16_t refused[] = {2, 1, -2, 32767, -32768};
    for (int16_t loops : refused) {
        SCOPED_TRACE(loops);
        testing::internal::CaptureStderr();
        player->playMusic("tone.ogg", loops);
        player->fadeInMusic("tone.ogg", 3000, loops);
        player->playSample("tone.wav", loops, -1);
        // Unregistered names are not even looked up.
        player->playMusic("loops-unknown", loops);
        player->playSample("loops-unknown", loops, 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(player->isMusicPlaying());
        // Mix_Playing(-1) counts the playing channels across all of them.
        EXPECT_EQ(Mix_Playing(-1), 0);
    }
    // The same tones play with accepted counts, so the silence above came from the counts and not
    // from the files.
    player->playMusic("tone.ogg", 0);
    EXPECT_TRUE(player->isMusicPlaying());
    player->playSample("tone.wav", -1, 3);
    EXPECT_EQ(Mix_Playing(3), 1);
}

// An unknown name prints two stderr lines: the resource manager's unknown-name line, then the
// failing mixer call's error. Each case uses a different name, so each gets its first report.
TEST_F(SoundPlayerTest, PlayingAnUnregisteredNameReportsAndGoesOn) {
    open();
    struct Case {
        const char* name;
        std::function<void(SoundPlayer&)> play;
        std::string expected;
    };
    const Case cases[] = {
        {"play music", [](SoundPlayer& p) { p.playMusic("no-such-song-1", 0); },
         "_Unknown resource MUSIC: \"no-such-song-1\"\n_Mix_Play_Music: "},
        {"fade in", [](SoundPlayer& p) { p.fadeInMusic("no-such-song-2", 3000, -1); },
         "_Unknown resource MUSIC: \"no-such-song-2\"\n_Mix_FadeInMusic: "},
        {"sample", [](SoundPlayer& p) { p.playSample("no-such-sample", 0, -1); },
         "_Unknown resource SAMPLE: \"no-such-sample\"\n_Mix_PlayChannel: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        c.play(*player);
        std::string err = testing::internal::GetCapturedStderr();
        // rfind with position 0 tests only the start. The mixer's own message after the prefix is
        // not pinned.
        EXPECT_EQ(err.rfind(c.expected, 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
        EXPECT_FALSE(player->isMusicPlaying());
    }
    // A second attempt repeats the mixer's line but not the unknown-name line.
    testing::internal::CaptureStderr();
    player->playMusic("no-such-song-1", 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("_Mix_Play_Music: ", 0), 0u) << err;
    // The unknown-name line is printed only once per name, so a repeat shows only the mixer's
    // line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(SoundPlayerTest, PauseHaltAndTheFinishedFlagFollowTheMusic) {
    open();
    loadTone("tone.ogg", MUSIC, 5);

    // With nothing playing, fading out, halting and pausing change nothing.
    player->markMusicFinished();
    player->fadeOutMusic(3000);
    EXPECT_TRUE(player->hasMusicFinished());
    // musicFinished is a static, shared by every player, so it is reset by hand.
    SoundPlayer::musicFinished = 0;
    player->fadeOutMusic(3000);
    player->haltMusic();
    player->togglePause();
    // Toggling pause with no music loaded does not pause.
    EXPECT_FALSE(player->isMusicPaused());
    EXPECT_FALSE(player->hasMusicFinished());

    player->fadeInMusic("tone.ogg", 500, 0);
    ASSERT_TRUE(player->isMusicPlaying());
    player->togglePause();
    EXPECT_TRUE(player->isMusicPaused());
    // Paused music still counts as playing.
    EXPECT_TRUE(player->isMusicPlaying());
    player->togglePause();
    EXPECT_FALSE(player->isMusicPaused());

    // Once a fade-out installed the callback, every end of music sets the flag.
    // The music restarts at full volume first, so that the fade-out below
    // takes its whole three seconds (out of a fade-in it would end at once).
    player->haltMusic();
    player->playMusic("tone.ogg", 0);
    player->markMusicFinished();
    player->fadeOutMusic(3000);
    EXPECT_FALSE(player->hasMusicFinished());
    player->haltMusic();
    EXPECT_FALSE(player->isMusicPlaying());
    // Halting after a fade-out has installed the callback sets the flag.
    EXPECT_TRUE(player->hasMusicFinished());
    SoundPlayer::musicFinished = 0;
    player->playMusic("tone.ogg", 0);
    player->haltMusic();
    // The callback stays installed, so a plain play and halt sets the flag again.
    EXPECT_TRUE(player->hasMusicFinished());
}

// Runs in a fresh process, where no fade-out has installed the callback yet.
TEST(SoundPlayerDeathTest, BeforeTheFirstFadeOutAnEndOfMusicLeavesTheFlag) {
    // The threadsafe style runs the test in a newly started process, where no earlier test can
    // have installed the callback.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            useHeadlessDrivers();
            TempDir dir;
            bool ok = audiotest::makeTone(dir.file("t.ogg"), 2);
            {
                // Closed before the exit: SDL 2 crashes now and then when the
                // process ends with its audio device open.
                ResourceManager rm;
                std::string error;
                const std::unique_ptr<SoundPlayer> opened =
                    SoundPlayer::open(rm, 22050, AUDIO_S16LSB, 2, 1024, error);
                if (!opened) std::_Exit(2);
                SoundPlayer& player = *opened;
                rm.loadResource("t", dir.file("t.ogg"), MUSIC, 0, nullptr, 0, 0, 0, 0);
                player.fadeOutMusic(3000);  // nothing playing: installs nothing
                player.playMusic("t", 0);
                ok = ok && player.isMusicPlaying();
                player.haltMusic();
                ok = ok && !player.isMusicPlaying() && !player.hasMusicFinished();
                rm.freeAllResources();
            }
            std::fprintf(stderr, ok ? "flag untouched\n" : "flag set or no music\n");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^flag untouched\n$");
}

// setMusicVolume returns the volume it replaces, and -1 only reports it. The mixer caps 200 at
// MIX_MAX_VOLUME, so the query after setting 200 shows the cap, and setting 0 then returns that
// cap.
TEST_F(SoundPlayerTest, VolumesAreTheMixersAndMinusOneOnlyAsks) {
    open();
    loadTone("tone.wav", SAMPLE, 1);
    player->setMusicVolume(100);
    EXPECT_EQ(player->setMusicVolume(200), 100);
    EXPECT_EQ(player->setMusicVolume(-1), MIX_MAX_VOLUME);
    EXPECT_EQ(player->setMusicVolume(-1), MIX_MAX_VOLUME);
    EXPECT_EQ(player->setMusicVolume(0), MIX_MAX_VOLUME);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    player->setMusicVolume(MIX_MAX_VOLUME);

    player->setChannelVolume(2, 64);
    EXPECT_EQ(player->setChannelVolume(2, -1), 64);
    EXPECT_EQ(Mix_Volume(2, -1), 64);

    // A sample starts at MIX_MAX_VOLUME. The new value is stored in the resource's volume field,
    // where the next call reads it back.
    EXPECT_EQ(player->setSampleVolume("tone.wav", 32), MIX_MAX_VOLUME);
    EXPECT_EQ(player->setSampleVolume("tone.wav", -1), 32);
    ASSERT_NE(rm.getSample("tone.wav"), nullptr);
    EXPECT_EQ(rm.getSample("tone.wav")->volume, 32);

    testing::internal::CaptureStderr();
    // An unknown sample reports 0 each time, but the unknown-name line is printed only once.
    EXPECT_EQ(player->setSampleVolume("no-such-volume", 10), 0);
    EXPECT_EQ(player->setSampleVolume("no-such-volume", 10), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "_Unknown resource SAMPLE: \"no-such-volume\"\n");
}

// The failure is handed back as its one line, printed by nobody here.
TEST(SoundPlayerDeathTest, AudioThatCannotOpenIsHandedBack) {
    // An unknown driver makes opening fail. Exit status 3 separates a normal ending from a crash,
    // and the pattern requires exactly one stderr line.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
            ResourceManager rm;
            std::string error = "unchanged";
            const bool opened = SoundPlayer::open(rm, 22050, AUDIO_S16LSB, 2, 1024, error) != nullptr;
            std::fprintf(stderr, "%s %s\n", opened ? "opened" : "refused", error.c_str());
            std::exit(3);
        },
        testing::ExitedWithCode(3), "^refused _Mix_OpenAudio: .+\n$");
}

// Each format loads and really sounds: the captured output is loud.
class MusicFormatTest : public SoundPlayerTest,
                        public ::testing::WithParamInterface<const char*> {};

// The MIDI and MOD files are written from built-in data, and the other formats are made by sox.
// Capture begins before the player opens the device.
TEST_P(MusicFormatTest, LoadsAndPlaysAudibly) {
    const std::string name = std::string("tone.") + GetParam();
    const std::string path = dir.file(name);
    if (name == "tone.mid") {
        audiotest::writeBytes(path, audiotest::midiTone());
    } else if (name == "tone.mod") {
        audiotest::writeBytes(path, audiotest::modTone());
    } else {
        ASSERT_TRUE(audiotest::makeTone(path, 2)) << "sox could not write " << name;
    }
    DiskAudio capture(dir.file("out.raw"));
    open();
    const size_t rate = audiotest::openedFramesPerSecond();
    // Half a second of frames. At 22050 frames per second this is 11025.
    const size_t half = rate / 2;
    ASSERT_GT(rate, 0u);
    testing::internal::CaptureStderr();
    rm.loadResource(name, path, MUSIC, 0, nullptr, 0, 0, 0, 0);
    // The frame count at the play call, from which the onset delay and the wait are measured.
    const size_t start = capture.frames();
    player->playMusic(name, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(player->isMusicPlaying());
    // Waits until one second of frames has been captured past the play call.
    ASSERT_TRUE(capture.waitForFrames(start + rate));
    player->haltMusic();

    std::vector<int16_t> s = capture.samples();
    std::optional<size_t> onset = audiotest::firstSound(s, start);
    ASSERT_TRUE(onset.has_value()) << name << " played only silence";
    // Measures half a second starting a quarter second after the onset, which skips the start of
    // the sound. At 22050 frames per second the window starts 5512 frames in and is 11025 long.
    const double level = audiotest::rms(s, *onset + half / 2, half);
    RecordProperty("rms", static_cast<int>(level));
    std::printf("%s: RMS %.0f, sound %.2f s after the play call\n", name.c_str(), level,
                static_cast<double>(*onset - start) / rate);
    // RMS is measured on signed 16-bit samples, and a quiet or silent output falls below 1000.
    EXPECT_GT(level, 1000.0);
}

INSTANTIATE_TEST_SUITE_P(Formats, MusicFormatTest, ::testing::Values("ogg", "mp3", "mod", "mid"));

}  // namespace
