// Where the controls of each screen sit, in design units of its background picture. The
// screens create their controls at these places and the data builder draws each background's
// boxes and captions around the same places, so that the art and the controls cannot drift
// apart.
#pragma once

#include <cstdint>

struct ScreenPlace {
    int16_t x, y, width, height;
    constexpr int32_t right() const { return x + width; }
    constexpr int32_t bottom() const { return y + height; }
};

// The workshop frame (640 x 480).
namespace workshop_places {
constexpr ScreenPlace COMMANDS[6] = {{5, 5, 114, 29},    {5, 35, 114, 29},  {120, 5, 114, 29},
                                     {120, 35, 114, 29}, {235, 5, 114, 29}, {235, 35, 114, 29}};
constexpr ScreenPlace TOOL_BOX{348, 5, 115, 144};
constexpr ScreenPlace VIEW{14, 76, 325, 391};
constexpr ScreenPlace STAGES{470, 212, 155, 171};
constexpr int32_t TRAY_SLOTS = 4;
constexpr ScreenPlace TRAY_FIRST_SLOT{361, 160, 69, 77};  // the next ones below it, touching
constexpr ScreenPlace TRAY_TRACK{430, 154, 23, 321};      // the scroll buttons in its middle
constexpr ScreenPlace TRAY_UP{438, 154, 13, 23};
constexpr ScreenPlace TRAY_THUMB{438, 177, 13, 23};
constexpr ScreenPlace TRAY_DOWN{438, 452, 13, 23};
constexpr ScreenPlace CLOCK_CAPTION{472, 44, 153, 20};
constexpr ScreenPlace CLOCK{472, 67, 153, 35};
constexpr ScreenPlace SCORE_CAPTION{472, 127, 153, 20};
constexpr ScreenPlace SCORE{472, 150, 153, 35};
constexpr ScreenPlace MODE{453, 400, 185, 75};
}  // namespace workshop_places

// The quest cockpit (640 x 480).
namespace cockpit_places {
constexpr ScreenPlace MENU{56, 0, 528, 21};  // six buttons of 88 side by side
constexpr ScreenPlace VIEW{160, 116, 320, 200};
constexpr ScreenPlace LEFT_LAMP{11, 317, 57, 33};
constexpr ScreenPlace RIGHT_LAMP{571, 317, 57, 31};
constexpr ScreenPlace RIGHT_PANEL{504, 185, 30, 71};
constexpr ScreenPlace BATTERY_DIAL{431, 400, 143, 58};
// The battery needle turns about a point below the dial, in the dial's own pixels, from pointing
// along NEEDLE_EMPTY (battery 0) to NEEDLE_FULL (battery 100). Only the part of it that crosses
// the dial's scale, the band between the two radii, shows.
constexpr int32_t NEEDLE_PIVOT_X = 56, NEEDLE_PIVOT_Y = 95, NEEDLE_LENGTH = 120;
constexpr int32_t NEEDLE_EMPTY_X = -50, NEEDLE_EMPTY_Y = -72, NEEDLE_FULL_X = 88, NEEDLE_FULL_Y = -59;
constexpr int32_t SCALE_INNER_RADIUS = 68, SCALE_OUTER_RADIUS = 96;
constexpr ScreenPlace INTEGRITY_BAR{122, 149, 4, 94};
constexpr ScreenPlace SCORE_COUNTER{217, 67, 82, 17};
constexpr ScreenPlace AMMO_COUNTER{344, 67, 82, 17};
// The art's plates naming the counters, the battery dial and the integrity bar.
constexpr ScreenPlace SCORE_CAPTION{217, 50, 82, 14};
constexpr ScreenPlace AMMO_CAPTION{344, 50, 82, 14};
constexpr ScreenPlace BATTERY_CAPTION{431, 385, 143, 12};
constexpr ScreenPlace PARTS_CAPTION{98, 247, 52, 12};
constexpr ScreenPlace ENERGY_GAUGE{58, 394, 163, 70};
constexpr ScreenPlace SCROLL_UP{288, 346, 68, 14};
constexpr ScreenPlace DROP{222, 367, 41, 16};
constexpr ScreenPlace USE{378, 367, 41, 16};
constexpr ScreenPlace INVENTORY{256, 388, 128, 74};  // three rows of 24 and a gap of 1
constexpr ScreenPlace SCROLL_DOWN{293, 464, 57, 11};
// After a lost game: its picture over the view, its OK button on the picture.
constexpr ScreenPlace GAME_OVER_OK{290, 260, 74, 33};
}  // namespace cockpit_places

// The level choice (347 x 394). A click picks the first of the zones that holds it and is not
// the level already chosen; the zones overlap, and all of them lie on the level's picture.
namespace level_choice_places {
constexpr ScreenPlace PICTURE{49, 21, 275, 260};
constexpr ScreenPlace START{96, 316, 155, 37};
constexpr ScreenPlace ZONES[3] = {{105, 21, 135, 82}, {85, 90, 181, 94}, {49, 136, 286, 145}};
}  // namespace level_choice_places

