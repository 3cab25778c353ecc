// The pixel side of painting an enlarged page, without a window: which page pixel each
// screen pixel of the view shows, and the view's rows made from those page pixels. Only the
// part in view is made; a page at 6400 % is never one image.
#pragma once

#include <cstdint>
#include <vector>

// For the n display positions from `first` on, of a display size d enlarged from a source
// size s: the source index each shows (first x s / d, truncated; 64-bit).
std::vector<int> NearestSourceIndexes(int64_t first, int n, int64_t d, int s);

// Fills out (xs.size() x ys.size() pixels of 3 bytes, rows outStride apart) from src (pixels
// of 3 bytes, rows srcStride apart) whose first row and column are ys.front() and xs.front().
// Rows that show the same source row are copied whole.
void ExpandNearest(const uint8_t* src, int64_t srcStride, const std::vector<int>& xs,
                   const std::vector<int>& ys, uint8_t* out, int64_t outStride);
