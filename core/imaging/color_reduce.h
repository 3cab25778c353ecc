// Colour reduction for display: a 24-bit page image reduced in place to 8 bits per pixel
// with a palette chosen for that image, for output devices that are not 1, 2, 4 or 16 bits
// deep. The thumbnails use method 1 (fixed cube, fast), printing method 2 (median cut).
#pragma once

#include "core/tiff/page_record.h"

// The record that drives a depth reduction; zero-filled before use.
struct ReduceJob {
    int kind = 0;                  // 2 = convert in memory
    PageRecord* source = nullptr;  // the 24-bit image
    PageRecord* target = nullptr;  // the new 8-bit image, already described with a DIB section
    int method = 0;                // 1 one-pass quantizer, any other value two-pass
    int targetBits = 0;            // 8
};

inline constexpr int kReduceKindInMemory = 2;
// Methods: the fixed colour cube (fast, for thumbnails) or the median cut (for printing).
inline constexpr int kReduceOnePass = 1;
inline constexpr int kReduceTwoPass = 2;

// Nothing is done (0) for a compressed or bitless record, method below 1, a device of 1, 2,
// 4 or 16 bits, or a record that is not 24-bit. Otherwise the record's 24-bit bitmap is
// released and, on success, replaced by the 8-bit one (colour count kept as before); on
// failure the record holds no bitmap and the code is returned.
int DibReduceForDisplay(DcHandle hdc, PageRecord* rec, int method);

// Runs a job of kind 2 through DibReduceDepth; -1 for another kind or a null job.
int DibReduce(ReduceJob* job);

// 24 -> 8 bits through DibQuantize24To8; -1 without source or target or for another source
// depth; -2 for another target depth.
int DibReduceDepth(ReduceJob* job);

// Method 1 -> QuantizeOnePass, else QuantizeTwoPass.
int DibQuantize24To8(ReduceJob* job);
