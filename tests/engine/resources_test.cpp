// Tests of the resource manager: lookups and their one-time reports, loads
// from loose files and from a pack, colour keys, replacement, release (with
// the pack's copies) and the tables each manager keeps for itself.
#include <gtest/gtest.h>

#include <memory>

#include "engine/pack.h"
#include "engine/resources.h"
#include "engine/text.h"
#include "support/test_support.h"
#include "tests/engine/pack_writer.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Path to the bundled font, built from the MIRSEL_RUNTIME_DIR build setting.
const std::string kFont = std::string(MIRSEL_RUNTIME_DIR) + "/arial.ttf";

// A w×h 24-bit picture, black except pixel (1,0), which is red.
SDL_Surface* makePicture(int w, int h) {
    // Red sits in the low byte (mask 0xFF), so SDL_MapRGB gives the red pixel in this layout. The
    // caller owns the returned surface and must free it.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF, 0xFF00, 0xFF0000, 0);
    SDL_FillRect(s, nullptr, 0);
    SDL_Rect red{1, 0, 1, 1};
    SDL_FillRect(s, &red, SDL_MapRGB(s->format, 255, 0, 0));
    return s;
}

void writeBmp(const std::string& path, int w, int h) {
    SDL_Surface* s = makePicture(w, h);
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
}

// Produces the bytes of a real BMP file for pack entries. The file is written in a temporary
// folder that goes away on return.
std::string bmpBytes(int w, int h) {
    TempDir dir;
    writeBmp(dir.file("p.bmp"), w, h);
    return readFile(dir.file("p.bmp"));
}

// A 16-bit stereo WAV at 22050 Hz holding `frames` frames of a small square wave.
std::string wavBytes(uint32_t frames) {
    // Writes frames × 2 samples because the sound is stereo, each sample in little-endian order.
    // The sign flips every 16 samples (8 frames): samples 0–15 are -3000, samples 16–31 are 3000.
    std::string data;
    for (uint32_t i = 0; i < frames * 2; ++i) {
        int16_t v = (i / 16) % 2 ? 3000 : -3000;
        data.push_back(static_cast<char>(v & 0xFF));
        data.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    auto u16 = [](uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    // The fmt chunk gives format 1 (PCM), 2 channels, 22050 Hz, 88200 bytes per second (22050 × 2
    // channels × 2 bytes), block align 4 and 16 bits. For 64 frames the data is 256 bytes, so the
    // RIFF size is 4 + 8 + 16 + 8 + 256 = 292.
    std::string fmt = u16(1) + u16(2) + packU32(22050) + packU32(22050 * 4) + u16(4) + u16(16);
    return "RIFF" + packU32(static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + data.size())) +
           "WAVE" + "fmt " + packU32(static_cast<uint32_t>(fmt.size())) + fmt + "data" +
           packU32(static_cast<uint32_t>(data.size())) + data;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Video mode, TrueType and audio up, tables empty, as the program has them
// after start-up.
class Resources : public testing::Test {
protected:
    // Headless drivers are selected before SDL_Init. A video mode is set because loading a picture
    // converts it for the display and fails without one (see ResourcesWithoutVideo). Audio is
    // opened in the same format that wavBytes writes.
    void SetUp() override {
        useHeadlessDrivers();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0);
        screen = SDL_SetVideoMode(320, 240, 16, SDL_SWSURFACE);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(TTF_Init(), 0);
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024), 0);
    }
    // Frees the manager's resources before the audio, TrueType and SDL libraries shut down, so
    // every surface, font and sound is released while its library is still up.
    void TearDown() override {
        rm.freeAllResources();
        Mix_CloseAudio();
        TTF_Quit();
        SDL_Quit();
    }
    // Loads a loose file: pack flag 0, no pack, and an optional colour key.
    void loadPicture(const std::string& name, const std::string& path, uint8_t key = 0,
                     uint16_t r = 0, uint16_t g = 0, uint16_t b = 0) {
        rm.loadResource(name, path, SDL_IMG, 0, nullptr, key, r, g, b);
    }

    SDL_Surface* screen = nullptr;
    ResourceManager rm;
    TempDir dir;
};

}  // namespace

