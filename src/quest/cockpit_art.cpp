/*
 * Loads the cockpit's bitmaps for a robot number into cockpitArt, cuts background pieces for
 * controls out of the cabin bitmap, and draws each owner-drawn control of the cockpit from them in
 * DrawCockpitItem, reading cockpit and robotRecord. CutCockpitPiece reads cockpitArt.cabin, so
 * LoadCockpitArt must come first. FreeCockpitArt releases every handle, the pieces included, and
 * nulls each one, so freeing twice or loading again starts from empty slots. The battery dial's
 * needle is drawn with raster operations so that it appears only through a mask.
 */
#include "quest/cockpit_art.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/gdi/blit.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/colour.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_draw_calls.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_text_calls.h"
#include "platform/gdi/text_font.h"
#include "quest/quest_cockpit.h"
#include "quest/stage_data.h"
#include "shell/button_drawing.h"
#include "shell/resource_archive.h"
#include "shell/screen_places.h"

using namespace plat;

CockpitArt cockpitArt;

namespace {

// Pieces are indexed by control ID minus ID_MENU_SAVE, so one slot exists for each ID from
// ID_MENU_SAVE to ID_SCROLL_DOWN.
constexpr int32_t FIRST_ID = ID_MENU_SAVE;
constexpr int32_t PIECE_SLOTS = ID_SCROLL_DOWN - FIRST_ID + 1;
HBITMAP pieces[PIECE_SLOTS] = {};

HBITMAP Piece(int32_t id) {
    // An ID outside that span gives null, which the drawing calls receive as it is.
    return id >= FIRST_ID && id - FIRST_ID < PIECE_SLOTS ? pieces[id - FIRST_ID] : nullptr;
}

// The robot number picks which numbered set of the named bitmap is loaded.
HBITMAP Numbered(const std::string& base, int16_t robot) {
    return LoadNumberedBitmap(base.c_str(), robot);
}

// base + "1" and base + "2": released and pressed; then the mask when it has one.
void LoadButtonPictures(HBITMAP* pictures, const char* base, const char* mask, int16_t robot) {
    // For example "spup" gives "spup1" and "spup2"; the mask, when one is named, goes to
    // pictures[2], which is left untouched otherwise.
    pictures[0] = Numbered(std::string(base) + "1", robot);
    pictures[1] = Numbered(std::string(base) + "2", robot);
    if (mask) pictures[2] = Numbered(mask, robot);
}

void Free(HBITMAP& b) {
    // Nulling the handle makes a second Free of the same slot do nothing.
    if (b) DeleteCountedObject(b);
    b = nullptr;
}

template <size_t N>
void FreeAll(HBITMAP (&list)[N]) {
    for (HBITMAP& b : list)
        Free(b);
}

// The score and the ammunition: the cabin under the counter, the number centred over it.
void DrawCounter(const DRAWITEMSTRUCT* item, int16_t x, int16_t y, COLORREF colour, const char* text) {
    SetTextColor(item->hDC, colour);
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextAlign(item->hDC, TA_CENTER | TA_TOP);
    HGDIOBJ oldFont = cockpitArt.font ? SelectObject(item->hDC, cockpitArt.font) : nullptr;
    {
        BitmapContext cabin(item->hDC, cockpitArt.cabin);
        // Copies the 82 by 17 block at (x, y) of the cabin to the control's origin; the inner
        // block ends the cabin's context before the text is drawn.
        BitBlt(item->hDC, 0, 0, 82, 17, cabin.get(), x, y, SRCCOPY);
    }
    // x 41 is half of 82, so with TA_CENTER the number sits in the middle of the block.
    TextOut(item->hDC, 41, 0, text, static_cast<int32_t>(std::char_traits<char>::length(text)));
    if (oldFont) SelectObject(item->hDC, oldFont);
}

void DrawInventoryRow(const DRAWITEMSTRUCT* item, int32_t k) {
    const RobotRecord& robot = robotRecord;
    HBITMAP background = Piece(static_cast<int32_t>(item->CtlID));
    // A row past the item count, an entry at or past MAX_INVENTORY_ITEMS, or a picture number
    // outside 1 to ITEM_PICTURES shows only the background.
    if (robot.itemCount < k + 1) {
        DrawMaskedButton(item, nullptr, background, nullptr);
        return;
    }
    // Rows scroll: with inventoryTopRow 2, row k 1 shows entry 3.
    const int32_t entry = robot.inventoryTopRow + k;
    const int32_t n = entry < MAX_INVENTORY_ITEMS ? robot.items[entry] : 0;
    if (n < 1 || n > ITEM_PICTURES) {
        DrawMaskedButton(item, nullptr, background, nullptr);
        return;
    }
    // A row is drawn selected while it is pressed or when its entry is the robot's selected one.
    const bool selected = (item->itemState & ODS_SELECTED) || robot.inventorySelected == entry;
    DrawMaskedButton(item, selected ? cockpitArt.itemSelected[n - 1] : cockpitArt.itemNormal[n - 1],
                     background, cockpitArt.itemMask[n - 1]);
}

void DrawNeedle(HDC dc, HPEN pen, POINT end) {
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, cockpit_places::NEEDLE_PIVOT_X, cockpit_places::NEEDLE_PIVOT_Y, nullptr);
    LineTo(dc, end.x, end.y);
    // The pen that was in the context before is put back.
    if (old) SelectObject(dc, old);
}

}  // namespace

