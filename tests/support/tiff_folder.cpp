/*
 * Prepares test input: page descriptions that a TiffBuilder writes out as one file, and forms text
 * derived from the built-in form table.
 */
#include "tests/support/tiff_folder.h"

#include "core/forms/paper_form.h"

#include <algorithm>

TiffBuilder::Page PaperPage(int widthMm, int heightMm, bool colour, int pixelsPerCm) {
    TiffBuilder::Page p;
    // The product is ten times the pixel count, so adding 5 before dividing rounds it: 297 mm at 2
    // gives 599 / 10 = 59.
    p.width = static_cast<uint32_t>((widthMm * pixelsPerCm + 5) / 10);
    p.height = static_cast<uint32_t>((heightMm * pixelsPerCm + 5) / 10);
    p.resolutionUnit = 3;
    p.xResolution = {static_cast<uint32_t>(pixelsPerCm), 1};
    p.yResolution = {static_cast<uint32_t>(pixelsPerCm), 1};
    if (colour) {
        p.bitsPerSample = 8;
        p.samplesPerPixel = 3;
        p.photometric = 2;
    }
    return p;
}

bool WriteTiffPages(const std::string& path, const std::vector<TiffBuilder::Page>& pages) {
    TiffBuilder b;
    for (const TiffBuilder::Page& p : pages) {
        b.AddPage(p);
    }
    return b.WriteTo(path);
}

std::string FormsSummingOnly(const std::vector<std::string>& summed, const std::string& extra) {
    std::string text;
    for (const BuiltinFormRow& row : kBuiltinForms) {
        // The match is exact, and a summed name that no built-in row has is silently ignored.
        if (std::find(summed.begin(), summed.end(), row.name) == summed.end()) {
            text += std::string("[") + row.name + "]\nnSum=0\n";
        }
    }
    return text + extra;
}