// An unknown name is reported only the first time it is looked up, whatever the kind. "ghost" is
// reported once under SDL_IMG, and the font and sample lookups of it print nothing. reportedNames
// keeps the names in the order they were first reported.
TEST_F(Resources, MissingNameIsReportedOnceAcrossKinds) {
    CaptureStderr();
    EXPECT_EQ(rm.getImage("ghost"), nullptr);
    EXPECT_EQ(rm.getFont("ghost"), nullptr);
    EXPECT_EQ(rm.getSample("ghost"), nullptr);
    EXPECT_EQ(rm.getFont("other"), nullptr);
    EXPECT_EQ(rm.getMusic("tune"), nullptr);
    EXPECT_EQ(GetCapturedStderr(),
              "_Unknown resource SDL_IMG: \"ghost\"\n"
              "_Unknown resource STTF_FONT: \"other\"\n"
              "_Unknown resource MUSIC: \"tune\"\n");
    EXPECT_EQ(rm.reportedNames,
              (std::vector<std::string>{"ghost", "other", "tune"}));
}

// With use 0 no key is set, even when red is given. The components are 16-bit, but only their low
// eight bits count. For example 0x1FF, 0x100, 0x100 keys red (255, 0, 0), and 256 gives 0. Each
// case reloads the same name, replacing the previous picture.
TEST_F(Resources, ColourKeyTakesTheLowEightBits) {
    writeBmp(dir.file("p.bmp"), 4, 2);
    struct Case {
        uint8_t use;
        uint16_t r, g, b;
        bool keyed;
        Uint32 key;  // as SDL_MapRGB of these components
        int kr, kg, kb;
    } cases[] = {
        {0, 0, 0, 0, false, 0, 0, 0, 0},
        {0, 255, 0, 0, false, 0, 0, 0, 0},
        {1, 0, 0, 0, true, 0, 0, 0, 0},
        {1, 256, 256, 256, true, 0, 0, 0, 0},
        {1, 255, 0, 255, true, 0, 255, 0, 255},
        {1, 0x1FF, 0x100, 0x100, true, 0, 255, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.use) << " " << c.r << "," << c.g << "," << c.b);
        loadPicture("p", dir.file("p.bmp"), c.use, c.r, c.g, c.b);
        SDL_Surface* p = rm.getImage("p");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ((p->flags & SDL_SRCCOLORKEY) != 0, c.keyed);
        if (c.keyed) {
            EXPECT_EQ(p->format->colorkey, SDL_MapRGB(p->format, c.kr, c.kg, c.kb));
        }
    }
}

// Under a black key (use 1), pixel (0,0) is skipped by the blit, so the white screen shows through
// with r and b at 255. Without a key it is copied as black. The red pixel is copied either way.
TEST_F(Resources, BlackIsTransparentUnderAKeyOfBlack) {
    writeBmp(dir.file("p.bmp"), 4, 2);
    const Uint32 white = SDL_MapRGB(screen->format, 255, 255, 255);
    for (uint8_t use : {0, 1}) {
        SCOPED_TRACE(int(use));
        loadPicture("p", dir.file("p.bmp"), use, 0, 0, 0);
        SDL_FillRect(screen, nullptr, white);
        SDL_BlitSurface(rm.getImage("p"), nullptr, screen, nullptr);
        SDL_Color black = surfacePixel(screen, 0, 0), red = surfacePixel(screen, 1, 0);
        EXPECT_EQ(black.r, use ? 255 : 0);
        EXPECT_EQ(black.b, use ? 255 : 0);
        EXPECT_EQ(red.r, 255);
        EXPECT_EQ(red.g, 0);
    }
}

// The extra reference keeps the first surface alive after the manager frees it. Seeing refcount
// back at 1 proves the manager released it exactly once. imageGeneration must change both on
// replacement and on freeing.
TEST_F(Resources, SecondLoadReplacesAndReleasesTheFirst) {
    writeBmp(dir.file("a.bmp"), 4, 2);
    writeBmp(dir.file("b.bmp"), 6, 3);
    loadPicture("colors", dir.file("a.bmp"));
    SDL_Surface* first = rm.getImage("colors");
    ASSERT_NE(first, nullptr);
    ++first->refcount;  // keep it alive to see the manager let go of it
    const uint32_t generation = rm.imageGeneration;
    loadPicture("colors", dir.file("b.bmp"));
    SDL_Surface* second = rm.getImage("colors");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->w, 6);
    EXPECT_EQ(first->refcount, 1);
    EXPECT_NE(rm.imageGeneration, generation);
    SDL_FreeSurface(first);
    EXPECT_EQ(rm.images.size(), 1u);

    const uint32_t beforeFree = rm.imageGeneration;
    rm.freeResource("colors", SDL_IMG, nullptr, "");
    EXPECT_TRUE(rm.images.empty());
    EXPECT_NE(rm.imageGeneration, beforeFree);
}

