// Folder listings for the gallery: directory reading, the picture test by
// extension, the order of entries and the paths between folders.
#include "imagefiles/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

#include "imagefiles/file_checks.h"

namespace {

// The absolute path with links and dots resolved; empty when it does not exist.
std::string realPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool isGalleryPicture(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    return hasExtension(name, ".png") || hasExtension(name, ".bmp");
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

FolderListing listFolder(const std::string& folder) {
    FolderListing listing;
    // The way up is there even from a folder that cannot be read.
    if (realPath(folder.empty() ? "." : folder) != "/") listing.entries.push_back({EntryKind::Parent, ".."});
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), &closedir);
    if (!dir) return listing;
    listing.readable = true;
    std::vector<std::string> folders, pictures;
    while (const dirent* e = readdir(dir.get())) {
        const std::string name = e->d_name;
        if (name.empty() || name[0] == '.') continue;
        // Links are followed: a link to a folder is a folder.
        bool folderEntry = e->d_type == DT_DIR;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) folderEntry = isFolder(joinPath(folder, name));
        if (folderEntry) folders.push_back(name);
        else if (isGalleryPicture(name)) pictures.push_back(name);
    }
    std::sort(folders.begin(), folders.end());
    std::sort(pictures.begin(), pictures.end());
    for (auto& f : folders) listing.entries.push_back({EntryKind::Folder, std::move(f)});
    for (auto& p : pictures) listing.entries.push_back({EntryKind::Picture, std::move(p)});
    return listing;
}

std::string enterFolder(const std::string& folder, const std::string& name) {
    const std::string path = joinPath(folder.empty() ? "." : folder, name);
    const std::string real = realPath(path);
    return real.empty() ? path : real;
}

bool samePlace(const std::string& a, const std::string& b) {
    const std::string ra = realPath(a.empty() ? "." : a);
    return !ra.empty() && ra == realPath(b.empty() ? "." : b);
}
