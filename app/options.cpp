// The command line and the control map. The map is kept here once: --help
// prints it, and a test holds the README's Controls table to it.
#include "app/options.h"

#include <cstdio>

#include "engine/scaler.h"
#include "engine/settings.h"

namespace {

// One line of the --help Options list; helpText pads name to 16 columns and then prints text after
// it.
struct OptionRow {
    const char* name;
    const char* text;
};

// The rows print in this order under Options. parseCommandLine does not read this table, so an
// option needs both a row here and its own branch there.
const OptionRow kOptions[] = {
    {"--scale N", "show the screen N times larger, N from 1 to 8 (default: windowScale in "
                  "config.xml, or the largest that fits the desktop)"},
    {"--fullscreen", "start full screen (F11 or Alt+Enter switches back to the window)"},
    {"--palette FILE", "load the 16 palette entries from a GIMP palette (.gpl) or RRGGBB list "
                       "(.hex) file at start (default: the palette setting in config.xml, or the "
                       "palette as last edited)"},
    {"FILE", "open this picture (PNG or BMP) at start; Ctrl+S and the floppy button save "
             "back to it"},
    {"--help", "print this help and exit"},
    {"--version", "print the version and exit"},
};

// Turns a message into the single line that CommandLine::error holds: it adds the program's name
// in front and a pointer to --help at the end.
std::string invalid(const std::string& line) {
    return "mirsel: " + line + " (mirsel --help lists the options)";
}

// A whole number from 1 to the largest factor, in plain digits.
bool parseScale(const std::string& text, int& scale) {
    // Two characters at most, so value cannot overflow. Signs, spaces and other non-digits fail
    // the digit test, and "08" still reads as 8.
    if (text.empty() || text.size() > 2) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // The loop turns "0" into 0 and "12" into 12, and both fail this check when they are out of
    // range; scale is left untouched on every failure.
    if (value < 1 || value > kMaxWindowScale) return false;
    scale = value;
    return true;
}

}  // namespace

// A function-local static, built once on the first call and returned by reference, so every caller
// reads the same rows in the same order.
const std::vector<ControlRow>& controlTable() {
    // Console button, desktop keys, what it does, the help card's words.
    static const std::vector<ControlRow> rows = {
        {"up, down, left, right", "w, s, a, d (gamepad D-pad)",
         "move the pointer, faster the longer you hold (keyboard-pointer mode); scroll by 40 "
         "pixels in scrolling mode; in mouse mode: back to the keyboard-driven pointer, which "
         "starts at the top left (on the console: scroll by 40 pixels); in the gallery: choose a "
         "tile",
         "move the pointer; scroll"},
        {"A", "space",
         "paint (keyboard-pointer mode); with the shapes tool: set the first point, then paint "
         "the shape where the pointer has moved it; show or hide the toolbar (mouse mode); in the "
         "gallery: open the chosen tile",
         "paint"},
        {"B", "b",
         "switch between the keyboard-driven pointer (F100 mode) and the mouse as the touchscreen "
         "(F200 mode: the pointer follows the mouse, the left button is the pen); in the gallery: "
         "close it",
         "keys or mouse drive the pointer"},
        {"X", "x",
         "with the zoom tool: zoom out; otherwise the next VOL mode (image saving → volume → pen "
         "type → tool size)",
         "next VOL mode; zoom out"},
        {"Y", "y",
         "with the zoom tool: zoom in (up to 16×); otherwise scrolling mode → hide toolbar → show "
         "toolbar",
         "scroll, hide toolbar; zoom in"},
        {"VOL+, VOL−", "`+`, `-` (also `=`, keypad +, keypad −)",
         "by VOL mode: PNG/BMP, music volume, pen type (with the shapes tool: the next or "
         "previous shape), tool size; in the new-image dialog: height + / −",
         "what the VOL mode sets + / −"},
        {"L, R", "q, e",
         "slot number + / −; in the new-image dialog: width + / −; in the gallery: page back / "
         "forward",
         "slot number + / −"},
        {"SELECT", "Tab", "switch between the first and the second colour", "swap the two colours"},
        {"START", "Return", "quit confirmation; in the gallery: open the chosen tile", "quit"},
        {"L + R together", "h, ?",
         "the help card: the controls on one screen; any key, click or button closes it (on a "
         "desktop the status line also names what the mouse rests on in the toolbar, with its key)",
         "this card"},
        {"touchscreen", "mouse",
         "moving it over the window or pressing a button switches to mouse mode, where the "
         "pointer follows it; the left button paints at the pointer and clicks the toolbar and "
         "the dialogs; with the shapes tool, press, drag and release to draw a shape"},
        {"—", "left / right mouse button",
         "with the zoom tool: zoom in / out about the point clicked; a right-button release at "
         "zoom 1 puts the view back at the top left",
         "zoom tool: in / out"},
        {"—", "middle mouse button", "held: drag the view (pan); it never paints", "drag the view"},
        {"—", "mouse wheel",
         "zoom in / out keeping the point under the mouse where it is (the status line shows the "
         "zoom); out at zoom 1: the whole picture, centred; over the toolbar: tool size + / −; in "
         "the gallery: page back / forward",
         "zoom in / out"},
        {"—", "g", "pixel grid on / off (shown at zoom 4× and more, never in the picture)"},
        {"—", "Escape",
         "take in a shape being drawn; otherwise the quit confirmation (so does the window's "
         "close button); in the gallery: close it",
         "drop a shape; quit"},
        {"—", "Shift",
         "held while drawing a shape: lines at multiples of 45°, squares, circles; Shift+click "
         "with the pencil or the eraser: a line from the end of the last stroke",
         "45° lines, squares, circles"},
        {"—", "0, 1", "slot number + / −"},  // the card has q, e
        {"—", "Ctrl+S",
         "save, as the toolbar's floppy button: into the picture's own file (the one it was "
         "opened from or last saved to) in its format, or, when it has none, into the current "
         "slot",
         "save"},
        {"—", "Ctrl+Shift+S",
         "save under a new name made from the date and time (picture-YYYY-MM-DD-HHMMSS.png) in "
         "the folder of the picture's own file, or in save/; the new file becomes the picture's "
         "own"},
        {"—", "Ctrl+O",
         "the gallery, as the toolbar's folder button: the pictures of a folder as thumbnails, "
         "to open one (below); again: close it",
         "open a picture"},
        {"—", "u", "undo the last action; again: redo it", "undo; again: redo"},
        {"—", "Ctrl+Z", "step back through the undo history, one action at a time",
         "step back in the history"},
        {"—", "Ctrl+Y, Ctrl+Shift+Z", "step forward again", "step forward again"},
        {"—", "Ctrl with any other key",
         "nothing: a key pressed with Ctrl is one of the shortcuts above or nothing, never the "
         "plain key"},
        {"—", "arrow keys", "scroll by 40 pixels while zoomed; in the gallery: choose a tile",
         "scroll while zoomed"},
        {"—", "Page Up, Page Down, Home, End, Backspace",
         "in the gallery: page back / forward, the first / last tile, the folder above"},
        {"—", "F1, F2", "pen box size + / −", "pen box size + / −"},
        {"—", "F11, Alt+Enter",
         "full screen, as large as whole pixels fit, centred on black; again: back to the window",
         "full screen"},
    };
    return rows;
}

