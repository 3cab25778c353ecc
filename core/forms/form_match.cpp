// Page size in millimetres and the matching of pages to paper forms.
#include <cmath>

#include "core/forms/form_table.h"
#include "core/tiff/page_record.h"
#include "core/util/item_list.h"

namespace {

// A side of a form with its tolerances, in mm, single precision as the forms are stored.
struct FormSide {
    float lo;
    float hi;
    bool Holds(float v) const { return lo <= v && v <= hi; }
};

struct FormBox {
    FormSide width;   // the form's width as entered
    FormSide height;  // the form's height as entered
};

FormBox BoxOf(const PaperForm& form) {
    return {{form.widthMm - form.fx1, form.widthMm + form.fx2},
            {form.heightMm - form.fy1, form.heightMm + form.fy2}};
}

// Short and long side of the form, each with its own tolerances: a form entered wider
// than tall (continuous paper such as "10インチ") then matches pages like any other form.
void ShortLong(const PaperForm& form, FormSide* shortSide, FormSide* longSide) {
    const FormBox box = BoxOf(form);
    if (form.widthMm <= form.heightMm) {
        *shortSide = box.width;
        *longSide = box.height;
    } else {
        *shortSide = box.height;
        *longSide = box.width;
    }
}

bool MatchesStretched(const PaperForm& form, float x, float y) {
    const FormBox b = BoxOf(form);
    if (form.nLonger == 1) {
        // The side matched with the form's width has no upper limit.
        return (x >= b.width.lo && b.height.Holds(y)) || (y >= b.width.lo && b.height.Holds(x));
    }
    // nLonger 2: the side matched with the form's height has no upper limit.
    return (b.width.Holds(x) && y >= b.height.lo) || (b.width.Holds(y) && x >= b.height.lo);
}

constexpr double kMmPerPixelAcross = 10.0 / 94.0;  // 0.10638297872340426
constexpr double kMmPerPixelDown = 20.0 / 94.0;    // 0.2127659574468085
constexpr double kMmPerInch = 25.4;

// A resolution that gives a size: at least 1 pixel per unit, and a number.
bool UsableResolution(double res) {
    return res >= 1.0 && std::isfinite(res);
}

// A page is matched afresh: the form of an earlier match must not survive a failed one.
void ForgetMatch(PageRecord* page) {
    page->paperForm = nullptr;
    page->formMatched = 0;
}

// Every page of the list, earlier match forgotten, handed to `match`.
template <typename Match>
void RematchEach(CItemList* pages, Match match) {
    if (pages == nullptr) return;
    pages->Rewind();
    while (pages->Next() == 0) {
        auto* page = pages->ItemAs<PageRecord>();
        ForgetMatch(page);
        match(page);
    }
}

}  // namespace

int32_t CFormTable::PageSizeMm(const PageRecord& page, double* mm, int32_t axis) {
    const bool horizontal = (axis == 0);
    const double px = horizontal ? page.width : page.height;
    const double res = horizontal ? page.xRes : page.yRes;
    double result = 0.0;
    int32_t rc = 0;
    // Pixels per unit -> mm per unit of the ResolutionUnit tag.
    double mmPerUnit = 0.0;
    switch (page.resUnit) {
        case 0:
            rc = kFormSizeNoUnit;
            break;
        case 1:
            // No absolute unit: fixed factors of 9.4 pixels per mm across and 4.7 down, as the
            // double constants 10/94 and 20/94, so that sizes agree to the last bit with the
            // ones other programs have always computed.
            result = px * (horizontal ? kMmPerPixelAcross : kMmPerPixelDown);
            break;
        case 2:
            mmPerUnit = 25.4;
            break;
        case 3:
            mmPerUnit = 10.0;
            break;
        case 4:
            mmPerUnit = 1.0;
            break;
        case 5:
            mmPerUnit = 1000.0;
            break;
        default:
            rc = kFormSizeBadUnit;
            break;
    }
    // A resolution below 1 pixel per unit (or not a number) gives no size.
    if (mmPerUnit > 0.0 && UsableResolution(res)) {
        result = px / res * mmPerUnit;
    }
    if (mm != nullptr) {
        *mm = result;
    }
    return rc;
}

PageShape CFormTable::PageShapeOf(const PageRecord& page) {
    const PageShape pixels{double(page.width), double(page.height), false};
    if (page.resUnit == 1) {
        // The lists' fixed factors for a page without a unit are a standard fax's 2:1 pixels
        // whatever its resolutions say: a 72 x 72 picture wider than tall would lie as a
        // portrait page. Its resolutions tell its shape, and read as per inch the size a
        // person expects: a fax without a unit comes out at its paper size.
        if (!UsableResolution(page.xRes) || !UsableResolution(page.yRes) || page.width < 1 || page.height < 1)
            return pixels;
        return PageShape{page.width / page.xRes * kMmPerInch, page.height / page.yRes * kMmPerInch, true};
    }
    double xMm = 0.0;
    double yMm = 0.0;
    if (PageSizeMm(page, &xMm, 0) == 0 && PageSizeMm(page, &yMm, 1) == 0 && xMm > 0.0 && yMm > 0.0)
        return PageShape{xMm, yMm, true};
    return pixels;
}

