// Page scaling: a page image of any supported depth resized to fit a box while keeping its
// proportions, by area averaging in 12-bit fixed point (4096 = one pixel). Bilevel pages
// become 8-bit grey, so a reduced fax page keeps its strokes as grey; every other depth
// becomes 24-bit colour. The page image engine owns one CPageScaler and forwards its Scale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/imaging/dib.h"
#include "core/tiff/page_record.h"

// Where the source proportions put the output inside the requested box.
struct ScaleGeometry {
    int srcWidth = 0;
    int srcHeight = 0;
    int width = 0;   // output width as finally used
    int height = 0;  // output height as finally used
    float fx = 0;    // x factor
    float fy = 0;    // y factor
    int stepX = 0;   // 1/4096 parts of an output pixel covered by one source pixel (at least 1)
    int stepY = 0;
};

// Fits sw x sh into tw x th keeping proportions. 0, or -121 when a side is below 1.
int ScaleFitBox(int sw, int sh, int tw, int th, ScaleGeometry* geometry);
// Scales sw x sh to exactly tw x th, each axis by its own factor (a page whose pixels are
// not square, shown square). 0, or -121 when a side is below 1.
int ScaleExactBox(int sw, int sh, int tw, int th, ScaleGeometry* geometry);

// Scale flag: the output is exactly the box asked for (ScaleExactBox), not fitted into it.
inline constexpr int kScaleExactBox = 1;

// A source image as plain memory: rows bottom-up, rowBytes apart; palette as B, G, R, 0
// quads (may be null for 8-bit grey and for depths above 8).
struct ScaleSource {
    const uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    int bitsPerPixel = 0;  // 1, 2, 4, 8, 16 (5-5-5), 24 (B G R) or 32 (C M Y K)
    const RgbQuad* palette = nullptr;
    int paletteEntries = 0;
};

// Result codes of scaling besides those of DibInit / DibAllocInfo.
inline constexpr int kScaleNoPalette = -150;  // 1-bit source or target without a palette
inline constexpr int kScaleFailed = -1;       // bad source, unsupported depth, no row buffer
inline constexpr int kScaleTooLarge =
    kDibErrTooLarge;  // output above kDibMaxImageBytes, or a row too wide to buffer

class CPageScaler {
public:
    CPageScaler() = default;
    ~CPageScaler();
    CPageScaler(const CPageScaler&) = delete;
    CPageScaler& operator=(const CPageScaler&) = delete;

    // dst is initialised (DibInit with src's device context) and receives a new image in a
    // DIB section of g.width x g.height: 8-bit grey for a 1-bit source, else 24-bit.
    // src is not changed; flags: kScaleExactBox or 0. 0 or a negative code; on failure dst may be
    // partly made and the caller releases it with DibFree.
    int Scale(PageRecord* src, PageRecord* dst, int width, int height, int flags);

    // The pixel work alone: scales src into rows of outRowBytes (bottom-up) of
    // g.width x g.height samples, 1 byte per pixel for a 1-bit source, else 3 (B G R).
    int ScaleRows(const ScaleSource& src, const ScaleGeometry& g, uint8_t* out, int64_t outRowBytes);

private:
    struct Slot {
        uint8_t* data = nullptr;
        size_t capacity = 0;
    };
    enum { kExpanded, kAveraged, kOutput, kAccum, kSlotCount };

    // Where the vertical pass stands between output rows.
    struct VerticalState {
        int rowsRead = 0;
        int rem = 0;       // coverage of the current source row not yet used, in 1/4096
        bool need = true;  // the next use must read a new source row
    };

    // Source pixels and weights of each output column: column c takes srcX[k] with
    // weight[k] for k in colStart[c] .. colStart[c + 1] - 1; as taps, the pixels first[c]
    // onwards with tapWeight[c x taps + i].
    struct HorizontalPlan {
        bool identity = false;  // as many output columns as source columns
        std::vector<int32_t> colStart;
        std::vector<int32_t> srcX;
        std::vector<int32_t> weight;
        int taps = 0;
        std::vector<int32_t> first;
        std::vector<int32_t> tapWeight;
    };

    int Reserve(int slot, size_t bytes);
    int BuildPlan(const ScaleGeometry& g);
    int MakeTaps(int srcWidth, int width);
    void ReadRow(const ScaleSource& src, VerticalState* v);
    template <typename Read, typename Add>
    static int VerticalWeights(const ScaleGeometry& g, VerticalState* v, Read read, Add add);
    const uint8_t* NextAveragedRow(const ScaleSource& src, const ScaleGeometry& g, size_t samples,
                                   VerticalState* v);
    const uint8_t* NextAveragedBitRow(const ScaleSource& src, const ScaleGeometry& g, VerticalState* v);
    void ExpandRow(const ScaleSource& src, const uint8_t* row, uint8_t* out) const;
    void HorizontalPass(const uint8_t* in, uint8_t* out, int channels, const ScaleGeometry& g) const;

    Slot m_slots[kSlotCount];  // grow only; reused between calls
    HorizontalPlan m_plan;
    const uint8_t* m_bitRow = nullptr;  // the bilevel source row the vertical pass stands on
};