void LoadCockpitArt(int16_t r) {
    CockpitArt& a = cockpitArt;
    a.cabin = Numbered("cabin", r);
    static const char* const menuNames[6] = {"qsave", "qload", "qquit", "qhelp", "qopt", "qnext"};
    for (int i = 0; i < 6; ++i)
        LoadButtonPictures(a.menu[i], menuNames[i], nullptr, r);
    a.menuMask = Numbered("qbtnmsk", r);
    for (int level = 0; level < ENERGY_LEVELS; ++level) {
        char name[8];
        // Two-digit level numbers, e.g. "qpt00", "qpt07"; eight characters hold "qpt" and any
        // number up to 9999.
        std::snprintf(name, sizeof name, "qpt%02d", level);
        a.energy[level] = Numbered(name, r);
    }
    a.fuelMask = Numbered("fuelmsk", r);
    for (int phase = 0; phase < 3; ++phase) {
        const std::string n = std::to_string(phase + 1);
        a.rightPanel[phase] = Numbered("qrpnl" + n, r);
        a.leftLamp[phase] = Numbered("qllamp" + n, r);
        a.rightLamp[phase] = Numbered("qrlamp" + n, r);
    }
    a.gameOver = Numbered("gmovr", r);
    LoadButtonPictures(a.gameOverOk, "gmovok", nullptr, r);
    LoadButtonPictures(a.drop, "drop", nullptr, r);
    LoadButtonPictures(a.use, "use", nullptr, r);
    LoadButtonPictures(a.scrollUp, "spup", "spupm", r);
    LoadButtonPictures(a.scrollDown, "spdn", "spdnm", r);
    // Each item has three bitmaps, e.g. number 5 gives "sp105", "sp205" and "spmsk05"; drawing
    // uses index n - 1 for picture number n.
    for (int nn = 0; nn < ITEM_PICTURES; ++nn) {
        char suffix[4];
        std::snprintf(suffix, sizeof suffix, "%02d", nn);
        a.itemNormal[nn] = Numbered(std::string("sp1") + suffix, r);
        a.itemSelected[nn] = Numbered(std::string("sp2") + suffix, r);
        a.itemMask[nn] = Numbered(std::string("spmsk") + suffix, r);
    }
    // An 18-pixel Arial; DrawCounter selects it only when it was created.
    a.font = CreateFont(18, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                        PROOF_QUALITY, DEFAULT_PITCH, "Arial");
}

void CutCockpitPiece(int32_t id, int16_t x, int16_t y, int16_t width, int16_t height) {
    if (id < FIRST_ID || id - FIRST_ID >= PIECE_SLOTS) return;
    // The old piece of this ID is released first, so cutting the same ID again replaces it.
    Free(pieces[id - FIRST_ID]);
    pieces[id - FIRST_ID] = CutBitmapPiece(cockpitArt.cabin, x, y, width, height);
}

void FreeCockpitArt() {
    CockpitArt& a = cockpitArt;
    Free(a.cabin);
    for (auto& pair : a.menu)
        FreeAll(pair);
    Free(a.menuMask);
    FreeAll(a.energy);
    Free(a.fuelMask);
    FreeAll(a.rightPanel);
    FreeAll(a.leftLamp);
    FreeAll(a.rightLamp);
    Free(a.gameOver);
    FreeAll(a.gameOverOk);
    FreeAll(a.drop);
    FreeAll(a.use);
    FreeAll(a.scrollUp);
    FreeAll(a.scrollDown);
    FreeAll(a.itemNormal);
    FreeAll(a.itemSelected);
    FreeAll(a.itemMask);
    FreeAll(pieces);
    if (a.font) DeleteCountedObject(a.font);
    a.font = nullptr;
}

