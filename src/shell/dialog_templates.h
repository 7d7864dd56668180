// The program's dialog templates: 148 (all save slots used), 149 (the yes/no confirmation of
// the save window) and 153 (the hidden-mode code entry).
#pragma once

#include <cstdint>

#include "platform/window/window.h"

constexpr uint16_t DLG_SLOTS_FULL = 148;
constexpr uint16_t DLG_CONFIRM = 149;
constexpr uint16_t DLG_CODE_ENTRY = 153;

// Control identifiers of the templates.
constexpr int32_t IDC_CONFIRM_YES = 1012;
constexpr int32_t IDC_CONFIRM_NO = 1013;
constexpr int32_t IDC_CODE_TEXT = 1014;

void DeclareDialogTemplates(plat::HINSTANCE instance);
