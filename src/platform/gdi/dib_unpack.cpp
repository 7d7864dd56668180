/*
 * Checks a palette bitmap's header and unpacks its pixels into padded 8-bit rows, either by
 * shifting fields out of each stored byte or by running the run-length decoder over the stream.
 * UnpackDibTo8 validates size, depth, colour count and compression first, zero-fills the output,
 * lets the decoder or the bit loop write into it, and only then rewrites the header to describe
 * the result. The decoder keeps a byte cursor and a pen position and writes only inside the
 * output, so a stream that jumps or overruns a row loses pixels instead of writing past the rows.
 */
#include "platform/gdi/dib_unpack.h"

namespace plat {

namespace {

// Larger bitmaps than this (in pixels) are taken for damage rather than allocated.
constexpr int64_t MAX_DIB_PIXELS = int64_t{1} << 26;

// The run-length encodings: pairs of count and value, or an escape (count 0) that ends a line,
// ends the bitmap, moves the pen or starts a run of literal pixels padded to a 16-bit boundary.
class RunDecoder {
  public:
    // rows must already hold height padded 8-bit rows; rowBytes_ is that padded stride, the same
    // outRow UnpackDibTo8 uses.
    RunDecoder(const uint8_t* bits, size_t size, int32_t width, int64_t height, int bitCount,
               std::vector<uint8_t>& rows)
        : bits_(bits),
          size_(size),
          width_(width),
          height_(height),
          four_(bitCount == 4),
          rows_(rows),
          rowBytes_(DibRowBytes(width, 8)) {}

    bool Run(std::string& reason) {
        while (y_ < height_) {
            // Running out of data before the last row is not an error; pixels not reached stay 0.
            if (at_ + 2 > size_) return true;  // the end-of-bitmap mark may be left out
            const uint8_t count = bits_[at_], value = bits_[at_ + 1];
            at_ += 2;
            if (count > 0) {
                for (int i = 0; i < count; ++i)
                    Put(four_ ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
                continue;
            }
            if (value == 0) {
                x_ = 0;
                ++y_;
            } else if (value == 1) {
                return true;
            } else if (value == 2) {
                // A move needs two more bytes, right then down from the current pen position.
                if (at_ + 2 > size_) {
                    reason = "the compressed pixels end inside a move";
                    return false;
                }
                x_ += bits_[at_];
                y_ += bits_[at_ + 1];
                at_ += 2;
            } else {
                // At 4 bits literal pixels take half a byte each, rounded up: 5 pixels need 3
                // bytes.
                const size_t bytes = four_ ? (value + 1u) / 2u : value;
                if (at_ + bytes > size_) {
                    reason = "the compressed pixels end inside a literal run";
                    return false;
                }
                for (int i = 0; i < value; ++i) {
                    const uint8_t b = bits_[at_ + (four_ ? i / 2 : i)];
                    Put(four_ ? (i % 2 == 0 ? b >> 4 : b & 0x0F) : b);
                }
                // Skips the padding to an even byte count: 3 bytes of literals advance the cursor
                // by 4.
                at_ += bytes + (bytes & 1);
            }
        }
        return true;
    }

  private:
    // Pixels past the right edge or the top are dropped.
    void Put(uint8_t value) {
        // x_ keeps counting past the edge, so a later move or end-of-line still lands where the
        // stream means.
        if (x_ < width_ && y_ < height_) rows_[static_cast<size_t>(y_ * rowBytes_ + x_)] = value;
        ++x_;
    }

    const uint8_t* bits_;
    size_t size_;
    size_t at_ = 0;
    int64_t width_, height_;
    bool four_;
    std::vector<uint8_t>& rows_;
    int64_t rowBytes_;
    int64_t x_ = 0, y_ = 0;
};

}  // namespace

bool UnpackDibTo8(BITMAPINFOHEADER& header, const uint8_t* bits, size_t size, std::vector<uint8_t>& rows,
                  std::string& reason) {
    const int32_t width = header.biWidth;
    // Height is made positive in 64 bits, so INT32_MIN negates without overflow, and width *
    // height below is a 64-bit product; the sign only gives the row order.
    const int64_t height = header.biHeight < 0 ? -int64_t{header.biHeight} : int64_t{header.biHeight};
    const uint16_t bitCount = header.biBitCount;
    if (width <= 0 || height == 0 || width * height > MAX_DIB_PIXELS) {
        reason = "a size of " + std::to_string(width) + " x " + std::to_string(header.biHeight) + " pixels";
        return false;
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8) {
        reason = std::to_string(bitCount) + " bits per pixel, where a palette bitmap has 1, 4 or 8";
        return false;
    }
    if (header.biClrUsed > 256) {
        reason = "a colour table of " + std::to_string(header.biClrUsed) + " entries";
        return false;
    }
    const int64_t outRow = DibRowBytes(width, 8);
    const uint32_t compression = header.biCompression;
    if (compression == BI_RLE8 || compression == BI_RLE4) {
        // RLE8 is accepted only with 8 bits and RLE4 only with 4.
        if ((compression == BI_RLE8) != (bitCount == 8) || (compression == BI_RLE4) != (bitCount == 4)) {
            reason = "run-length encoding of another depth than " + std::to_string(bitCount) + " bits";
            return false;
        }
        if (header.biHeight < 0) {
            reason = "compressed rows stored top-down";
            return false;
        }
        // Zero-filled first, so pixels the stream skips or never reaches read as 0.
        rows.assign(static_cast<size_t>(outRow * height), 0);
        if (!RunDecoder(bits, size, width, height, bitCount, rows).Run(reason)) return false;
    } else if (compression == BI_RGB) {
        // Stored stride at the source depth; with the check below, width 10 at 4 bits and height 3
        // needs two full rows plus (40 + 7) / 8 = 5 bytes.
        const int64_t inRow = DibRowBytes(width, bitCount);
        // The last row need not carry its padding.
        if (static_cast<int64_t>(size) < inRow * (height - 1) + (int64_t{width} * bitCount + 7) / 8) {
            reason = std::to_string(size) + " bytes of pixels, too few for the size";
            return false;
        }
        rows.assign(static_cast<size_t>(outRow * height), 0);
        const int perByte = 8 / bitCount;
        const int mask = (1 << bitCount) - 1;
        for (int64_t y = 0; y < height; ++y) {
            const uint8_t* in = bits + y * inRow;
            uint8_t* out = rows.data() + y * outRow;
            for (int32_t x = 0; x < width; ++x) {
                // Pixels come out of each byte most significant first: at 1 bit x = 0 shifts by 7
                // and x = 7 by 0; at 4 bits even x shifts by 4.
                const int shift = 8 - bitCount * (x % perByte + 1);
                out[x] = static_cast<uint8_t>((in[x / perByte] >> shift) & mask);
            }
        }
    } else {
        reason = compression == BI_BITFIELDS ? "bit-field colour masks"
                                             : "compression " + std::to_string(compression);
        return false;
    }
    // biHeight and the colour count are left as they were, so the rows keep their order and colour
    // table.
    header.biBitCount = 8;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<uint32_t>(rows.size());
    return true;
}

}  // namespace plat