// Each font keeps the size that was in force when it was loaded. Fonts ignore the pack flag: flag
// 1 with no pack still opens the file. Freeing one font changes fontGeneration and removes only
// that name.
TEST_F(Resources, FontsOpenAtTheSizeInForce) {
    rm.setFontSize(10);
    rm.loadResource("font", kFont, STTF_FONT, 0, nullptr, 0, 0, 0, 0);
    rm.setFontSize(12);
    rm.loadResource("fontbig", kFont, STTF_FONT, 1, nullptr, 0, 0, 0, 0);  // pack flag ignored
    ASSERT_NE(rm.getFont("font"), nullptr);
    ASSERT_NE(rm.getFont("fontbig"), nullptr);
    EXPECT_LT(TTF_FontHeight(rm.getFont("font")), TTF_FontHeight(rm.getFont("fontbig")));
    EXPECT_EQ(TTF_FontHeight(rm.getFont("font")), 13);  // DejaVu Sans at 10 pt
    // Texts rendered with a font go when it closes (engine/text.h).
    const uint32_t beforeClose = rm.fontGeneration;
    rm.freeResource("font", STTF_FONT, nullptr, "");
    EXPECT_NE(rm.fontGeneration, beforeClose);
    EXPECT_EQ(rm.fonts.count("font"), 0u);
    EXPECT_EQ(rm.fonts.count("fontbig"), 1u);
}

