#pragma once
// The comparisons every list sort is made of: three-way comparison of values (never a
// subtraction, which overflows on sizes and wraps on unsigned fields), the direction applied
// to a result, and names and paths in natural or byte order.

#include <string_view>

class CNameCompare;

// -1, 0 or 1 of a against b.
template <class T>
int Compare3(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A comparison result in a direction: unchanged for direction 0 or more, reversed for a
// negative one.
inline int ApplyDirection(int result, int direction) {
    return direction < 0 ? -result : result;
}

// Two texts byte by byte (strcmp order; null counts as empty). -1, 0 or 1.
int CompareBytes(const char* a, const char* b);

// The folder part of a path, through its last '/' (empty when there is none).
std::string_view FolderPartOf(std::string_view path);

// Two paths in natural order (CNameCompare::ComparePaths) or, without it, byte by byte.
// -1, 0 or 1.
int ComparePathsOrBytes(const CNameCompare& names, bool natural, const char* a, const char* b);

// Two paths by their folder parts first (natural: CNameCompare::CompareNames; else byte order
// of the folder texts each followed by byteSuffix), then by ComparePathsOrBytes. -1, 0 or 1.
int CompareFolderThenPath(const CNameCompare& names, bool natural, const char* a, const char* b,
                          std::string_view byteSuffix = {});