// Reads the arguments left to right, and the first Help, Version or error returns at once, so
// nothing after it is checked: "--help --bogus" gives Help. When no argument sets a field, the
// CommandLine defaults stay (Run, scale 0, empty paths).
CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine result;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option is any argument longer than one character that starts with '-', up to a "--".
        // A lone "-" is therefore a picture name, and after "--" so is "-x".
        const bool option = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!option) {
            // The first non-empty non-option becomes the picture. A second one, or an empty
            // argument in any position, is an error.
            if (result.picture.empty() && !arg.empty()) {
                result.picture = arg;
                continue;
            }
            result.action = CommandLine::Action::Error;
            result.error = invalid(arg.empty() ? "an empty argument is no picture file"
                                               : "unexpected argument '" + arg + "' (one picture at a time)");
            return result;
        }
        // After this, option is always false, so a second "--" is taken as a file name.
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // This returns before the remaining arguments are looked at.
        if (arg == "--help" || arg == "-h") {
            result.action = CommandLine::Action::Help;
            return result;
        }
        if (arg == "--version") {
            result.action = CommandLine::Action::Version;
            return result;
        }
        // Giving it twice does no harm; the flag simply stays true.
        if (arg == "--fullscreen") {
            result.fullscreen = true;
            continue;
        }
        // rfind(prefix, 0) == 0 is a prefix test, so both "--palette FILE" and "--palette=FILE"
        // are taken. A later palette option replaces an earlier one.
        if (arg == "--palette" || arg.rfind("--palette=", 0) == 0) {
            if (arg == "--palette") {
                // The separate form takes the next argument whatever it looks like: "--palette
                // --help" names a palette file "--help". Only a missing or empty next argument is
                // refused.
                if (i + 1 >= args.size() || args[i + 1].empty()) {
                    result.action = CommandLine::Action::Error;
                    result.error = invalid("--palette needs a palette file (.gpl or .hex)");
                    return result;
                }
                result.palette = args[++i];
            } else {
                // 10 is the length of "--palette=", so "--palette=my.gpl" yields "my.gpl".
                result.palette = arg.substr(10);
                if (result.palette.empty()) {
                    result.action = CommandLine::Action::Error;
                    result.error = invalid("--palette needs a palette file (.gpl or .hex)");
                    return result;
                }
            }
            continue;
        }
        // 8 is the length of "--scale=". Unlike --palette, an empty next argument is let through
        // here, and parseScale then refuses it.
        if (arg == "--scale" || arg.rfind("--scale=", 0) == 0) {
            std::string value;
            if (arg == "--scale") {
                if (i + 1 >= args.size()) {
                    result.action = CommandLine::Action::Error;
                    result.error = invalid("--scale needs a number from 1 to 8");
                    return result;
                }
                value = args[++i];
            } else {
                value = arg.substr(8);
            }
            // "--scale=3" sets scale 3; "--scale 0" or "--scale=x" ends with an error that quotes
            // the value.
            if (!parseScale(value, result.scale)) {
                result.action = CommandLine::Action::Error;
                result.error = invalid("--scale takes a whole number from 1 to 8, not '" + value + "'");
                return result;
            }
            continue;
        }
        // Any other dash argument lands here, single-dash forms such as "-v" included.
        result.action = CommandLine::Action::Error;
        result.error = invalid("unknown option '" + arg + "'");
        return result;
    }
    // The loop ran out of arguments without an early return, so action is still Run with whatever
    // fields were set.
    return result;
}

