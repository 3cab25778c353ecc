// The two colour quantizers that reduce a 24-bit record to an 8-bit one with its own
// palette. Both swap red and blue of the source in place first (the source is left in
// R G B order), write colour indexes into the target's bits, the colours into its palette
// (B, G, R, 0) and the colour count into biClrUsed and biClrImportant; palette entries
// above the count stay black. Scratch memory comes from one chunk list used as an arena,
// released on every path.
#pragma once

#include "core/imaging/color_reduce.h"

// Result codes besides those of the chunk list.
inline constexpr int kQuantizeBadSetup = -1;  // bad job: records missing, sizes differ, depths wrong
inline constexpr int kQuantizeTooManyColors = -2;
inline constexpr int kQuantizeCacheBroken = -9;  // two-pass: inverse-colour cache inconsistent

// A fixed 6 x 6 x 6 colour cube (216 colours) with Floyd-Steinberg error diffusion.
int QuantizeOnePass(ReduceJob* job);

// A histogram and median-cut palette of up to 256 colours fitted to the image, then
// Floyd-Steinberg with error limiting.
int QuantizeTwoPass(ReduceJob* job);
