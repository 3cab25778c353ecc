#pragma once
// Whether the file list counts a page as monochrome or colour. The colour judgement
// ([sets] nWhatsMono, 0..3; other values count as 0) says how far to look: 0 and 1 go by bits
// per pixel and photometric interpretation alone; 2 and 3 also look at the pixels of colour
// pages (2: any pixel that is not grey makes colour; 3: a page of one hue, a sepia or a blue
// print, still counts as monochrome).

#include <cstdint>

struct PageRecord;
class CPageImager;

inline constexpr int kPageMono = 0;
inline constexpr int kPageColour = 1;

// Decides from bits per pixel and photometric interpretation; kPageColour, kPageMono, or -1
// when the pixels must decide (judgement 2 or 3 on a page whose photometric is 2 or more).
int ClassifyPageByHeader(const PageRecord& page, int judgement);

// Walks a loaded bitmap (a palette image of 1, 4 or 8 bits read through its palette, or a
// 24-bit image in stored byte order). kPageMono when every pixel is grey or, for judgement 3,
// every non-grey pixel has the same hue; kPageColour otherwise, and for any other depth.
int ClassifyPixels(const PageRecord& loaded, int judgement);

// The colour flag of a page as the file list counts it: header rules, and for the pages they
// leave open, the page loaded at full size through imager (a load failure counts as colour).
int ClassifyPageColour(PageRecord* page, int judgement, CPageImager* imager);
