// The gallery's view of a folder: its sub-folders (and the parent) first,
// then the pictures it holds, by name; and the paths the gallery moves
// along. Plain file names and paths: no pictures are read here.
#pragma once
#include <string>
#include <vector>

enum class EntryKind { Parent, Folder, Picture };

struct FolderEntry {
    EntryKind kind;
    std::string name;  // as the folder holds it (".." for the parent)
};

struct FolderListing {
    bool readable = false;            // false: the folder could not be read
    std::vector<FolderEntry> entries;  // "..", the folders, then the pictures
};

// Whether name is one the gallery shows as a picture: .png or .bmp in any
// case, not hidden.
bool isGalleryPicture(const std::string& name);
// Lists folder: ".." unless it is the root (also when the folder cannot be
// read), then its sub-folders, then its pictures, each group by name in
// byte order. Hidden entries are left out; names are kept byte for byte
// (spaces, UTF-8).
FolderListing listFolder(const std::string& folder);
// name inside folder ("save/" + "a.png" and "save" + "a.png" both give
// "save/a.png").
std::string joinPath(const std::string& folder, const std::string& name);
// The folder an entry of folder leads to: its sub-folder, or for ".." its
// parent; absolute when the folder exists.
std::string enterFolder(const std::string& folder, const std::string& name);
// Whether two paths name the same folder or file (both must exist).
bool samePlace(const std::string& a, const std::string& b);