// The robot choice (600 x 388): its zones pick a robot as the level choice's pick a level.
namespace robot_choice_places {
constexpr ScreenPlace ZONES[3] = {{58, 55, 228, 54}, {48, 105, 249, 112}, {69, 223, 215, 64}};
constexpr ScreenPlace OK{96, 316, 155, 37};
}  // namespace robot_choice_places

// The main menu (640 x 480).
namespace main_menu_places {
constexpr ScreenPlace NEW_GAME{149, 127, 336, 74};
constexpr ScreenPlace LOAD{229, 201, 189, 56};
constexpr ScreenPlace OPTIONS{184, 267, 280, 50};
constexpr ScreenPlace QUIT{235, 326, 176, 46};
}  // namespace main_menu_places

// The options pop-up (208 x 251): a slider for the music and one for the effects, each thumb
// running along its track; the detail buttons only over the cockpit.
namespace options_places {
constexpr ScreenPlace WINDOW{216, 110, 208, 251};  // on its owner's 640 x 480
constexpr ScreenPlace MUSIC_TRACK{39, 52, 127, 35};
constexpr ScreenPlace EFFECT_TRACK{41, 132, 127, 35};
constexpr int16_t THUMB_WIDTH = 11, THUMB_HEIGHT = 35;
constexpr int32_t THUMB_MIDDLE = 6;  // from the thumb's left edge
constexpr ScreenPlace OK{67, 195, 74, 25};
constexpr ScreenPlace LOW_DETAIL{15, 177, 45, 15};
constexpr ScreenPlace HIGH_DETAIL{149, 177, 45, 15};
// The art's names above the tracks and between the detail buttons.
constexpr ScreenPlace MUSIC_CAPTION{39, 33, 127, 17};
constexpr ScreenPlace EFFECT_CAPTION{41, 113, 127, 17};
constexpr ScreenPlace DETAIL_CAPTION{62, 176, 85, 17};
}  // namespace options_places

// The save and load windows (377 x 392): OK, Cancel and the list of saved games, one row of
// 325 x 28 per slot; the save window's title field above the list. The load window writes the
// chosen save's title on its ground at CHOSEN_TITLE, where its picture keeps a plain ground.
namespace slot_places {
constexpr ScreenPlace OK{280, 15, 74, 25};
constexpr ScreenPlace CANCEL{280, 48, 74, 25};
constexpr int16_t ROW_WIDTH = 325, ROW_HEIGHT = 28, ROWS = 9;
constexpr ScreenPlace LIST{25, 118, ROW_WIDTH, ROWS* ROW_HEIGHT};
constexpr ScreenPlace SAVE_TITLE{28, 88, 180, 23};
constexpr ScreenPlace CHOSEN_TITLE{28, 88, 200, 30};
}  // namespace slot_places

// The introduction's frame (640 x 480): the movie plays in its middle.
namespace intro_places {
constexpr ScreenPlace MOVIE{162, 93, 324, 240};
}

// The save window's yes/no questions: "replace this save?" (192 x 166) and "delete this save?"
// (191 x 177). The saved game's title is written centred on TITLE_CENTRE_X from TITLE_TOP down,
// in a 20-pixel font; the picture's box for it is TITLE.
namespace confirm_places {
constexpr int32_t TITLE_CENTRE_X = 107;
constexpr int32_t OVERWRITE_TITLE_TOP = 42;
constexpr int32_t DELETE_TITLE_TOP = 110;
constexpr int16_t TITLE_HALF_WIDTH = 81;  // to 4 pixels short of the narrower window's edge
constexpr ScreenPlace OVERWRITE_TITLE{TITLE_CENTRE_X - TITLE_HALF_WIDTH, OVERWRITE_TITLE_TOP - 4,
                                      2 * TITLE_HALF_WIDTH, 28};
constexpr ScreenPlace OVERWRITE_YES{44, 120, 48, 25};
constexpr ScreenPlace OVERWRITE_NO{100, 120, 48, 25};
constexpr ScreenPlace DELETE_TITLE{TITLE_CENTRE_X - TITLE_HALF_WIDTH, DELETE_TITLE_TOP - 4,
                                   2 * TITLE_HALF_WIDTH, 26};
constexpr ScreenPlace DELETE_YES{44, 137, 48, 25};
constexpr ScreenPlace DELETE_NO{99, 137, 48, 25};
// "All slots are in use" (218 x 166): its OK button.
constexpr ScreenPlace SLOTS_FULL_OK{73, 126, 74, 25};
}  // namespace confirm_places

// The quit question (200 x 150).
namespace quit_places {
constexpr ScreenPlace WINDOW{220, 200, 200, 150};  // on its owner's 640 x 480
constexpr ScreenPlace YES{47, 110, 48, 25};
constexpr ScreenPlace NO{105, 110, 48, 25};
}  // namespace quit_places

// The help pages (640 x 480): the Next button, drawn by the page's picture.
namespace help_places {
constexpr ScreenPlace NEXT{514, 400, 85, 31};
}
