// Page records made by hand, as a TIFF reader lists a page without reading a file.
#pragma once

#include <cstdint>

#include "core/tiff/page_record.h"

// A page of width x height pixels at xRes x yRes per resolution unit (0 none, 2 inch, 3 cm...).
inline PageRecord SizedPage(int32_t width, int32_t height, int32_t unit, double xRes, double yRes) {
    PageRecord p;
    p.width = width;
    p.height = height;
    p.resUnit = unit;
    p.xRes = xRes;
    p.yRes = yRes;
    return p;
}
