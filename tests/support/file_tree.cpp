/*
 * Lists what lies below a folder by one recursive walk, which hands each entry's full path, its
 * path relative to the start and its lstat result to a callback. A second walk filters this down
 * to regular files, and the public functions differ only in what their callbacks collect. Names
 * gathered in vectors are sorted at the end; the map keeps its own order.
 */
#include "tests/support/file_tree.h"

#include "tests/support/temp_dir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace {

using Visit = std::function<void(const std::string& path, const std::string& below, const struct stat&)>;

// Calls visit for each entry below folder (a folder before what it holds), walking folders but no link.
void WalkAll(const std::string& folder, const std::string& prefix, const Visit& visit) {
    DIR* d = opendir(folder.c_str());
    // A folder that can't be opened counts as empty, without an error to the caller.
    if (d == nullptr) return;
    while (const dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        // Following these two would walk the same folder or its parent without end.
        if (n == "." || n == "..") continue;
        const std::string path = folder + "/" + n;
        struct stat st {};
        // lstat describes a link itself, so a link to a folder fails the S_ISDIR test below and is
        // not entered. An entry gone since readdir is skipped.
        if (lstat(path.c_str(), &st) != 0) continue;
        visit(path, prefix + n, st);
        // The prefix grows with the depth: "sub" becomes "sub/", so a.tif in it is reported as
        // "sub/a.tif".
        if (S_ISDIR(st.st_mode)) WalkAll(path, prefix + n + "/", visit);
    }
    closedir(d);
}

// Calls visit for each regular file below folder.
void Walk(const std::string& folder, const std::string& prefix, const Visit& visit) {
    WalkAll(folder, prefix,
            [&visit](const std::string& path, const std::string& below, const struct stat& st) {
                if (S_ISREG(st.st_mode)) visit(path, below, st);
            });
}

}  // namespace

FileBytes FilesBelow(const std::string& folder) {
    FileBytes files;
    Walk(folder, "", [&files](const std::string& path, const std::string& below, const struct stat&) {
        files[below] = ReadFileBytes(path);
    });
    return files;
}

std::vector<std::string> NamesBelow(const std::string& folder) {
    std::vector<std::string> names;
    Walk(folder, "", [&names](const std::string&, const std::string& below, const struct stat&) {
        names.push_back(below);
    });
    // readdir gives no fixed order, and tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> PlacesOf(const std::string& folder, const std::string& bytes) {
    std::vector<std::string> places;
    // Only files of the size are read: the scans of a test may be large.
    Walk(folder, "", [&](const std::string& path, const std::string& below, const struct stat& st) {
        if (st.st_size == static_cast<off_t>(bytes.size()) && ReadFileBytes(path) == bytes) {
            places.push_back(below);
        }
    });
    std::sort(places.begin(), places.end());
    return places;
}

FileBytes EntriesBelow(const std::string& folder) {
    FileBytes entries;
    WalkAll(folder, "", [&entries](const std::string& path, const std::string& below, const struct stat& st) {
        if (S_ISLNK(st.st_mode)) {
            char target[4096] = {};
            // readlink adds no terminating zero, so the length it returns sets the string; a
            // failure leaves just "-> ", and a target beyond 4095 bytes is cut.
            const ssize_t len = readlink(path.c_str(), target, sizeof target - 1);
            entries[below] = "-> " + std::string(target, len > 0 ? static_cast<std::size_t>(len) : 0);
        } else if (S_ISDIR(st.st_mode)) {
            entries[below] = "<folder>";
        } else {
            entries[below] = ReadFileBytes(path);
        }
    });
    return entries;
}
