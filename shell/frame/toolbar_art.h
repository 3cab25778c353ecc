#pragma once
// The toolbar's pictures. Where the theme has an icon of the same meaning it is used; the six
// view modes get small drawings of their own (a list, a grid of thumbnails, a whole page; blue
// for files, green for pages).

#include <wx/bitmap.h>

wxBitmap ToolBitmapFor(int commandId);
