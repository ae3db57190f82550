// Writing a picture to a file of a given format: one writer a format (PNG,
// BMP) in a table, each streaming the picture's rows into a temporary file
// beside the file it replaces, moved over it only once complete.
#pragma once
#include <SDL.h>
#include <sys/types.h>
#include <optional>
#include <string>

class Canvas;
class PictureSink;

enum class PictureFormat { Bmp, Png };

// Why a save failed: the few reasons worth telling the user.
enum class SaveError { None, Failed, NoMemory, DiskFull };

struct PictureWriter {
    PictureFormat format;
    const char* name;       // as messages name it: "PNG"
    const char* extension;  // of its files: ".png"
    // Writes picture to out in 8-bit channels, row by row from the picture
    // itself, reserving the file's size first (out.reserve).
    SaveError (*write)(SDL_Surface* picture, PictureSink& out);
};

const PictureWriter& pictureWriter(PictureFormat format);
// The format a file named path is written in, by its extension (any case);
// none for a kind no writer writes.
std::optional<PictureFormat> pictureFormatFor(const std::string& path);

// Writes the canvas's picture to path in format. The file at path (or the
// one a symbolic link there leads to, so that the link stays) is replaced
// only once the new one is complete and on disk; a missing folder is made.
// Where the folder refuses new files but the file may be written, the file
// is written in place, once room for all of it is reserved: a disk too
// full leaves it whole. False, with path as it was and *why (when given)
// set, on any failure.
bool savePicture(const Canvas& canvas, const std::string& path, PictureFormat format,
                 SaveError* why = nullptr);

// mkstemp pattern of the temporary file a save to file writes beside it.
std::string tempSavePattern(const std::string& file);
// True for a file name made from that pattern (or from the slot-numbered
// pattern of earlier versions).
bool isTempSaveName(const std::string& name);

// Permissions of a new file under the process's umask. Main thread only:
// umask is read by setting it.
mode_t newFileMode();
// Puts what changed in folder's entries (a file renamed into it) on disk.
void syncFolder(const std::string& folder);
// Removes the temporary files of saves and recovery copies that never
// finished (the program was killed or the power failed) from folder;
// returns how many.
int removeStaleTempFiles(const std::string& folder);
