/*
 * Maps a path's extension to a type id, and a type id back to its table row, by scanning one
 * constant table from the top. Both directions return the first match, so row order decides which
 * row stands for an id that several extensions share. The table is never written, so row pointers
 * handed out stay valid for the whole run.
 */
#include "core/util/file_types.h"

#include <cstring>
#include <string_view>

#include "platform/text.h"

// The rows, names included, never change (their misspellings neither: other programs and
// saved settings show these exact texts).
const FileTypeRow kFileTypeRows[kFileTypeRowCount] = {
    {-1, -1, ".", ""},
    {3, 1, ".bmp", "Windows ﾋﾞｯﾄﾏｯﾌﾟ"},
    {3, 2, ".dib", "Windows DIB"},
    {3, 3, ".dxf", "Autodesk Drawing Interchange"},
    {3, 18, ".eps", "eps"},
    {3, 4, ".gif", "Compuserve GIF"},
    {3, 13, ".img", "GEM Paint / IBM IOCA"},
    {3, 11, ".jpg", "JPEG-JFIF 準拠"},
    {3, 14, ".nsk", "日本新聞協会 文書"},
    {3, 7, ".pbm", "Portable Bitmap"},
    {3, 5, ".pcx", "ZSoft Paintbrush"},
    {3, 8, ".pgm", "Portable Graymap"},
    {3, 10, ".ppm", "Potable Pixelmap"},
    {3, 6, ".png", "Portable Network Graphics"},
    {3, 9, ".pnm", "aNy Map"},
    {3, 12, ".tif", "Tagged Image File Format"},
    {3, 12, ".tiff", "Tagged Image File Format"},
    {3, 16, ".rle", "CompuServe / Windows 圧縮"},
    {3, 15, ".wmf", "Windows ﾒﾀﾌｧｲﾙ"},
    {3, 17, ".pdf", "Adobe Acrobat Document"},
    {3, 19, ".dcx", "ZSoft Paintbrush mulitipage"},
    {3, 20, ".ico", "Windows Icon"},
    {3, 21, ".cur", "Windows Cursor"},
    {3, 22, ".fpx", "FlashPix"},
    {3, 23, ".tga", "Truevision Targa"},
    {3, 24, ".mac", "Mac Paint"},
    {3, 25, ".pct", "Mac PICT"},
    {3, 28, ".hp", "HP-GL"},
    {3, 28, ".hpg", "HP-GL"},
    {3, 28, ".plt", "HP-GL"},
    {3, 29, ".xbd", "DocuWorksﾊﾞｲﾝﾀﾞｰ"},
    {3, 30, ".xdw", "DocuWorks"},
    {-1, -1, ".", ""},
    {-1, -1, ".", ""},
    {-1, -1, ".", ""},
};

namespace {

// The extension of the path's last component: from its last dot to the end, or empty.
std::string_view ExtensionOf(std::string_view path) {
    // The folder part is cut off first, so a dot in a folder name does not count: "/a.b/scan" has
    // no extension, while "/a.b/scan.old.TIF" gives ".TIF".
    size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

}  // namespace

int32_t FileTypeFromPath(const char* path) {
    // Must come before the conversion to string_view, which would read through a null pointer.
    if (path == nullptr) return -1;
    std::string_view ext = ExtensionOf(path);
    if (ext.empty()) return -1;
    for (const FileTypeRow& row : kFileTypeRows)
        if (EqualIgnoringAsciiCase(ext, row.szExt)) return row.nType;
    return -1;
}

// Type 12 gives the ".tif" row, never ".tiff", and 28 gives ".hp". Passing -1 succeeds with the
// first filler row, so a failed FileTypeFromPath result has to be checked before it is passed
// here.
int32_t FileTypeGetRow(int32_t type, const FileTypeRow** row) {
    for (const FileTypeRow& r : kFileTypeRows) {
        if (r.nType == type) {
            if (row != nullptr) *row = &r;
            return 0;
        }
    }
    if (row != nullptr) *row = nullptr;
    return -1;
}
