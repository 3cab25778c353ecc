/*
 * Turns a wxDC into the plain numbers the sheet geometry works with, and draws text back onto such
 * a context. The font from PrnMakeFont is measured by PrnTextMetricsOf, and PrnLayoutSheet needs
 * those metrics in the layout to work out line heights. Header and footer drawing reads the margin
 * edges which that call stores, so the layout has to be complete before anything is drawn.
 * Functions that select a font put the previous one back if it was valid.
 */
#include "display/print/print_dc.h"

#include <wx/dc.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/print/header_footer.h"
#include "platform/prompt.h"

PrintDeviceMetrics PrnDeviceMetricsOf(const wxDC& dc) {
    PrintDeviceMetrics m;
    const wxSize ppi = dc.GetPPI();
    const wxSize px = dc.GetSize();
    const wxSize mm = dc.GetSizeMM();
    m.ppiX = ppi.x;
    m.ppiY = ppi.y;
    m.widthPx = px.x;
    m.heightPx = px.y;
    m.widthMm = mm.x;
    m.heightMm = mm.y;
    // A context that reports no positive depth counts as 24-bit colour.
    m.bitsPixel = dc.GetDepth() > 0 ? dc.GetDepth() : 24;
    return m;
}

PrintDeviceMetrics PrnDeviceMetricsOf(const wxDC& dc, const wxRect& paper) {
    PrintDeviceMetrics m = PrnDeviceMetricsOf(dc);
    PrnSetPaperRect(m, paper);
    return m;
}

void PrnSetPaperRect(PrintDeviceMetrics& m, const wxRect& paper) {
    if (paper.width <= 0 || paper.height <= 0) return;
    m.paperWidthPx = paper.width;
    m.paperHeightPx = paper.height;
    // The rectangle's corner lies up and left of the printable area, so a paper x of -100 becomes
    // an offset of 100.
    m.offsetXPx = -paper.x;
    m.offsetYPx = -paper.y;
}

wxFont PrnMakeFont(const PrintLayout& layout, int ppiY) {
    // Tenths are cut off before scaling: 95 gives 9 points, not 9.5.
    const int points = layout.nPoints / 10;
    // Adding 36, half of 72, rounds to the nearest pixel: 9 points at 100 ppi give 936 / 72 = 13.
    // The product is 64-bit so that it cannot overflow.
    const int heightPx = std::max(1, static_cast<int>((static_cast<long long>(points) * ppiY + 36) / 72));
    return wxFont(wxFontInfo(wxSize(0, heightPx)).FaceName(wxString::FromUTF8(layout.szFace)));
}

PrintTextMetrics PrnTextMetricsOf(wxDC& dc, const wxFont& font) {
    PrintTextMetrics tm;
    const wxFont old = dc.GetFont();
    dc.SetFont(font);
    const wxFontMetrics fm = dc.GetFontMetrics();
    tm.height = fm.height;
    tm.ascent = fm.ascent;
    tm.descent = fm.descent;
    tm.externalLeading = fm.externalLeading;
    tm.aveCharWidth = fm.averageWidth;
    if (old.IsOk()) dc.SetFont(old);
    return tm;
}

int PrnDrawHeaderFooterPart(wxDC& dc, const PrintLayout& layout, const wxFont& font, int header, int part) {
    const char* text = PrnHeaderFooterText(layout, header, part);
    if (text == nullptr) return -1;
    const wxString shown = wxString::FromUTF8(PrnExpandMacros(layout, text, false).c_str());
    const wxFont old = dc.GetFont();
    dc.SetFont(font);
    // Measured with the font already selected, since the width decides where the part starts.
    const wxSize size = dc.GetTextExtent(shown);
    dc.DrawText(shown, PrnHeaderFooterX(layout, part, size.x), PrnHeaderFooterY(layout, header));
    if (old.IsOk()) dc.SetFont(old);
    return 0;
}

namespace {

int DrawBand(wxDC& dc, const PrintLayout& layout, const wxFont& font, int header) {
    if ((header != 0 ? layout.nHeader : layout.nFooter) < 1) return 1;
    for (int part = 0; part < 3; ++part) PrnDrawHeaderFooterPart(dc, layout, font, header, part);
    if ((header != 0 ? layout.nLineHeader : layout.nLineFooter) < 1) return 2;
    const int32_t y = header != 0 ? PrnHeaderRuleY(layout) : PrnFooterRuleY(layout);
    dc.DrawLine(layout.originXPx, y, layout.farXPx, y);
    return 0;
}

}  // namespace

int PrnDrawHeader(wxDC& dc, const PrintLayout& layout, const wxFont& font) {
    return DrawBand(dc, layout, font, 1);
}

int PrnDrawFooter(wxDC& dc, const PrintLayout& layout, const wxFont& font) {
    return DrawBand(dc, layout, font, 0);
}

void PrnDrawNotice(wxDC& dc, const wxFont& font, const wxRect& area, const std::string& text) {
    std::vector<wxString> lines;
    const std::string fitted = PromptFitText(text);
    // The last line ends at the text's size, which moves start one past it and stops the loop.
    // Empty lines are dropped: "a\n\nb" gives two lines.
    for (size_t start = 0; start <= fitted.size();) {
        size_t end = fitted.find('\n', start);
        if (end == std::string::npos) end = fitted.size();
        if (end > start) lines.push_back(wxString::FromUTF8(fitted.substr(start, end - start)));
        start = end + 1;
    }
    if (lines.empty()) return;
    const wxFont oldFont = dc.GetFont();
    const wxColour oldText = dc.GetTextForeground();
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int lineHeight = std::max(1, dc.GetCharHeight());
    // Two lines of 20 pixels in an area 100 high start 30 below its top; a block taller than the
    // area starts above it.
    int y = area.y + (area.height - lineHeight * int(lines.size())) / 2;
    for (const wxString& line : lines) {
        const int width = dc.GetTextExtent(line).x;
        dc.DrawText(line, area.x + (area.width - width) / 2, y);
        y += lineHeight;
    }
    dc.SetTextForeground(oldText);
    if (oldFont.IsOk()) dc.SetFont(oldFont);
}
