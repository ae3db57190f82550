// Settings from config.xml: lookups, the files it refuses (unreadable, oversized, too deeply nested) and how, the file it creates, read-only files, the exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "engine/settings.h"
#include "support/child_process.h"
#include "support/test_support.h"

namespace {

// Wraps the given option elements in an XML declaration and a settings root, so doc("") is a file
// with an empty root and nothing to look up.
std::string doc(const std::string& body) {
    return "<?xml version=\"1.0\" ?>\n<settings>" + body + "</settings>\n";
}

// One lookup case: the whole file text, the key passed to getInt with a default of -1, and the
// result expected, where -1 means the default came back.
struct LookupCase {
    const char* what;
    std::string xml;
    const char* key;
    int expected;
};

}  // namespace

// The cases show that an integer is read from the value's leading digits: blanks before them are
// skipped, letters after them are ignored, and a value with no digits or out of int range gives
// the default. Keys match case-sensitively, the element name does not matter, and only options
// that sit directly under the root count.
TEST(Settings, IntegerLookups) {
    const LookupCase cases[] = {
        {"plain", doc("<option name=\"cursorSpeedTime\" value=\"250\"/>"), "cursorSpeedTime", 250},
        {"first of equal keys wins",
         doc("<option name=\"newImageWidth\" value=\"640\"/><option name=\"newImageWidth\" "
             "value=\"800\"/>"),
         "newImageWidth", 640},
        {"leading blanks", doc("<option name=\"k\" value=\"  7\"/>"), "k", 7},
        {"trailing letters", doc("<option name=\"k\" value=\"12abc\"/>"), "k", 12},
        {"unit suffix", doc("<option name=\"k\" value=\"300ms\"/>"), "k", 300},
        {"negative", doc("<option name=\"k\" value=\"-42\"/>"), "k", -42},
        {"no integer", doc("<option name=\"k\" value=\"-\"/>"), "k", -1},
        {"overflow", doc("<option name=\"k\" value=\"99999999999\"/>"), "k", -1},
        {"empty value", doc("<option name=\"k\" value=\"\"/>"), "k", -1},
        {"missing value", doc("<option name=\"k\"/>"), "k", -1},
        {"keys compared exactly", doc("<option name=\"cursorspeedtime\" value=\"5\"/>"),
         "cursorSpeedTime", -1},
        {"nested too deep", doc("<group><option name=\"k\" value=\"5\"/></group>"), "k", -1},
        {"any element name", doc("<entry name=\"k\" value=\"9\"/>"), "k", 9},
        {"entity decoding", doc("<option name=\"a&amp;b\" value=\"3\"/>"), "a&b", 3},
        {"empty root", doc(""), "k", -1},
        {"declaration only", "<?xml version=\"1.0\" ?>\n", "k", -1},
    };
    for (const LookupCase& c : cases) {
        // A fresh directory for each case, so no earlier file is left behind for the next load.
        TempDir dir;
        writeFile(dir.file("config.xml"), c.xml);
        Settings s;
        // Preset so the test can see whether a failed lookup writes the field.
        s.lastInteger = 77;
        s.load(dir.file("config.xml"));
        EXPECT_EQ(s.getInt(c.key, -1), c.expected) << c.what;
        // Only lookups that fell back to the default are checked; each of them must leave
        // lastInteger at 77.
        if (c.expected == -1) {
            EXPECT_EQ(s.lastInteger, 77) << c.what;
        }
    }
}

// Unlike getInt, getString returns the value exactly as written, spaces included, and falls back
// to the default only for a missing key.
TEST(Settings, StringsKeepTheirText) {
    TempDir dir;
    writeFile(dir.file("c.xml"),
              doc("<option name=\"jukeboxFolder\" value=\" my music \"/><option value=\"x\"/>"));
    Settings s;
    s.load(dir.file("c.xml"));
    EXPECT_EQ(s.getString("jukeboxFolder", "./jukebox"), " my music ");
    EXPECT_EQ(s.getString("missing", "./jukebox"), "./jukebox");
    EXPECT_EQ(s.getString("", "d"), "x");  // an entry without a name reads as an empty name
    // The unnamed option still counts as an entry, so both elements are kept.
    ASSERT_EQ(s.entries.size(), 2u);
}