POINT NeedleEndPoint(int32_t percent) {
    using namespace cockpit_places;
    const double a0 = std::atan2(NEEDLE_EMPTY_Y, NEEDLE_EMPTY_X);
    const double a1 = std::atan2(NEEDLE_FULL_Y, NEEDLE_FULL_X);
    // The needle's angle moves linearly from the empty direction to the full one: percent 50 gives
    // the angle halfway between them.
    const double angle = a0 + (a1 - a0) * static_cast<uint32_t>(percent) / 100;
    // The end lies NEEDLE_LENGTH from the pivot along that angle, cut to whole pixels.
    return POINT{static_cast<int32_t>(std::cos(angle) * NEEDLE_LENGTH + NEEDLE_PIVOT_X),
                 static_cast<int32_t>(std::sin(angle) * NEEDLE_LENGTH + NEEDLE_PIVOT_Y)};
}

// The needle shows dark red, three pixels wide, only where the mask is black.
void NeedleGauge(const DRAWITEMSTRUCT* item, int32_t percent, HBITMAP background, HBITMAP mask) {
    // The dial's size is the background's; the mask is blitted with that same width and height.
    if (!item || !item->hDC || !background || !mask) return;
    const SIZE size = GetBitmapSize(background);
    const int32_t w = size.cx, h = size.cy;
    const POINT end = NeedleEndPoint(percent);
    HPEN black = CreatePen(PS_SOLID, 3, PALETTERGB(0, 0, 0));
    HPEN red = CreatePen(PS_SOLID, 3, PALETTERGB(128, 0, 0));
    HBITMAP work = CreateCompatibleBitmap(item->hDC, w, h);
    HBITMAP temp = CreateCompatibleBitmap(item->hDC, w, h);
    HBITMAP maskCopy = CreateCompatibleBitmap(item->hDC, w, h);
    // If any of the five GDI objects could not be made, nothing is drawn, and those that were made
    // are still deleted below.
    if (black && red && work && temp && maskCopy) {
        BitmapContext workDc(item->hDC, work);
        BitmapContext tempDc(item->hDC, temp);
        BitmapContext maskDc(item->hDC, mask);
        BitmapContext copyDc(item->hDC, maskCopy);
        BitmapContext backDc(item->hDC, background);
        const RECT all{0, 0, w, h};
        // Work starts as a copy of the background.
        BitBlt(workDc.get(), 0, 0, w, h, backDc.get(), 0, 0, SRCCOPY);
        FillRect(tempDc.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DrawNeedle(tempDc.get(), black, end);
        // OR with the mask keeps temp black only where the needle crosses black mask pixels; the
        // AND then blackens those pixels in work.
        BitBlt(tempDc.get(), 0, 0, w, h, maskDc.get(), 0, 0, SRCPAINT);
        BitBlt(workDc.get(), 0, 0, w, h, tempDc.get(), 0, 0, SRCAND);
        FillRect(tempDc.get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        DrawNeedle(tempDc.get(), red, end);
        // The inverted mask is white where the mask is black; ANDed with the red needle on black,
        // it holds red exactly on the pixels blackened above, and the OR paints it into work.
        BitBlt(copyDc.get(), 0, 0, w, h, maskDc.get(), 0, 0, NOTSRCCOPY);
        BitBlt(copyDc.get(), 0, 0, w, h, tempDc.get(), 0, 0, SRCAND);
        BitBlt(workDc.get(), 0, 0, w, h, copyDc.get(), 0, 0, SRCPAINT);
        // Drawn to the control's origin in one copy, so the dial never shows half drawn.
        BitBlt(item->hDC, 0, 0, w, h, workDc.get(), 0, 0, SRCCOPY);
    }
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(black), static_cast<HGDIOBJ>(red), static_cast<HGDIOBJ>(work),
                      static_cast<HGDIOBJ>(temp), static_cast<HGDIOBJ>(maskCopy)})
        if (o) DeleteObject(o);
}