// Drops every backquote, paired or not, and leaves all other Markdown as it is.
std::string plainText(const std::string& markdown) {
    std::string out;
    for (char c : markdown)
        if (c != '`') out += c;
    return out;
}

// Keeps the keys up to the first " (": "w, s, a, d (gamepad D-pad)" becomes "w, s, a, d". With no
// " (", find returns npos and the whole text stays.
std::string cardKeys(const char* keys) {
    const std::string plain = plainText(keys);
    return plain.substr(0, plain.find(" ("));
}

// The texts keep their backquotes, so the row shows code marks in Markdown; each field becomes one
// cell of a three-column row.
std::string markdownRow(const ControlRow& row) {
    return std::string("| ") + row.consoleButton + " | " + row.desktopKey + " | " + row.action + " |";
}

// Fixed usage prose first, then the options from kOptions, then the control map from controlTable,
// so --help follows both tables.
std::string helpText() {
    std::string text =
        "Usage: mirsel [--scale N] [--fullscreen] [--palette FILE] [--help] [--version] [FILE]\n"
        "Mirsel paints pictures; it is made for a 320x240 handheld console and runs on the\n"
        "desktop with a keyboard, a mouse or a gamepad. Started in a folder that holds its\n"
        "pictures, it keeps config.xml, save/ and jukebox/ there; otherwise in\n"
        "~/.local/share/mirsel ($XDG_DATA_HOME/mirsel when that is set).\n"
        "\n"
        "Tools: pencil, colour picker, eraser, zoom, palette editor, undo/redo, flood fill,\n"
        "invert, airbrush, shapes. The shapes tool draws a line, a rectangle, a filled\n"
        "rectangle, an ellipse or a filled ellipse (click its icon again, or VOL+ / VOL- in\n"
        "pen-type mode, for the next): press, drag, release; or A (space) at one end and A\n"
        "again at the other. Shift keeps lines to 45 degrees and makes squares and circles;\n"
        "Escape drops the shape being drawn.\n"
        "\n"
        "Settings by mouse or touch, on the toolbar's right: the pen (click: the next pen\n"
        "type), the tool's size between - and + marks (the wheel over the toolbar too),\n"
        "PNG/BMP (click: the other format) and \"S/L id\" (click: the next slot, 0 after 99).\n"
        "The new-image dialog has - and + marks under both numbers; held, they speed up.\n"
        "In the window, h or ? opens the help card (the controls on one screen), and the\n"
        "status line names the toolbar icon the mouse rests on, with its key.\n"
        "Gallery: the folder button (Ctrl+O) shows the pictures of the picture's folder, or\n"
        "of save/, as thumbnails, with its sub-folders, the folder above and a \"New file\"\n"
        "tile; the D-pad or the arrow keys choose, L / R, Page Up / Down or the wheel turn\n"
        "pages, A, Return or a click opens (a picture as one undo step), B or Escape closes.\n"
        "\n"
        "Options:\n";
    // resize pads each name with spaces to 16 characters so the texts line up; a name of more than
    // 16 characters would be cut short.
    for (const OptionRow& o : kOptions) {
        std::string name = o.name;
        name.resize(16, ' ');
        text += "  " + name + o.text + "\n";
    }
    text += "\nControls (console button | desktop key: what it does):\n";
    // Each control becomes two lines: the buttons and keys, then the action indented beneath them,
    // all with the code marks removed.
    for (const ControlRow& row : controlTable()) {
        text += "  " + plainText(row.consoleButton) + " | " + plainText(row.desktopKey) + ":\n";
        text += "      " + plainText(row.action) + "\n";
    }
    return text;
}

std::string versionText() { return std::string("Mirsel ") + kMirselVersion + "\n"; }

// The command line wins, then config.xml, then automatic (0).
int chooseWindowScale(int commandLineScale, Settings& settings) {
    // 0 means no --scale was given, and parseScale only lets through values from 1 to
    // kMaxWindowScale, so any positive value here is usable.
    if (commandLineScale > 0) return commandLineScale;
    const int configured = settings.getInt("windowScale", 0);
    // A configured 3 gives 3 and 0 gives automatic; 12 or -1 is reported on stderr and taken as 0.
    if (configured >= 0 && configured <= kMaxWindowScale) return configured;
    std::fprintf(stderr,
                 "mirsel: windowScale in config.xml must be 0 (automatic) to 8, not %d; "
                 "choosing automatically\n",
                 configured);
    std::fflush(stderr);
    return 0;
}