// A file that cannot be parsed ends the process through load with exit status 0, so each load runs
// under EXPECT_EXIT in a child process. The empty pattern accepts any stderr.
TEST(Settings, UnparsableFilesEndTheProgramWithStatusZero) {
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"blank", "  \n "},
        {"binary", std::string("\x00\x01\xff\xfe garbage", 13)},
        {"unclosed", "<settings><option name=\"a\" value=\"1\">"},
    };
    for (const auto& [what, contents] : cases) {
        TempDir dir;
        writeFile(dir.file("config.xml"), contents);
        // Changes into the directory so load gets a relative name.
        ScopedChdir cd(dir.path());
        EXPECT_EXIT(
            {
                Settings s;
                s.load("config.xml");
            },
            testing::ExitedWithCode(0), "")
            << what;
        // The file is left exactly as it was.
        EXPECT_EQ(readFile(dir.file("config.xml")), contents) << what;
    }
}

// The refusals are printed to stdout, which EXPECT_EXIT does not match, so the test forks by hand.
// The children inherit the stdout that CaptureStdout redirected.
TEST(Settings, ErrorLinesGoToStandardOutput) {
    TempDir dir;
    writeFile(dir.file("config.xml"), "");
    // A directory under a settings file's name exists but is refused the same way as a file that
    // cannot be parsed.
    mkdir(dir.file("config-dir.xml").c_str(), 0755);
    ScopedChdir cd(dir.path());
    testing::internal::CaptureStdout();
    pid_t pid = fork();
    if (pid == 0) {
        Settings s;
        s.load("config.xml");
        // Reached only if load returns; status 3 tells that apart from the expected exit with 0.
        _exit(3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    pid = fork();
    if (pid == 0) {
        Settings s;
        s.load("config-dir.xml");
        _exit(3);
    }
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string out = testing::internal::GetCapturedStdout();
    // One line for each refusal, carrying the name exactly as it was passed to load.
    EXPECT_EQ(out, "_Error while opening :\"config.xml\"\n_Error while opening :\"config-dir.xml\"\n");
}

// A missing file is created with default text on the first load. That load reads no entries, and a
// second load accepts the created file without rewriting it.
TEST(Settings, MissingFileIsCreatedAndAcceptedNextTime) {
    TempDir dir;
    std::string path = dir.file("config.xml");
    {
        Settings s;
        s.load(path);
        // On the creating run nothing is loaded, so lookups give their defaults.
        EXPECT_TRUE(s.entries.empty());
        EXPECT_EQ(s.getInt("cursorSpeedTime", 300), 300);
    }
    std::string created = readFile(path);
    EXPECT_NE(created.find("cursorSpeedTime"), std::string::npos);
    EXPECT_NE(created.find("jukeboxFolder"), std::string::npos);
    Settings again;
    again.load(path);  // would end the process if the created file were refused
    EXPECT_TRUE(again.entries.empty());
    // The second load leaves the created file byte for byte as it was.
    EXPECT_EQ(readFile(path), created);
}

// Creation fails because the parent folder does not exist. load then exits with status 1 and
// prints a message whose form differs from the opening error: it has no leading underscore, puts a
// space after the colon and gives the full path.
TEST(Settings, FileThatCannotBeCreatedEndsWithStatusOne) {
    TempDir dir;
    std::string path = dir.file("no-such-folder/config.xml");
    testing::internal::CaptureStdout();
    pid_t pid = fork();
    if (pid == 0) {
        Settings s;
        s.load(path);
        _exit(3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error while creating : \"" + path + "\"\n");
}

// A settings file the user may read but not write is read as usual: the
// program never writes it. Root ignores file modes, so the check runs in a
// child that drops to an unprivileged user.
TEST(Settings, ReadOnlyFileIsReadNormally) {
    TempDir dir;
    // Lets the dropped user search the directory and so reach the file.
    chmod(dir.path().c_str(), 0755);
    std::string path = dir.file("config.xml");
    std::string contents = doc("<option name=\"newImageSpeed\" value=\"90\"/>");
    writeFile(path, contents);
    chmod(path.c_str(), 0444);
    pid_t pid = fork();
    if (pid == 0) {
        // The group is changed before the user, because after setuid the process can no longer
        // change its group. Exit status 4 marks a failed drop.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(4);
        if (access(path.c_str(), W_OK) == 0) _exit(5);  // the refusal must be real
        Settings s;
        s.load(path);
        // The exit status carries the result: 0 if the value was read, 6 otherwise.
        _exit(s.getInt("newImageSpeed", 60) == 90 ? 0 : 6);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Checks that the file was not changed by the load.
    EXPECT_EQ(readFile(path), contents);
}

// Files the XML parser must never see, refused the way unparsable files
// are, and files just within the limits, read as usual. Each load runs in
// a child with a deadline: the parser recursing 50,000 levels crashes, and
// opening a FIFO would wait for a writer.
TEST(Settings, OversizedDeepAndNonRegularFilesAreRefused) {
    // The root counts as one level, so levels-1 nested a elements follow the inside text. For
    // example, nested(64, k) is the root plus 63 a elements, with option k directly under the
    // root, where a lookup finds it.
    auto nested = [](int levels, const std::string& inside) {
        std::string text = "<settings>" + inside;
        for (int i = 1; i < levels; ++i) text += "<a>";
        for (int i = 1; i < levels; ++i) text += "</a>";
        return text + "</settings>\n";
    };
    // Pads with a comment so the file is exactly bytes long: the text, then bytes - text.size() -
    // 4 x's, then the four bytes "-->\n". bytes must be at least text.size() + 4, or the unsigned
    // subtraction wraps.
    auto padded = [](size_t bytes) {
        std::string text = doc("<option name=\"k\" value=\"5\"/>") + "<!--";
        return text + std::string(bytes - text.size() - 4, 'x') + "-->\n";
    };
    std::string siblings;
    // Attribute values that hold '>' and '/>' inside quotes, which a nesting count that ignored
    // quotes would misread as tag ends. These files must still be accepted.
    for (int i = 0; i < 200; ++i) siblings += "<option name=\"a/>\" value=\"1>2\"/>";
    // Differs from 0, a refusal, and from 1, a load that did not find k, so an accepted file is
    // not mistaken for either.
    constexpr int kAccepted = 42;
    const std::string k = "<option name=\"k\" value=\"5\"/>";
    // Levels hidden from a nesting count that reads quotes byte by byte:
    // the parser takes a lead byte and the quote after it for one
    // character in UTF-8 files, or reads a declaration's quoted '>'.
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
    const std::string swallowedQuote = utf8 + nested(50000, k + "<a x='\xC3''>") + "</a>";
    const std::string declaredQuote = "<?xml version='> <q x='?>" + nested(50000, k);
    // elements(count) holds exactly count elements: the root, option k and count-2 empty ones. For
    // example, 4096 gives 1 + 1 + 4094.
    auto elements = [&k](int count) {
        std::string text = "<settings>" + k;
        for (int i = 2; i < count; ++i) text += "<o/>";
        return text + "</settings>\n";
    };
    struct Case {
        const char* what;
        // Builds whatever belongs at the path, which lets a case make a FIFO or a link instead of
        // writing text.
        std::function<void(const std::string&)> make;
        bool accepted;
    };
    // The text is captured by value, so the returned writer stays usable after the argument is
    // gone.
    auto contents = [](std::string text) {
        return [text](const std::string& path) { writeFile(path, text); };
    };
    const Case cases[] = {
        {"64 levels", contents(nested(64, k)), true},
        {"65 levels", contents(nested(65, k)), false},
        {"50,000 levels", contents(nested(50000, k)), false},
        {"exactly 1 MiB", contents(padded(kMaxSettingsBytes)), true},
        {"1 MiB and a byte", contents(padded(kMaxSettingsBytes + 1)), false},
        {"'>' and '/>' inside values", contents(doc(k + siblings)), true},
        {"levels behind a swallowed quote", contents(swallowedQuote), false},
        {"levels behind a declaration's quote", contents(declaredQuote), false},
        {"4096 elements", contents(elements(4096)), true},
        {"4097 elements", contents(elements(4097)), false},
        {"FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, false},
        {"link to a device",
         [](const std::string& path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The file is always named config.xml, matching the name in the expected error line.
        c.make(dir.file("config.xml"));
        ScopedChdir cd(dir.path());
        testing::internal::CaptureStdout();
        const ChildOutcome outcome = runInChild(
            [] {
                Settings s;
                s.load("config.xml");
                // A child that returns 1 loaded the file but did not find k equal to 5.
                return s.getInt("k", -1) == 5 ? kAccepted : 1;
            },
            60);
        const std::string out = testing::internal::GetCapturedStdout();
        // Only a child that ended has a status worth comparing.
        ASSERT_TRUE(outcome.ended);
        if (c.accepted) {
            EXPECT_EQ(outcome.status, kAccepted);
            EXPECT_EQ(out, "");
        } else {
            // A refused file ends the child the way unparsable files do, with status 0 and the
            // same opening-error line.
            EXPECT_EQ(outcome.status, 0);
            EXPECT_EQ(out, "_Error while opening :\"config.xml\"\n");
        }
    }
}
