// Writing a picture to a file of a given format: one writer a format (PNG,
// BMP) in a table, each behind a temporary file beside the file it
// replaces, moved over it only once complete.
#pragma once
#include <SDL.h>
#include <sys/types.h>
#include <string>

class Canvas;

enum class PictureFormat { Bmp, Png };

struct PictureWriter {
    PictureFormat format;
    const char* name;       // as messages name it: "PNG"
    const char* extension;  // of its files: ".png"
    // Writes picture to file in 8-bit channels; false on any failure.
    bool (*write)(const std::string& file, SDL_Surface* picture);
};

const PictureWriter& pictureWriter(PictureFormat format);

// Writes the canvas's picture to path in format. The file at path (or the
// one a symbolic link there leads to, so that the link stays) is replaced
// only once the new one is complete and on disk; a missing folder is made.
// False, with path as it was, on any failure.
bool savePicture(const Canvas& canvas, const std::string& path, PictureFormat format);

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
