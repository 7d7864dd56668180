// "SaveWnd": the pop-up in which the player saves the running workshop or quest under a title.
// It lists the saves in an owner-drawn list; OK writes the typed title into the save of the
// same title (after a confirmation) or into the next free slot, or says that all nine slots are
// used. The Delete key in the list deletes a save after a confirmation.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

constexpr int32_t ID_SAVE_TITLE = 85;

// Opens the save window over the owner (the workshop or the quest cockpit), which it disables
// while it lives.
void CreateSaveWnd(plat::HINSTANCE instance, plat::HWND owner);
plat::LRESULT SaveWndProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
plat::LRESULT SaveListProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);

// The confirmations (template 149, twice) and the slots-full message (template 148); each
// places itself, loads its skin and hands its window over to its painting procedure.
intptr_t OverwriteDlgProc(plat::HWND dialog, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
intptr_t DeleteDlgProc(plat::HWND dialog, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
intptr_t SlotsFullDlgProc(plat::HWND dialog, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
plat::LRESULT ConfirmDlgPaintProc(plat::HWND dialog, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
plat::LRESULT SlotsFullPaintProc(plat::HWND dialog, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