// Over 30 cyan, 11 to 30 yellow, 10 or fewer red.
COLORREF AmmoCounterColour(uint32_t ammo) {
    if (ammo > 30) return PALETTERGB(0, 255, 255);
    if (ammo > 10) return PALETTERGB(255, 255, 0);
    return PALETTERGB(255, 0, 0);
}

void DrawCockpitItem(const DRAWITEMSTRUCT* item) {
    const CockpitState& c = cockpit;
    const CockpitArt& a = cockpitArt;
    const int32_t id = static_cast<int32_t>(item->CtlID);
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    switch (id) {
        case ID_MENU_SAVE:
        case ID_MENU_LOAD:
        case ID_MENU_QUIT:
        case ID_MENU_HELP:
        case ID_MENU_OPTIONS:
        case ID_MENU_NEXT:
            // The menu bitmap index relies on the six menu IDs following one another from
            // ID_MENU_SAVE in this order.
            DrawMaskedButton(item, a.menu[id - ID_MENU_SAVE][pressed ? 1 : 0], Piece(id), a.menuMask);
            break;
        case ID_INTEGRITY_BAR: {
            // A plain black rectangle over the control's whole rectangle; both previous objects
            // are restored.
            HGDIOBJ oldBrush = SelectObject(item->hDC, GetStockObject(BLACK_BRUSH));
            HGDIOBJ oldPen = SelectObject(item->hDC, GetStockObject(BLACK_PEN));
            Rectangle(item->hDC, item->rcItem.left, item->rcItem.top, item->rcItem.right,
                      item->rcItem.bottom);
            if (oldBrush) SelectObject(item->hDC, oldBrush);
            if (oldPen) SelectObject(item->hDC, oldPen);
            break;
        }
        case ID_BATTERY_DIAL:
            NeedleGauge(item, c.batteryPercent, Piece(id), a.fuelMask);
            break;
        case ID_RIGHT_PANEL:
            // panelPhase cycles the three pictures, e.g. phase 4 shows the second; the same bitmap
            // is used pressed and released.
            DrawButtonBitmap(item, a.rightPanel[c.panelPhase % 3], a.rightPanel[c.panelPhase % 3]);
            break;
        case ID_LEFT_LAMP:
            DrawButtonBitmap(item, a.leftLamp[c.panelPhase % 3], a.leftLamp[c.panelPhase % 3]);
            break;
        case ID_RIGHT_LAMP:
            DrawButtonBitmap(item, a.rightLamp[c.panelPhase % 3], a.rightLamp[c.panelPhase % 3]);
            break;
        case ID_SCORE_COUNTER: {
            char text[24];
            // Zero-padded to six digits, e.g. 1234 becomes "001234"; a longer number prints in
            // full within the 24-character buffer.
            std::snprintf(text, sizeof text, "%06ld", static_cast<long>(c.score));
            // The score uses the cabin block at (217, 67), the ammunition the one at (344, 67)
            // beside it.
            DrawCounter(item, 217, 67, PALETTERGB(0, 255, 255), text);
            break;
        }
        case ID_AMMO_COUNTER: {
            char text[24];
            std::snprintf(text, sizeof text, "%06d", static_cast<int>(c.ammo));
            DrawCounter(item, 344, 67, AmmoCounterColour(c.ammo), text);
            break;
        }
        case ID_GAME_OVER_OK:
            DrawButtonBitmap(item, a.gameOverOk[0], a.gameOverOk[1]);
            break;
        case ID_INVENTORY_ROW0:
        case ID_INVENTORY_ROW0 + 1:
        case ID_INVENTORY_ROW0 + 2:
            DrawInventoryRow(item, id - ID_INVENTORY_ROW0);
            break;
        case ID_DROP:
            DrawButtonBitmap(item, a.drop[0], a.drop[1]);
            break;
        case ID_USE:
            DrawButtonBitmap(item, a.use[0], a.use[1]);
            break;
        case ID_SCROLL_UP:
            DrawMaskedButton(item, a.scrollUp[pressed ? 1 : 0], Piece(id), a.scrollUp[2]);
            break;
        case ID_SCROLL_DOWN:
            DrawMaskedButton(item, a.scrollDown[pressed ? 1 : 0], Piece(id), a.scrollDown[2]);
            break;
        case ID_ENERGY_GAUGE:
            DrawButtonBitmap(item, a.energy[c.energyLevel], a.energy[c.energyLevel]);
            break;
        default:
            break;
    }
}
