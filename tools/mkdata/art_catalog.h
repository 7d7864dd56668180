// Every bitmap of "resource.000": its name, size, palette and what it shows. The screens load
// these names; the archive writer draws each from its row (art_pictures.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkdata {

// What a bitmap is, which decides how it is drawn.
enum class ArtStyle : uint8_t {
    Screen,   // a background: title, lines of text, panels where its controls sit
    Face,     // a button picture, released
    Pressed,  // the same button pressed (or lit)
    Mask,     // black under the shape, white around it
    Gauge,    // the energy gauge at `level` 0..12
    Lamp,     // a lamp or panel light at phase `level` 0..2
    ToolBox,  // the workshop tool box with tool `level` lit (0: none)
    Choice,   // zones of a choice screen, zone `level` chosen
    Raster,   // the backdrop behind the workshop's 3D views
    Stage,    // a robot at assembly stage `level` of robot `robot`
    Part,     // part type `level` of robot `robot`, drawn from its model
    Cutout,   // the mask of that picture, from the same drawing
};

// Outline of masked pictures; the mask of a family uses the same outline. DialScale is the band of
// the battery dial's scale, where its needle shows.
enum class ArtShape : uint8_t { Full, Rounded, Diamonds, DialScale };

// What a screen shows behind its panels and captions.
enum class ArtBackdrop : uint8_t {
    Plain,     // a shaded ground
    MainMenu,  // a hall floor running to the horizon with a robot on either side
    Intro,     // a monitor's bezel around the movie, a speaker grille below it
    Cockpit,   // an instrument panel around the view: its bezel, consoles and vents
};

// How a screen draws a place: a control's place is a sunken box, a labelled one a raised plate
// naming the control beside it, unless the look says otherwise.
enum class ArtPanelLook : uint8_t {
    Standard,
    Caption,  // its label as plain text, naming the control under or beside it
    Track,    // a slider's track: a groove for its thumb and a wedge growing to the loud end
    Dial,     // the battery dial's face: its scale, where the needle shows
    Bar,      // a lit column: the cockpit's black bar covers the lost share of it from the top
};

struct ArtPanel {
    int16_t x, y, width, height;
    std::string label;
    ArtPanelLook look = ArtPanelLook::Standard;
};

struct ArtBitmap {
    std::string name;  // at most 9 characters
    int16_t width = 0;
    int16_t height = 0;
    std::string palette;
    ArtStyle style = ArtStyle::Screen;
    ArtShape shape = ArtShape::Full;
    std::string label;               // a button's label, a screen's title
    std::vector<std::string> lines;  // a screen's text
    std::vector<ArtPanel> panels;    // a screen's control places
    ArtBackdrop backdrop = ArtBackdrop::Plain;
    int16_t level = 0;
    int16_t robot = 0;
};

// The palettes, in the order start-up builds them, and the theme colour each is tinted with.
// The quest's palettes also serve its 3D view on a 256-colour screen.
struct ArtPaletteDesign {
    const char* name;
    uint8_t red, green, blue;
    bool questView = false;
};
const std::vector<ArtPaletteDesign>& ArtPalettes();

// Every bitmap, in archive order.
const std::vector<ArtBitmap>& ArtCatalog();

}  // namespace mkdata