bool CFormTable::FormMatchesPage(const PaperForm& form, float x, float y, bool portrait) const {
    if (form.nCheck <= 0) {
        return false;
    }
    if (form.nLonger == 1 || form.nLonger == 2) {
        return MatchesStretched(form, x, y);
    }
    if (form.nLonger != 0) {
        return false;
    }
    FormSide shortSide{};
    FormSide longSide{};
    ShortLong(form, &shortSide, &longSide);
    // Portrait pages put their width against the form's short side, landscape pages their
    // height; for the program `portrait` means x <= y, so that is the page's short side.
    return portrait ? (shortSide.Holds(x) && longSide.Holds(y)) : (shortSide.Holds(y) && longSide.Holds(x));
}

int32_t CFormTable::MatchWith(PageRecord* page, std::string* name, bool portrait) {
    double xMm = 0.0;
    double yMm = 0.0;
    if (PageSizeMm(*page, &xMm, 0) != 0 || PageSizeMm(*page, &yMm, 1) != 0) {
        return kFormNoSize;
    }
    if (name != nullptr) {
        name->clear();
    }
    page->paperForm = nullptr;
    // A page without a size (resolution below 1) has no paper, even if some user form
    // was entered as 0 x 0 mm.
    if (!(xMm > 0.0) || !(yMm > 0.0)) {
        return kFormNoMatch;
    }
    const auto x = static_cast<float>(xMm);
    const auto y = static_cast<float>(yMm);
    for (PaperForm& form : m_forms) {
        if (FormMatchesPage(form, x, y, portrait)) {
            page->paperForm = &form;
            if (name != nullptr && form.name != nullptr) {
                *name = form.name;
            }
            return kFormMatched;
        }
    }
    return kFormNoMatch;
}

int32_t CFormTable::MatchForm(PageRecord* page, std::string* name) {
    if (page == nullptr) {
        return kFormNoSize;
    }
    page->landscape = (page->width > page->height) ? 1 : 0;
    double xMm = 0.0;
    double yMm = 0.0;
    if (PageSizeMm(*page, &xMm, 0) != 0 || PageSizeMm(*page, &yMm, 1) != 0) {
        return kFormNoSize;
    }
    page->landscape = (xMm > yMm) ? 1 : 0;
    const bool portrait = static_cast<float>(xMm) <= static_cast<float>(yMm);
    return MatchWith(page, name, portrait);
}

int32_t CFormTable::MatchPages(PageRecord* pages, int32_t count) {
    for (int32_t i = 0; pages != nullptr && i < count; ++i) {
        ForgetMatch(&pages[i]);
        MatchForm(&pages[i], nullptr);
    }
    return 0;
}

int32_t CFormTable::MatchPages(CItemList* pages) {
    RematchEach(pages, [this](PageRecord* page) { MatchForm(page, nullptr); });
    return 0;
}

int32_t CFormTable::MatchPagesByPixels(CItemList* pages) {
    // The form by the size in mm, as everywhere: deciding the orientation by pixels fails every
    // page whose pixels are not square (a fax page of 1728 x 1100 at 204 x 98 dpi is a
    // portrait letter page). Only the landscape flag that the library reports is by pixels.
    RematchEach(pages, [this](PageRecord* page) {
        MatchForm(page, nullptr);
        page->landscape = (page->height < page->width) ? 1 : 0;
    });
    return 0;
}

int32_t CFormTable::NormalizePage(const PageRecord& src, PageRecord* dst, int32_t flag) {
    if (dst == nullptr) {
        return 0;
    }
    *dst = PageRecord{};
    dst->width = src.width;
    dst->height = src.height;
    dst->resUnit = src.resUnit;
    dst->xRes = src.xRes;
    dst->yRes = src.yRes;
    dst->landscape = src.landscape;
    dst->paperForm = src.paperForm;
    dst->widthBeforeCorrection = src.width;
    dst->heightBeforeCorrection = src.height;
    double xMm = 0.0;
    double yMm = 0.0;
    if (PageSizeMm(*dst, &xMm, 0) != 0 || PageSizeMm(*dst, &yMm, 1) != 0) {
        return 0;
    }
    if (std::fabs(src.xRes - src.yRes) < 0.01) {
        return 0;
    }
    if (src.resUnit == 1) {
        const PageShape shape = PageShapeOf(src);
        if (!shape.sized) {
            return 0;
        }
        xMm = shape.width;
        yMm = shape.height;
    }
    const double r = xMm / yMm;
    // A page without a size (resolution below 1, no pixels) has no shape to correct to.
    if (!(xMm > 0.0) || !(yMm > 0.0) || !std::isfinite(r) || !(r > 0.0)) {
        return 0;
    }
    const double corrected = (src.xRes <= src.yRes) ? src.width / r : src.height * r;
    // Truncated toward zero like the rest of the pixel arithmetic, at least one pixel, and
    // never beyond what an int holds (a sliver page at a wild resolution).
    const double clamped = std::fmin(std::fmax(std::trunc(corrected), 1.0), 2147483647.0);
    if (src.xRes <= src.yRes) {
        dst->height = static_cast<int32_t>(clamped);
    } else {
        dst->width = static_cast<int32_t>(clamped);
    }
    dst->squareFlagOrReadCode = flag;
    return 0;
}