// Every failed load writes exactly one line, starting with a prefix that depends on the kind, and
// adds nothing to any table. Key flag 1 is passed so the keyed path runs too. The cut file keeps
// only the first 40 bytes of a valid BMP.
TEST_F(Resources, BadFilesGiveOneLineAndNoEntry) {
    writeFile(dir.file("empty.bmp"), "");
    writeFile(dir.file("cut.bmp"), bmpBytes(8, 8).substr(0, 40));
    writeFile(dir.file("text.bmp"), "this is not a picture\n");
    writeFile(dir.file("text.ttf"), "this is not a font\n");
    struct Case {
        std::string path;
        uint16_t kind;
        std::string start;
    } cases[] = {
        {dir.file("missing.bmp"), SDL_IMG, "_Can't load img: " + quoted(dir.file("missing.bmp")) + " -> "},
        {dir.file("empty.bmp"), SDL_IMG, "_Can't load img: " + quoted(dir.file("empty.bmp")) + " -> "},
        {dir.file("cut.bmp"), SDL_IMG, "_Can't load img: " + quoted(dir.file("cut.bmp")) + " -> "},
        {dir.file("text.bmp"), SDL_IMG, "_Can't load img: " + quoted(dir.file("text.bmp")) + " -> "},
        {dir.file("text.ttf"), STTF_FONT, "_TTF_OpenFont: "},
        {dir.file("missing.ttf"), STTF_FONT, "_TTF_OpenFont: "},
        {dir.file("missing.wav"), SAMPLE, "_Mix_LoadWAV_RW: "},
        {dir.file("text.bmp"), SAMPLE, "_Mix_LoadWAV_RW: "},
        {dir.file("missing.ogg"), MUSIC, "_Mix_LoadMUS: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CaptureStderr();
        rm.loadResource("r", c.path, c.kind, 0, nullptr, 1, 0, 0, 0);
        std::string err = GetCapturedStderr();
        // rfind(start, 0) == 0 is a starts-with test, because rfind from position 0 can only match
        // at 0.
        EXPECT_EQ(err.rfind(c.start, 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_TRUE(rm.images.empty() && rm.fonts.empty() &&
                    rm.samples.empty() && rm.musics.empty());
    }
}

// A failed reload does not keep the old font: the name disappears from the table.
TEST_F(Resources, FailedReloadOfAFontLeavesNoEntry) {
    rm.loadResource("font", kFont, STTF_FONT, 0, nullptr, 0, 0, 0, 0);
    ASSERT_EQ(rm.fonts.size(), 1u);
    CaptureStderr();
    rm.loadResource("font", dir.file("none.ttf"), STTF_FONT, 0, nullptr, 0, 0, 0, 0);
    GetCapturedStderr();
    EXPECT_TRUE(rm.fonts.empty());
}

// Kinds 0 and 5 are not handled: loading and freeing them are silent no-ops. Freeing names that
// were never loaded is silent for every kind. Pack flag 2 loads from neither a file nor a pack.
// Calling freeAllResources twice is harmless.
TEST_F(Resources, OtherKindsAndUnknownNamesDoNothing) {
    writeBmp(dir.file("p.bmp"), 4, 2);
    loadPicture("p", dir.file("p.bmp"));
    CaptureStderr();
    for (uint16_t kind : {0, 5}) {
        rm.loadResource("q", dir.file("p.bmp"), kind, 0, nullptr, 0, 0, 0, 0);
        rm.loadResource("q", dir.file("p.bmp"), kind, 1, nullptr, 0, 0, 0, 0);
        rm.freeResource("p", kind, nullptr, "");
    }
    for (uint16_t kind : {SDL_IMG, MUSIC, SAMPLE, STTF_FONT}) rm.freeResource("never", kind, nullptr, "x");
    rm.loadResource("q", dir.file("p.bmp"), SDL_IMG, 2, nullptr, 0, 0, 0, 0);  // flag neither 0 nor 1
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(rm.images.size(), 1u);
    EXPECT_NE(rm.getImage("p"), nullptr);

    rm.freeAllResources();
    rm.freeAllResources();
    EXPECT_TRUE(rm.images.empty());
}

// Tables, reported names and generation counters belong to each manager. The other manager's miss
// is printed but not added to rm.reportedNames. At the end picture's refcount is 2: one from rm,
// which still holds it, and one from the test.
TEST_F(Resources, EachManagerHasTablesOfItsOwn) {
    writeBmp(dir.file("p.bmp"), 4, 2);
    loadPicture("p", dir.file("p.bmp"));
    SDL_Surface* picture = rm.getImage("p");
    ASSERT_NE(picture, nullptr);
    ++picture->refcount;  // keep it alive to see its manager let go of it
    {
        ResourceManager other;
        CaptureStderr();
        EXPECT_EQ(other.getImage("p"), nullptr);
        EXPECT_EQ(rm.getImage("p"), picture);
        EXPECT_EQ(GetCapturedStderr(), "_Unknown resource SDL_IMG: \"p\"\n");
        EXPECT_TRUE(rm.reportedNames.empty());
        EXPECT_EQ(other.imageGeneration, 0u);

        // A manager that goes releases what it holds.
        auto gone = std::make_unique<ResourceManager>();
        gone->loadResource("p", dir.file("p.bmp"), SDL_IMG, 0, nullptr, 0, 0, 0, 0);
        SDL_Surface* its = gone->getImage("p");
        ASSERT_NE(its, nullptr);
        ++its->refcount;
        gone.reset();
        // The destroyed manager freed its surface, leaving only the test's extra reference.
        EXPECT_EQ(its->refcount, 1);
        SDL_FreeSurface(its);
    }
    EXPECT_EQ(picture->refcount, 2);
    SDL_FreeSurface(picture);
}

// Without SDL_SetVideoMode the BMP reads fine but conversion for the display fails. The message
// names the path.
TEST(ResourcesWithoutVideo, PictureBeforeTheVideoModeFailsAtConversion) {
    TempDir dir;
    writeBmp(dir.file("p.bmp"), 4, 2);
    ResourceManager rm;
    CaptureStderr();
    rm.loadResource("p", dir.file("p.bmp"), SDL_IMG, 0, nullptr, 0, 0, 0, 0);
    std::string err = GetCapturedStderr();
    EXPECT_EQ(err.rfind("_Can't convert img surface: " + quoted(dir.file("p.bmp")) + " -> ", 0),
              0u)
        << err;
    EXPECT_TRUE(rm.images.empty());
}

// With pack flag 1 the path is an entry name inside the pack. The pack keeps a copy per entry in
// pack.buffers, and the manager keeps a stream per resource name. Key flag 1 with black gives the
// picture a colour key.
TEST_F(Resources, PictureAndSampleFromAPack) {
    writeFile(dir.file("r.esp"), makePack({{"pic.bmp", bmpBytes(5, 3)},
                                           {"pic2.bmp", bmpBytes(7, 2)},
                                           {"beep.wav", wavBytes(64)}}));
    ES_Pack pack;
    ASSERT_TRUE(pack.open(dir.file("r.esp")));
    CaptureStderr();
    rm.loadResource("pic", "pic.bmp", SDL_IMG, 1, &pack, 1, 0, 0, 0);
    rm.loadResource("beep", "beep.wav", SAMPLE, 1, &pack, 0, 0, 0, 0);
    EXPECT_EQ(GetCapturedStderr(), "");
    SDL_Surface* pic = rm.getImage("pic");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->w, 5);
    EXPECT_TRUE(pic->flags & SDL_SRCCOLORKEY);
    EXPECT_NE(rm.getSample("beep"), nullptr);
    EXPECT_EQ(rm.imageStreams.count("pic"), 1u);
    EXPECT_EQ(rm.sampleStreams.count("beep"), 1u);

    // A second pack load under the same name displaces picture and stream.
    rm.loadResource("pic", "pic2.bmp", SDL_IMG, 1, &pack, 0, 0, 0, 0);
    ASSERT_NE(rm.getImage("pic"), nullptr);
    EXPECT_EQ(rm.getImage("pic")->w, 7);
    EXPECT_EQ(rm.imageStreams.size(), 1u);
    EXPECT_EQ(pack.buffers.count("pic.bmp"), 0u);  // the displaced picture's copy went with it

    // Freeing removes the resource, its stream and the pack's copy of the entry it was read from.
    rm.freeResource("pic", SDL_IMG, &pack, "pic2.bmp");
    rm.freeResource("beep", SAMPLE, &pack, "beep.wav");
    EXPECT_TRUE(rm.images.empty() && rm.imageStreams.empty());
    EXPECT_TRUE(rm.samples.empty() && rm.sampleStreams.empty());
    EXPECT_EQ(pack.buffers.count("pic2.bmp"), 0u);
    EXPECT_EQ(pack.buffers.count("beep.wav"), 0u);
}

// Each round loads both resources again, so the pack holds two copies before the frees. Every
// combination of pack pointer and entry name, including none, must empty pack.buffers.
TEST_F(Resources, FreeingAPackResourceFreesThePacksCopyOfItsEntry) {
    writeFile(dir.file("r.esp"), makePack({{"pic.bmp", bmpBytes(5, 3)},
                                           {"pic2.bmp", bmpBytes(7, 2)},
                                           {"beep.wav", wavBytes(64)}}));
    writeBmp(dir.file("loose.bmp"), 3, 3);
    ES_Pack pack;
    ASSERT_TRUE(pack.open(dir.file("r.esp")));
    // Whatever pack and entry name the caller passes, the copy that goes is
    // the one the resource was read from.
    struct Case {
        ES_Pack* pack;
        std::string packPath;
    } cases[] = {{nullptr, ""}, {&pack, ""}, {nullptr, "pic2.bmp"}, {&pack, "pic.bmp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packPath + (c.pack ? " with the pack" : " without a pack"));
        rm.loadResource("pic", "pic.bmp", SDL_IMG, 1, &pack, 0, 0, 0, 0);
        rm.loadResource("beep", "beep.wav", SAMPLE, 1, &pack, 0, 0, 0, 0);
        ASSERT_NE(rm.getImage("pic"), nullptr);
        ASSERT_EQ(pack.buffers.size(), 2u);
        rm.freeResource("pic", SDL_IMG, c.pack, c.packPath);
        rm.freeResource("beep", SAMPLE, c.pack, c.packPath);
        EXPECT_TRUE(pack.buffers.empty());
        EXPECT_TRUE(rm.images.empty() && rm.imageStreams.empty());
        EXPECT_TRUE(rm.samples.empty() && rm.sampleStreams.empty());
    }

    // A copy that another name still reads stays until that name goes too.
    rm.loadResource("a", "pic.bmp", SDL_IMG, 1, &pack, 0, 0, 0, 0);
    rm.loadResource("b", "pic.bmp", SDL_IMG, 1, &pack, 0, 0, 0, 0);
    rm.freeResource("a", SDL_IMG, nullptr, "");
    EXPECT_EQ(pack.buffers.count("pic.bmp"), 1u);
    rm.freeResource("b", SDL_IMG, nullptr, "");
    EXPECT_EQ(pack.buffers.count("pic.bmp"), 0u);

    // Reloading the same entry keeps the fresh copy; a loose file in its
    // place frees it.
    rm.loadResource("pic", "pic.bmp", SDL_IMG, 1, &pack, 0, 0, 0, 0);
    rm.loadResource("pic", "pic.bmp", SDL_IMG, 1, &pack, 0, 0, 0, 0);
    EXPECT_EQ(pack.buffers.count("pic.bmp"), 1u);
    EXPECT_EQ(rm.imageStreams.count("pic"), 1u);
    rm.loadResource("pic", dir.file("loose.bmp"), SDL_IMG, 0, nullptr, 0, 0, 0, 0);
    ASSERT_NE(rm.getImage("pic"), nullptr);
    EXPECT_EQ(rm.getImage("pic")->w, 3);
    EXPECT_TRUE(rm.imageStreams.empty());
    EXPECT_TRUE(pack.buffers.empty());

    // Shutting down leaves the copies to the pack, which may be gone by then.
    rm.loadResource("pic", "pic2.bmp", SDL_IMG, 1, &pack, 0, 0, 0, 0);
    rm.freeAllResources();
    EXPECT_TRUE(rm.images.empty() && rm.imageStreams.empty());
    EXPECT_EQ(pack.buffers.count("pic2.bmp"), 1u);
}

TEST_F(Resources, PackFailuresWriteTheirLines) {
    // One entry is empty and one holds bytes that are neither a picture nor a sound.
    writeFile(dir.file("r.esp"), makePack({{"zero", ""}, {"junk", "not a picture at all"}}));
    ES_Pack pack;
    ASSERT_TRUE(pack.open(dir.file("r.esp")));
    struct Case {
        uint16_t kind;
        std::string path;
        ES_Pack* pack;
        std::string start;
    } cases[] = {
        {SDL_IMG, "junk", nullptr, "_Can't load img: \"junk\" -> ES_Pack class is not initialized.\n"},
        {MUSIC, "junk", nullptr, "_Can't load music: \"junk\" -> ES_Pack class is not initialized.\n"},
        {SAMPLE, "junk", nullptr, "_Can't load sample: \"junk\" -> ES_Pack class is not initialized.\n"},
        {SDL_IMG, "absent", &pack, "_Can't load img: \"absent\" -> ES_Pack::getFile() problem.\n"},
        {SAMPLE, "absent", &pack, "_Can't load sample: \"absent\" -> ES_Pack::getFile() problem.\n"},
        {SDL_IMG, "zero", &pack, "_Can't load img: \"zero\" -> invalid data size.\n_Can't load img: \"zero\" -> "},
        {SAMPLE, "zero", &pack, "_Can't load sample: \"zero\" -> invalid data size.\n_Can't load sample: \"zero\" -> "},
        {SDL_IMG, "junk", &pack, "_Can't load img: \"junk\" -> "},
        {SAMPLE, "junk", &pack, "_Can't load sample: \"junk\" -> "},
        {MUSIC, "junk", &pack, ""},  // music is never read from a pack
    };
    // The cases cover these failures: a null pack gives "not initialized" for every kind. A
    // missing entry gives a getFile line. An empty entry gives an "invalid data size" line and
    // then a second line from the loader. Junk gives one loader line. Music with a real pack is
    // silent and loads nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        CaptureStderr();
        rm.loadResource("r", c.path, c.kind, 1, c.pack, 0, 0, 0, 0);
        std::string err = GetCapturedStderr();
        if (c.start.empty()) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(err.rfind(c.start, 0), 0u) << err;
        }
        EXPECT_TRUE(rm.images.empty() && rm.samples.empty() &&
                    rm.musics.empty());
        EXPECT_TRUE(rm.imageStreams.empty() && rm.sampleStreams.empty());
        EXPECT_TRUE(pack.buffers.empty());  // nothing keeps a copy that failed
    }
    // The music case stored nothing, so the lookup reports the name as unknown.
    CaptureStderr();
    EXPECT_EQ(rm.getMusic("r"), nullptr);
    EXPECT_EQ(GetCapturedStderr(), "_Unknown resource MUSIC: \"r\"\n");
}
