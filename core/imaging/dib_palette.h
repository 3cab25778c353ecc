// Device depth, logical palettes and the rearrangement of a 256-entry palette around the
// static colours of a 256-colour display, so that an image there shows in its own colours.
#pragma once

#include <cstdint>

#include "platform/gdi.h"

struct PageRecord;

// Bits per pixel x planes of the device (0 for a null device).
int DibDeviceDepth(DcHandle hdc);
// Makes the record's logical palette from its palette. A 256-entry palette not yet matched is
// first rearranged to the system palette; map (256 bytes) then gives each old index its new one.
// 1 when indexes moved, 0 otherwise, negative (-201..-205, -101, -102) on failure.
int DibCreatePalette(DcHandle hdc, PageRecord* rec, uint8_t* map);
// DibCreatePalette with its own map; rewrites 8-bit pixels when indexes moved. 0 or a code.
int DibMapToSystemPalette(DcHandle hdc, PageRecord* rec);
// The matching step: working holds 256 entries; 0 when the device has no 256-entry palette or
// nothing moved, 1 when something moved, -101/-102 when the system palette cannot be read.
int DibMatchSystemPalette(DcHandle hdc, BitmapInfo* info, RgbQuad* palette, PaletteEntry* working,
                          uint8_t* map);
// Every 8-bit pixel of the bitmap replaced by its map entry (rows imageSize / height apart).
int DibRemapBits(BitmapInfo* info, uint8_t* bits, const uint8_t* map);
// The same for a band of rows.
int DibRemapPixels(int width, int rows, int rowBytes, uint8_t* bits, const uint8_t* map);
// Copies the target's palette bytes from source to target when both have a palette.
int DibCopyPalette(const PageRecord* from, PageRecord* to);
