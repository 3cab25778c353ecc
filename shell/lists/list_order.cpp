/*
 * Compares paths for the list sorts, in natural order through CNameCompare or byte by byte.
 * CompareFolderThenPath compares the folder parts first and goes on to the whole paths only on a
 * tie.
 */
#include "shell/lists/list_order.h"

#include <cstring>
#include <string>

#include "core/util/name_compare.h"

std::string_view FolderPartOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

int CompareBytes(const char* a, const char* b) {
    const int r = std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int ComparePathsOrBytes(const CNameCompare& names, bool natural, const char* a, const char* b) {
    return natural ? names.ComparePaths(a, b) : CompareBytes(a, b);
}

int CompareFolderThenPath(const CNameCompare& names, bool natural, const char* a, const char* b,
                          std::string_view byteSuffix) {
    // Copied because a view into the path has no terminator at the folder's end, and the
    // comparisons take C strings.
    std::string fa(FolderPartOf(a != nullptr ? a : ""));
    std::string fb(FolderPartOf(b != nullptr ? b : ""));
    int byFolder = 0;
    if (natural) {
        byFolder = names.CompareNames(fa.c_str(), fb.c_str());
    } else {
        // The suffix matters when one folder text begins the other: with "~", "a/~" sorts after
        // "a/b/~", while without it "a/" comes first.
        fa += byteSuffix;
        fb += byteSuffix;
        byFolder = CompareBytes(fa.c_str(), fb.c_str());
    }
    return byFolder != 0 ? byFolder : ComparePathsOrBytes(names, natural, a, b);
}
