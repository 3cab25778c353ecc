// Image file types by extension: a fixed table maps each known extension to a type id and
// a format name. Only the extension is looked at, never the content.
#pragma once

#include <cstdint>

struct FileTypeRow {
    int32_t nGroup;       // 3 for a real row, -1 for a filler row
    int32_t nType;        // type id, -1 for a filler row
    char szExt[8];        // the extension with its dot, e.g. ".tif"
    const char* pszName;  // format name (UTF-8)
};

// Type ids that other modules choose their readers by.
inline constexpr int32_t kFileTypeJpeg = 11;
inline constexpr int32_t kFileTypeTiff = 12;
inline constexpr int32_t kFileTypeTiffLike = 14;  // ".nsk" documents, read as TIFF

inline constexpr int32_t kFileTypeRowCount = 35;
extern const FileTypeRow kFileTypeRows[kFileTypeRowCount];

// The nType of the first row whose extension equals the path's (from the last dot of the
// file name, compared without ASCII case); -1 for a null path or no match. A name ending in
// '.' has the extension "." and matches the first (filler) row, whose id is -1.
int32_t FileTypeFromPath(const char* path);

// 0 and the first row with that type id, or -1 and null when there is none.
int32_t FileTypeGetRow(int32_t type, const FileTypeRow** row);
