// The pixel layouts a palette bitmap's header can describe (1, 4 or 8 bits per pixel, stored as
// they are or run-length encoded at 4 or 8 bits), unpacked into the one layout the conversion
// takes: 8 bits per pixel, rows padded to 4 bytes. Drawing tools write RLE8 by default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/bitmap.h"

namespace plat {

constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;

// Unpacks size bytes of pixels in the layout of header (its width and height included) into
// rows of 8 bits per pixel in the header's row order (a compressed bitmap is always stored
// bottom-up); pixels that a compressed bitmap skips are 0. On success header becomes the
// header of the unpacked rows (8 bits, BI_RGB). False, with the reason, for any other layout
// (more bits per pixel, bit fields, compressed top-down) or pixels that do not fit their size.
bool UnpackDibTo8(BITMAPINFOHEADER& header, const uint8_t* bits, size_t size, std::vector<uint8_t>& rows,
                  std::string& reason);

}  // namespace plat
