// The pictures of the cursors: the system arrow and wait cursors and the program's own ones,
// drawn here in code as 32 x 32 black-and-white images with a transparency mask and a hot spot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class CursorPicture {
    Arrow,    // the system arrow
    Wait,     // the system hourglass
    Hand,     // "CrsHand": a pointing hand
    MoveXY,   // "CursorXY": arrows in four directions
    RotateX,  // "CursorRX": turning about the horizontal axis
    RotateY,  // "CursorRY": turning about the vertical axis
    RotateZ,  // "CursorRZ": turning about the axis out of the screen
    Zoom,     // "CursorZoom": a magnifier
};

enum class CursorPixel : uint8_t { Clear = 0, Black = 1, White = 2 };

constexpr int32_t CURSOR_SIZE = 32;

struct CursorImage {
    int32_t width = CURSOR_SIZE;
    int32_t height = CURSOR_SIZE;
    int32_t hotX = 0;
    int32_t hotY = 0;
    std::vector<CursorPixel> pixels;  // row by row; Clear where the screen shows through

    CursorPixel At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

const CursorImage& GetCursorImage(CursorPicture picture);

// The picture of one of the program's named cursors ("CrsHand", "CursorXY", ...; resource names ignore case);
// false for any other name.
bool CursorPictureFromName(const std::string& name, CursorPicture& picture);

// The picture as 32-bit pixels 0xAARRGGBB (alpha 0 where clear), for a colour cursor.
std::vector<uint32_t> CursorImageArgb(const CursorImage& image);

}  // namespace plat
